#include "tavrik/chart/curvebuffer.h"

#include <algorithm>
#include <cmath>

namespace curvebuffer {

namespace {

// A column with more points than this keeps four of them.
constexpr qsizetype wholeColumn = 4;

// Antialiased, a line is drawn where its points lie within a pixel: points
// reduced per quarter of a pixel column keep its edges' shades.
constexpr int subColumns = 4;

// Appends the points [from, to) of one column: all of them, or the
// first, lowest, highest and last in the curve's order. A column with a
// value that is not finite keeps all of them.
void addColumn(const QList<QPointF>& curve, qsizetype from, qsizetype to, Buffer& buffer)
{
    QList<QPointF>& out = buffer.points;
    const auto all = [&] {
        for (qsizetype i = from; i < to; ++i)
            out.append(curve[i]);
    };
    if (to - from <= wholeColumn)
        return all();
    qsizetype low = from;
    qsizetype high = from;
    for (qsizetype i = from; i < to; ++i) {
        const double y = curve[i].y();
        if (!std::isfinite(y))
            return all();
        if (y < curve[low].y())
            low = i;
        if (y > curve[high].y())
            high = i;
    }
    const qsizetype picks[] = {from, std::min(low, high), std::max(low, high), to - 1};
    const qsizetype at = out.size();
    qsizetype previous = -1;
    for (qsizetype pick : picks) {
        if (pick != previous)
            out.append(curve[pick]);
        previous = pick;
    }
    buffer.reduced.append({at, out.size() - at, to - from});
}

// The first point right of the window, from `from` on.
qsizetype beyondRightFrom(const QList<QPointF>& curve, qsizetype from, double max)
{
    return std::upper_bound(curve.cbegin() + from, curve.cend(), max,
                            [](double x, const QPointF& p) { return x < p.x(); })
        - curve.cbegin();
}

// Appends the columns of the points [from, end) inside the window, then the
// point beyond the right edge (end) if there is one.
void addColumnsFrom(Buffer& buffer, const QList<QPointF>& curve, qsizetype from, qsizetype end)
{
    const Columns& columns = buffer.columns;
    const double scale = columns.width > 0 ? columns.width / (columns.max - columns.min) : 0.0;
    const auto column = [&](qsizetype i) {
        return std::floor((columns.left + (curve[i].x() - columns.min) * scale) * subColumns);
    };
    for (qsizetype start = from; start < end;) {
        qsizetype stop = start + 1;
        if (scale > 0) {
            const double first = column(start);
            while (stop < end && column(stop) == first)
                ++stop;
        }
        buffer.lastColumnSource = start;
        buffer.lastColumnAt = buffer.points.size();
        addColumn(curve, start, stop, buffer);
        start = stop;
    }
    buffer.beyondRight = end < curve.size() ? end : -1;
    if (buffer.beyondRight >= 0)
        buffer.points.append(curve[end]);
}

} // namespace

bool Columns::valid() const
{
    return std::isfinite(min) && std::isfinite(max) && max > min && std::isfinite(left) && std::isfinite(width)
        && width >= 0;
}

Buffer filled(const QList<QPointF>& curve, const Columns& columns)
{
    Buffer buffer;
    buffer.columns = columns;
    buffer.sourceSize = curve.size();
    if (!columns.valid()) {
        buffer.points = curve;
        return buffer;
    }
    const qsizetype first = std::lower_bound(curve.cbegin(), curve.cend(), columns.min,
                                             [](const QPointF& p, double x) { return p.x() < x; })
        - curve.cbegin();
    const qsizetype end = beyondRightFrom(curve, first, columns.max);
    const qsizetype inside = end - first;
    buffer.points.reserve(2 + (columns.width > 0 ? std::min<qsizetype>(inside, wholeColumn * subColumns * (qsizetype(columns.width) + 2)) : inside));
    if (first > 0)
        buffer.points.append(curve[first - 1]);
    addColumnsFrom(buffer, curve, first, end);
    return buffer;
}

bool update(Buffer& buffer, const QList<QPointF>& curve, qsizetype unchanged, const Columns& columns)
{
    unchanged = std::min({unchanged, buffer.sourceSize, curve.size()});
    if (columns == buffer.columns && columns.valid()) {
        if (unchanged == curve.size() && unchanged == buffer.sourceSize)
            return false;
        // Everything after the point beyond the right edge stays beyond it.
        if (buffer.beyondRight >= 0 && buffer.beyondRight < unchanged) {
            buffer.sourceSize = curve.size();
            return false;
        }
        // The last column's first point is unchanged: the columns before it
        // are too, and what follows starts in it or later.
        if (buffer.lastColumnSource >= 0 && buffer.lastColumnSource < unchanged) {
            Buffer tail;
            tail.columns = columns;
            addColumnsFrom(tail, curve, buffer.lastColumnSource,
                           beyondRightFrom(curve, buffer.lastColumnSource, columns.max));
            const qsizetype at = buffer.lastColumnAt;
            // The reduced columns from the last one on.
            const auto kept = std::partition_point(buffer.reduced.cbegin(), buffer.reduced.cend(),
                                                   [at](const Reduced& column) { return column.at < at; })
                - buffer.reduced.cbegin();
            for (Reduced& column : tail.reduced)
                column.at += at;
            const bool same = buffer.points.size() - at == tail.points.size()
                && std::equal(tail.points.cbegin(), tail.points.cend(), buffer.points.cbegin() + at,
                              [](const QPointF& a, const QPointF& b) { return a.x() == b.x() && a.y() == b.y(); })
                && std::equal(tail.reduced.cbegin(), tail.reduced.cend(), buffer.reduced.cbegin() + kept,
                              buffer.reduced.cend());
            buffer.sourceSize = curve.size();
            buffer.beyondRight = tail.beyondRight;
            buffer.lastColumnSource = tail.lastColumnSource;
            buffer.lastColumnAt = at + tail.lastColumnAt;
            if (same)
                return false;
            buffer.points.resize(at);
            buffer.points.append(tail.points);
            buffer.reduced.resize(kept);
            buffer.reduced.append(tail.reduced);
            return true;
        }
    }
    Buffer fresh = filled(curve, columns);
    const bool changed = !identicalPoints(fresh.points, buffer.points) || fresh.reduced != buffer.reduced;
    buffer = std::move(fresh);
    return changed;
}

bool identicalPoints(const QList<QPointF>& a, const QList<QPointF>& b)
{
    if (a.size() != b.size())
        return false;
    if (a.constData() == b.constData())
        return true;
    return std::equal(a.cbegin(), a.cend(), b.cbegin(),
                      [](const QPointF& p, const QPointF& q) { return p.x() == q.x() && p.y() == q.y(); });
}

} // namespace curvebuffer
