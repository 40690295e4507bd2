#pragma once

// The chart page's drawing done the slow way, one series operation per rule
// step, straight from the rules: a value curve appends each point; a step
// curve is a staircase whose open end moves on; an actuator curve is a row of
// rectangular pulses. Tests compare the drawing helper with it, and the
// benchmark measures it on a real series as the floor.
//
// S is a series: QLineSeries, or PointList below.

#include <QList>
#include <QPointF>

#include <algorithm>

namespace pointbypoint {

inline constexpr double minOpenEndX = 10000.0;

// A QList with the series operations the rules use.
struct PointList
{
    QList<QPointF> points;
    int count() const { return int(points.size()); }
    QPointF at(int i) const { return points.at(i); }
    void append(const QPointF& p) { points.append(p); }
    void remove(int i) { points.removeAt(i); }
    void replace(int i, const QPointF& p) { points[i] = p; }
    void clear() { points.clear(); }
};

// What the page remembers of a curve besides its series.
struct Curve
{
    bool openEnd = false;
    double maxY = 0;
};

template <typename S>
double lastY(const S& s)
{
    return s.count() > 0 ? s.at(s.count() - 1).y() : 0.0;
}

template <typename S>
void removeOpenEnd(S& s, Curve& c)
{
    if (c.openEnd)
        s.remove(s.count() - 1);
    c.openEnd = false;
}

template <typename S>
void openEnd(S& s, Curve& c, double openEndX, double y)
{
    s.append({openEndX, y});
    c.openEnd = true;
}

// An open end stands at max(10000, the largest x drawn).
template <typename S>
void moveOpenEnd(S& s, const Curve& c, double openEndX)
{
    if (c.openEnd && s.at(s.count() - 1).x() != openEndX)
        s.replace(s.count() - 1, {openEndX, s.at(s.count() - 1).y()});
}

template <typename S>
void valueList(S& s, Curve& c, const QList<QPointF>& points)
{
    c.maxY = 0.5;
    s.clear();
    for (const QPointF& p : points) {
        if (p.y() > c.maxY)
            c.maxY = p.y();
        s.append(p);
    }
}

template <typename S>
void valuePoint(S& s, Curve& c, const QPointF& p)
{
    if (p.y() > c.maxY)
        c.maxY = p.y();
    s.append(p);
}

template <typename S>
void stepList(S& s, Curve& c, const QList<QPointF>& points)
{
    s.clear();
    c.openEnd = false;
    for (const QPointF& p : points) {
        s.append({p.x(), lastY(s)});
        s.append(p);
    }
}

template <typename S>
void stepPoint(S& s, Curve& c, const QPointF& p, double openEndX)
{
    removeOpenEnd(s, c);
    s.append({p.x(), lastY(s)});
    s.append(p);
    openEnd(s, c, openEndX, p.y());
}

template <typename S>
void actuatorList(S& s, Curve& c, const QList<QPointF>& points)
{
    s.clear();
    c.openEnd = false;
    for (const QPointF& p : points) {
        const double level = lastY(s);
        if (p.y() == level) {
            s.append(p);
        } else if (level != 0) {
            s.append({p.x(), level});
            s.append({p.x(), 0});
            if (p.y() != 0)
                s.append(p);
        } else {
            s.append({p.x(), 0});
            s.append(p);
        }
    }
}

template <typename S>
void actuatorPoint(S& s, Curve& c, const QPointF& p, double openEndX)
{
    removeOpenEnd(s, c);
    const double level = lastY(s);
    if (level != 0 && p.y() == level) {
        s.append(p);
        openEnd(s, c, openEndX, p.y());
    } else if (level != 0) {
        s.append({p.x(), level});
        s.append({p.x(), 0});
        if (p.y() != 0) {
            s.append(p);
            openEnd(s, c, openEndX, p.y());
        }
    } else {
        s.append({p.x(), 0});
        s.append(p);
        openEnd(s, c, openEndX, p.y());
    }
}

} // namespace pointbypoint
