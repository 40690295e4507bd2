#include "tavrik/chart/chartdrawing.h"

#include <algorithm>

namespace chartdrawing {

namespace {

constexpr double valueAxisStartMax = 0.5;

void addValue(const QPointF& point, Drawn& drawn)
{
    if (point.y() > drawn.maxY)
        drawn.maxY = point.y();
    drawn.points.append(point);
}

// A step rises (or falls) from the level it stood at.
void addStep(const QPointF& point, Drawn& drawn)
{
    drawn.points.append({point.x(), drawn.lastY});
    drawn.points.append(point);
    drawn.lastY = point.y();
}

// An actuator is a rectangular pulse from 0 up to its level; a new level
// while it is on falls to 0 and rises to the new level at the same x.
void addActuator(const QPointF& point, Drawn& drawn)
{
    const double x = point.x();
    const double y = point.y();
    if (y == drawn.lastY) {
        drawn.points.append(point);
    } else if (drawn.lastY != 0) {
        drawn.points.append({x, drawn.lastY});
        drawn.points.append({x, 0});
        if (y != 0)
            drawn.points.append(point);
    } else {
        drawn.points.append({x, 0});
        drawn.points.append(point);
    }
    drawn.lastY = y;
}

void add(Kind kind, const QPointF& point, Drawn& drawn)
{
    switch (kind) {
    case Kind::Value:
        addValue(point, drawn);
        break;
    case Kind::Step:
        addStep(point, drawn);
        break;
    case Kind::Actuator:
        addActuator(point, drawn);
        break;
    }
    drawn.maxX = std::max(drawn.maxX, point.x());
}

} // namespace

void drawWholeList(Kind kind, const QList<QPointF>& data, Drawn& drawn)
{
    drawn = Drawn{};
    drawn.maxY = valueAxisStartMax;
    if (kind == Kind::Value) {
        // A value curve is its points: one copy, shared with the caller.
        drawn.points = data;
        for (const QPointF& point : data) {
            drawn.maxY = std::max(drawn.maxY, point.y());
            drawn.maxX = std::max(drawn.maxX, point.x());
        }
        return;
    }
    drawn.points.reserve(data.size() * (kind == Kind::Step ? 2 : 3));
    for (const QPointF& point : data)
        add(kind, point, drawn);
}

void drawPoints(Kind kind, const QList<QPointF>& points, double openEndX, Drawn& drawn)
{
    if (points.isEmpty())
        return;
    if (drawn.openEnd) {
        drawn.points.removeLast();
        drawn.openEnd = false;
    }
    if (kind == Kind::Actuator) {
        bool switchedOff = false;
        for (const QPointF& point : points) {
            switchedOff = drawn.lastY != 0 && point.y() == 0;
            if (drawn.lastY == 0 && point.y() == 0) {
                // Off and still off: the rise from 0 to 0, drawn on to the open end.
                drawn.points.append({point.x(), 0});
                drawn.points.append(point);
                drawn.maxX = std::max(drawn.maxX, point.x());
            } else {
                add(kind, point, drawn);
            }
        }
        // A pulse that ended is closed; anything else stays open.
        if (!switchedOff) {
            drawn.points.append({openEndX, drawn.lastY});
            drawn.openEnd = true;
        }
        return;
    }
    for (const QPointF& point : points)
        add(kind, point, drawn);
    if (kind == Kind::Step) {
        drawn.points.append({openEndX, drawn.lastY});
        drawn.openEnd = true;
    }
}

bool moveOpenEnd(Drawn& drawn, double openEndX)
{
    if (!drawn.openEnd || drawn.points.last().x() == openEndX)
        return false;
    drawn.points.last().setX(openEndX);
    return true;
}

} // namespace chartdrawing
