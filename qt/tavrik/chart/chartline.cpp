#include "tavrik/chart/chartline.h"

#include "core/backend.h"
#include "core/log.h"

#include <QLineSeries>
#include <QMutexLocker>
#include <QValueAxis>

ChartLine::ChartLine(QObject* parent) : QObject(parent) {}

QList<QPointF> ChartLine::data() const { return tavrik::lockedRead(m_mutex, m_data); }

QString ChartLine::name() const { return tavrik::lockedRead(m_mutex, m_name); }

ChartLine::Points ChartLine::pointsFrom(qsizetype first) const
{
    QMutexLocker lock(&m_mutex);
    const qsizetype from = qBound(qsizetype(0), first, m_data.size());
    return {m_data.mid(from), m_data.size(), m_replacements, m_listSize};
}

// QPointF's == is Qt's fuzzy comparison; QList's == looks at shared storage first.
bool ChartLine::samePoints(const QList<QPointF>& a, const QList<QPointF>& b) { return a == b; }

bool ChartLine::setData(const QList<QPointF>& data)
{
    QMutexLocker lock(&m_mutex);
    if (samePoints(m_data, data))
        return false;
    m_data = data;
    ++m_replacements;
    m_listSize = data.size();
    Q_EMIT dataChanged();
    return true;
}

bool ChartLine::setName(const QString& name)
{
    return tavrik::lockedWrite(this, m_mutex, m_name, name, &ChartLine::nameChanged);
}

void ChartLine::clear() { setData({}); }

void ChartLine::addPoint(const QPointF& point)
{
    QMutexLocker lock(&m_mutex);
    m_data.append(point);
    Q_EMIT pointAdded(point);
    if (!m_series) {
        logCriticalStream() << "Der ChartLine" << m_name << "wurde noch keine LineSeries zugeordnet, daher kann der Punkt"
                            << point << "nicht hinzugefügt werden";
    }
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
