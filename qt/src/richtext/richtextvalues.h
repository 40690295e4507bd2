#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The attribute and style values the rich-text gate lets through, each read
// strictly and written again in one plain form: a value that is not on the
// list, or out of its range, gives nothing.
namespace tavrik::richtext {

// Sizes a text may give, in pixels: fonts between these (a point counts
// 4/3 pixels, an em 16, a percentage of 16), and the widths and heights it
// draws things at (an image's sides, a table's or a cell's width) up to the
// last.
inline constexpr double fontPixelsMin = 6;
inline constexpr double fontPixelsMax = 96;
inline constexpr int drawnLengthMax = 2000;

// "#rrggbb" (or "#aarrggbb" when not opaque) of a colour name, "#rgb",
// "#rrggbb", "#aarrggbb", "rgb(r, g, b)" or "rgba(r, g, b, a)".
std::optional<QString> color(QStringView value);

// `value` lower-cased when it is one of `allowed` (a list of words separated by "|").
std::optional<QString> oneOf(QStringView value, QStringView allowed);

// A whole number within [minimum, maximum] (clamped), as a text.
std::optional<QString> clampedInteger(QStringView value, int minimum, int maximum);

// A length in pixels ("120", "120px") clamped to [1, maximum], or a
// percentage ("50%") clamped to [1, 100].
std::optional<QString> length(QStringView value, int maximum, bool percentAllowed);

// The `size` of a font tag: 1 to 7, or a change of -4 to +4.
std::optional<QString> fontTagSize(QStringView value);

// A style attribute's declarations that are on the list, each written again
// ("color:#ff0000; font-weight:bold"); empty when none is.
QString style(QStringView declarations);

} // namespace tavrik::richtext
