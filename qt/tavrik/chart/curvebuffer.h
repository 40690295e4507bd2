#pragma once

#include <QList>
#include <QPointF>

// What the chart draws of a curve for the visible time window, free of any
// chart object: the curve's points inside the window plus the nearest point beyond
// each edge, and where a quarter of a pixel column of the plot holds more
// than four of them, only its first, lowest, highest and last point (a line
// drawn through those covers the column's pixels as the line through all of
// them does, and antialiased, its edges nearly so). The curve's points are in
// x order.
namespace curvebuffer {

// The time window and the pixel columns of the plot area it spans.
struct Columns
{
    double min = 0;
    double max = 0;
    // The plot area's left edge and width in device pixels of the chart's
    // picture; a width of 0 keeps every point inside the window.
    double left = 0;
    double width = 0;

    // A window the axis can show: finite and wider than nothing.
    bool valid() const;
    friend bool operator==(const Columns& a, const Columns& b)
    {
        return a.min == b.min && a.max == b.max && a.left == b.left && a.width == b.width;
    }
    friend bool operator!=(const Columns& a, const Columns& b) { return !(a == b); }
};

// A column whose points the buffer holds only some of.
struct Reduced
{
    // Where its points start in the buffer, how many it keeps there, and how
    // many of the curve's points they stand for.
    qsizetype at = 0;
    qsizetype kept = 0;
    qsizetype source = 0;

    friend bool operator==(const Reduced& a, const Reduced& b)
    {
        return a.at == b.at && a.kept == b.kept && a.source == b.source;
    }
};

// The points drawn and what the next update needs to know of them.
struct Buffer
{
    QList<QPointF> points;
    // The reduced columns, in the order of `points`.
    QList<Reduced> reduced;
    Columns columns;
    // How many of the curve's points the buffer was made from.
    qsizetype sourceSize = 0;
    // The last column inside the window: its first point in the curve (-1
    // for none) and where its points start in `points`.
    qsizetype lastColumnSource = -1;
    qsizetype lastColumnAt = 0;
    // The curve's point beyond the right edge that `points` ends with, -1
    // for none.
    qsizetype beyondRight = -1;
};

// The buffer of `curve` for `columns`, made afresh. Without a valid window
// it holds the whole curve.
Buffer filled(const QList<QPointF>& curve, const Columns& columns);

// Brings `buffer` up to `curve`, whose first `unchanged` points are those it
// was made from. With the same columns only what follows the last column
// inside the window is made again (a point added beyond the right edge
// changes nothing); else the buffer is made afresh. True when its points
// changed.
bool update(Buffer& buffer, const QList<QPointF>& curve, qsizetype unchanged, const Columns& columns);

// The same points, coordinates compared exactly: a buffer that changes by any
// amount is drawn again (ChartLine::samePoints is Qt's fuzzy comparison a
// curve's setter takes).
bool identicalPoints(const QList<QPointF>& a, const QList<QPointF>& b);

} // namespace curvebuffer
