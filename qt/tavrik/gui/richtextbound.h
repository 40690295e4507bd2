#pragma once

#include <QString>

namespace tavrik {

// Qt's rich-text import takes time that grows with the square of the tags,
// and its layout doubles with every table nested in a table: a few thousand
// tags or twenty nested tables stop the GUI thread for seconds. A font,
// image or spacing of 100 000 pixels stops it at every frame (the software
// renderer fills each glyph as a path). A text over these bounds is shown as
// plain text instead.
inline constexpr int richTextTagLimit = 1000;
inline constexpr int richTextTableDepthLimit = 4;
// The largest size in pixels a tag may give (a point is taken as 4/3 pixels,
// an em or ex as 16, a percentage of 16).
inline constexpr double richTextSizeLimit = 2000;

bool richTextWithinBounds(const QString& text);

// The text itself when within the bounds, otherwise its characters escaped
// (line breaks kept), so every character still shows.
QString boundedRichText(const QString& text);

} // namespace tavrik
