#pragma once

#include <QList>
#include <QPointF>

// The drawing rules of the chart page, free of any series: what a curve shows
// after a whole list and after points added one by one.
namespace chartdrawing {

enum class Kind { Value, Step, Actuator };

// The open end of a step or a running actuator stands here at least.
inline constexpr double minOpenEndX = 10000.0;

// What one curve shows, and what the next points need to know of it.
struct Drawn
{
    // The curve's points as drawn, the open end included.
    QList<QPointF> points;
    // The last point is the open end (drawn by the point path only).
    bool openEnd = false;
    // Step and actuator: the level the curve stands at (0 for an empty curve).
    double lastY = 0;
    // Value curves: the largest y since the last whole list (0.5 at least).
    double maxY = 0;
    // The largest x of a real point (not the open end), 0 for an empty curve.
    double maxX = 0;
};

// The whole-list path: the curve is drawn afresh from `data`.
void drawWholeList(Kind kind, const QList<QPointF>& data, Drawn& drawn);

// The point path: the curve is extended by `points`, one by one; a step or an
// actuator that stays on gets its open end at `openEndX`.
void drawPoints(Kind kind, const QList<QPointF>& points, double openEndX, Drawn& drawn);

// Moves an existing open end to `openEndX`; true when it moved.
bool moveOpenEnd(Drawn& drawn, double openEndX);

} // namespace chartdrawing
