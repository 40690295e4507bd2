/*
 * Reads the attribute and style values a controller writes and gives each back in one canonical
 * form, or nothing when it is not on its list or not well formed. Numbers are clamped into their
 * ranges rather than refused, and colours always come out as hex. style() splits a declaration
 * list, sends each property to the reader for its kind, and joins what survives.
 */
#include "richtext/richtextvalues.h"

#include <QColor>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tavrik::richtext {
namespace {

QString number(double value)
{
    // Six significant digits, so a clamped 72.0 is written "72" and a ratio such as 1/3 never
    // gives a long tail.
    return QString::number(value, 'g', 6);
}

QString colorText(const QColor& color)
{
    // Alpha is written only when it is not opaque, so "rgb(255, 0, 0)" and "red" both become
    // "#ff0000".
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// "rgb(1, 2, 3)" or "rgba(1, 2, 3, 0.5)": channels 0 to 255, alpha 0 to 1.
std::optional<QColor> functionalColor(QStringView value)
{
    // Matches only lower case, which is why color() lowers the text before calling this. Each
    // channel has at most three digits, and the range is checked after the match.
    static const QRegularExpression form(QStringLiteral(
        R"(^rgb(a?)\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(?:,\s*(\d(?:\.\d{1,4})?|\.\d{1,4})\s*)?\)$)"));
    const QRegularExpressionMatch match = form.match(value);
    // Group 1 is the "a" of "rgba". A colour needs an alpha exactly when it is written as rgba, so
    // "rgb(1,2,3,0.5)" and "rgba(1,2,3)" both give nothing.
    if (!match.hasMatch() || match.capturedView(1).isEmpty() != match.capturedView(5).isEmpty())
        return std::nullopt;
    const int red = match.capturedView(2).toInt();
    const int green = match.capturedView(3).toInt();
    const int blue = match.capturedView(4).toInt();
    const double alpha = match.capturedView(5).isEmpty() ? 1.0 : match.capturedView(5).toDouble();
    if (red > 255 || green > 255 || blue > 255 || alpha > 1)
        return std::nullopt;
    // For example "rgba(255, 0, 0, 0.5)" gives alpha 0.5 × 255 = 127.5, which rounds to 128 and is
    // written "#80ff0000".
    return QColor(red, green, blue, int(std::lround(alpha * 255)));
}

} // namespace

std::optional<QString> color(QStringView raw)
{
    const QStringView value = raw.trimmed();
    // The length bound keeps any value with surrounding blanks or a long name from reaching the
    // regular expressions.
    if (value.isEmpty() || value.size() > 40)
        return std::nullopt;
    if (value.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive)) {
        const std::optional<QColor> parsed = functionalColor(value.toString().toLower());
        return parsed ? std::optional<QString>(colorText(*parsed)) : std::nullopt;
    }
    // Only hex forms and short runs of letters get as far as QColor, which then decides whether a
    // name is really a colour.
    static const QRegularExpression form(QStringLiteral(R"(^(?:#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})|[a-zA-Z]{3,24})$)"));
    if (!form.match(value).hasMatch())
        return std::nullopt;
    const QColor parsed = QColor::fromString(value);
    if (!parsed.isValid())
        return std::nullopt;
    return colorText(parsed);
}

std::optional<QString> oneOf(QStringView raw, QStringView allowed)
{
    const QString value = raw.trimmed().toString().toLower();
    // The empty text and any text holding the separator are refused, so they can never match a
    // word of `allowed`.
    if (value.isEmpty() || value.contains(u'|'))
        return std::nullopt;
    for (const QStringView word : allowed.tokenize(u'|')) {
        if (word == value)
            return value;
    }
    return std::nullopt;
}

std::optional<QString> clampedInteger(QStringView raw, int minimum, int maximum)
{
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?\d{1,30}$)"));
    const QStringView value = raw.trimmed();
    if (!form.match(value).hasMatch())
        return std::nullopt;
    // Up to thirty digits are read as a double, so a huge value is clamped rather than overflowing
    // an int. For example "-99999999999" with [0, 10] gives "0".
    const double parsed = value.toDouble();
    return QString::number(int(std::clamp(parsed, double(minimum), double(maximum))));
}

