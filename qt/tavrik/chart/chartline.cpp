/*
 * Keeps one curve's points under a recursive mutex and tells of changes in two ways. setData
 * replaces the whole list, leaving out points that are not finite, and counts the replacement.
 * addPoint appends a point and leaves the announcement to the burst hand-over, which later runs
 * announceAddedPoints to emit pointAdded for each point past m_announced. pointsFrom gives drawing
 * helpers a consistent snapshot of points, length and replacement count. Refused points are logged
 * once per streak.
 */
#include "tavrik/chart/chartline.h"

#include "core/backend.h"
#include "core/log.h"

#include <QLineSeries>
#include <QMutexLocker>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

bool isFinitePoint(const QPointF& point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

} // namespace

ChartLine::ChartLine(QObject* parent) : QObject(parent) {}

QList<QPointF> ChartLine::data() const { return tavrik::lockedRead(m_mutex, m_data); }

QString ChartLine::name() const { return tavrik::lockedRead(m_mutex, m_name); }

ChartLine::Points ChartLine::pointsFrom(qsizetype first) const
{
    QMutexLocker lock(&m_mutex);
    // Clamps to [0, size]: first 12 on 10 points reads from 10, giving no points but size 10.
    const qsizetype from = qBound(qsizetype(0), first, m_data.size());
    return {m_data.mid(from), m_data.size(), m_replacements, m_listSize};
}

// QPointF's == is Qt's fuzzy comparison; QList's == looks at shared storage first.
bool ChartLine::samePoints(const QList<QPointF>& a, const QList<QPointF>& b) { return a == b; }

bool ChartLine::accepted(const QPointF& point)
{
    if (isFinitePoint(point)) {
        m_refusing = false;
        return true;
    }
    if (!m_refusing) {
        logCriticalStream().noquote() << tavrik::limitTag("ChartLine", "WERT UNGÜLTIG") << point
                                      << "wird ignoriert. Kurve:" << m_name;
    }
    m_refusing = true;
    return false;
}

bool ChartLine::setData(const QList<QPointF>& list)
{
    QMutexLocker lock(&m_mutex);
    QList<QPointF> data = list;
    const auto refused = std::find_if_not(list.cbegin(), list.cend(), isFinitePoint);
    if (refused != list.cend()) {
        // One line for the list; the streak goes on until a point alone or a
        // whole list is accepted.
        accepted(*refused);
        data.removeIf([](const QPointF& point) { return !isFinitePoint(point); });
    } else if (!list.isEmpty()) {
        m_refusing = false;
    }
    // An equal list bumps no counter and emits nothing.
    if (samePoints(m_data, data))
        return false;
    m_data = data;
    ++m_replacements;
    m_listSize = data.size();
    // The new list's points come with dataChanged, not one by one.
    m_announced = m_data.size();
    tavrik::notifyChanged(this, &ChartLine::dataChanged);
    return true;
}

bool ChartLine::setName(const QString& name)
{
    return tavrik::lockedWrite(this, m_mutex, m_name, tavrik::boundedForShow(name), &ChartLine::nameChanged);
}

void ChartLine::clear() { setData({}); }

void ChartLine::addPoint(const QPointF& point)
{
    {
        QMutexLocker lock(&m_mutex);
        // accepted needs the lock held.
        if (!accepted(point))
            return;
        m_data.append(point);
    }
    m_pointsAdded.added();
}

void ChartLine::announceAddedPoints()
{
    QList<QPointF> added;
    {
        QMutexLocker lock(&m_mutex);
        // With 5 announced and 8 held, points 5 to 7 are emitted and m_announced becomes 8.
        added = m_data.mid(m_announced);
        m_announced = m_data.size();
    }
    // Emitted after the lock is released.
    for (const QPointF& point : std::as_const(added))
        Q_EMIT pointAdded(point);
}

void ChartLine::registerQmlLine(QLineSeries* series, QValueAxis* axis)
{
    QMutexLocker lock(&m_mutex);
    m_series = series;
    m_axis = axis;
}

QLineSeries* ChartLine::series() const
{
    QMutexLocker lock(&m_mutex);
    return m_series.data();
}

QValueAxis* ChartLine::axis() const
{
    QMutexLocker lock(&m_mutex);
    return m_axis.data();
}
