#pragma once

#include <QString>

class QThread;

// The one way a text from outside reaches Qt's rich text: parsed once and
// written again in a bounded subset. Tags, attributes and style properties
// are on an allow-list (what a controller formats with and Qt draws cheaply);
// style blocks, scripts and comments go with their content, other tags go and
// their text stays; character references stay. Images come only from the
// program's resources and from local files that TextImages admitted. The text
// is cut with "…" once it reaches its bounds, so what Qt lays out costs
// milliseconds whatever the controller wrote.
namespace tavrik::richtext {

// The bounds of a text that passed the gate.
inline constexpr qsizetype characterLimit = 10'000; // characters shown, a reference counting one
inline constexpr int tagLimit = 500;                 // start tags (each with at most one end tag)
inline constexpr int lineLimit = 300;                // line breaks, paragraphs, list items, rows, lines of pre
inline constexpr int cellLimit = 64;                 // table cells
inline constexpr int tableDepthLimit = 3;
inline constexpr int indentDepthLimit = 8; // lists and quotes inside each other
inline constexpr int nestingLimit = 32;    // elements inside each other

// The thread the gate must never run on: the GUI thread, which must never
// open a file the controller names (the gate reads the pictures a text
// names). Start-up sets it; in a debug build a call of gated() or
// gatedAuto() there asserts.
void forbidThread(const QThread* thread);

// `text` read as rich text, through the gate.
QString gated(const QString& text);

// `text` as Qt's automatic format would show it: through the gate when it
// looks like markup (Qt::mightBeRichText), and then always read as markup;
// otherwise plain, cut to the plain-text limit.
QString gatedAuto(const QString& text);

// Plain text for a place that shows rich text: escaped only, its markup
// characters shown as written and a line break left as it is (rich text shows
// it as a space); cut like a gated text.
QString escaped(const QString& plain);

} // namespace tavrik::richtext