std::optional<QString> length(QStringView raw, int maximum, bool percentAllowed)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,30})(?:\.\d{1,4})?\s*(px|%)?$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(raw.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // Only the whole part is kept, so "12.9px" gives "12". A zero is raised to 1, and the result
    // carries no unit.
    const double value = match.capturedView(1).toDouble();
    if (match.capturedView(2) == u'%') {
        if (!percentAllowed)
            return std::nullopt;
        return QString::number(int(std::clamp(value, 1.0, 100.0))) + u'%';
    }
    return QString::number(int(std::clamp(value, 1.0, double(maximum))));
}

std::optional<QString> fontTagSize(QStringView raw)
{
    static const QRegularExpression form(QStringLiteral(R"(^([+-]?)(\d{1,30})$)"));
    const QRegularExpressionMatch match = form.match(raw.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.capturedView(2).toDouble();
    const QStringView sign = match.capturedView(1);
    if (sign.isEmpty())
        return QString::number(int(std::clamp(value, 1.0, 7.0)));
    // A change keeps its sign and is capped at 4: "+9" gives "+4".
    return sign.toString() + QString::number(int(std::min(value, 4.0)));
}

namespace {

// A font size clamped in its own unit; keywords as they are.
std::optional<QString> fontSize(QStringView raw)
{
    if (auto keyword = oneOf(raw, u"xx-small|x-small|small|medium|large|x-large|xx-large|smaller|larger"))
        return keyword;
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,30}(?:\.\d{1,4})?|\.\d{1,4})\s*(px|pt|em|%)?$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(raw.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2).toLower();
    // These are the pixels one unit stands for, so the same 6 to 96 pixel bounds become limits in
    // the value's own unit.
    const double pixelsPerUnit = unit == QLatin1String("pt")   ? 4.0 / 3.0
                                 : unit == QLatin1String("em") ? 16.0
                                 : unit == QLatin1String("%")  ? 0.16
                                                               : 1.0;
    // For example "200pt" is clamped to 96 ÷ 4/3 = 72 and written "72pt", and "10%" is raised to 6
    // ÷ 0.16 = 37.5, giving "37.5%".
    const double value = std::clamp(match.capturedView(1).toDouble(), fontPixelsMin / pixelsPerUnit,
                                    fontPixelsMax / pixelsPerUnit);
    return number(value) + (unit.isEmpty() ? QStringLiteral("px") : unit);
}

std::optional<QString> textDecoration(QStringView raw)
{
    QStringList words;
    for (const QStringView word : raw.trimmed().split(u' ', Qt::SkipEmptyParts)) {
        const auto known = oneOf(word, u"none|underline|overline|line-through");
        // One unknown word, one repeated word or a fourth word refuses the whole value, not just
        // that word.
        if (!known || words.contains(*known) || words.size() >= 3)
            return std::nullopt;
        words.append(*known);
    }
    if (words.isEmpty())
        return std::nullopt;
    return words.join(u' ');
}

std::optional<QString> declarationValue(const QString& property, QStringView value)
{
    if (property == QLatin1String("color") || property == QLatin1String("background-color"))
        return color(value);
    if (property == QLatin1String("font-weight"))
        return oneOf(value, u"normal|bold|bolder|lighter|100|200|300|400|500|600|700|800|900");
    if (property == QLatin1String("font-style"))
        return oneOf(value, u"normal|italic|oblique");
    if (property == QLatin1String("text-decoration"))
        return textDecoration(value);
    if (property == QLatin1String("font-size"))
        return fontSize(value);
    return std::nullopt;
}

} // namespace

QString style(QStringView declarations)
{
    // Escapes and comments would let a value say what its letters do not.
    if (declarations.contains(u'\\') || declarations.contains(u"/*"))
        return {};
    QStringList kept;
    QStringList seen;
    // The first valid value of a property wins, and later ones are dropped. An invalid declaration
    // does not mark its property as seen, so a valid one after it is still kept: "color: nope;
    // color: red" gives "color:#ff0000".
    for (const QStringView declaration : declarations.tokenize(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toString().toLower();
        if (seen.contains(property))
            continue;
        const std::optional<QString> value = declarationValue(property, declaration.mid(colon + 1));
        if (!value)
            continue;
        seen.append(property);
        kept.append(property + u':' + *value);
    }
    // A list with nothing valid in it gives the empty string.
    return kept.join(QLatin1String("; "));
}

} // namespace tavrik::richtext
