#pragma once

#include "core/handover.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Users of the model need no Qt Charts headers; the page that draws includes them.
QT_BEGIN_NAMESPACE
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

// One curve of the process chart. The controller extends it point by point
// (addPoint: pointAdded) or replaces it as a whole (setData, clear:
// dataChanged); every point is kept, whether or not a page draws the curve,
// except one with a coordinate that is no finite number: no axis can show it.
class ChartLine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Error: the curves belong to Chart")
    Q_MOC_INCLUDE(<QLineSeries>)
    Q_MOC_INCLUDE(<QValueAxis>)
    Q_PROPERTY(QList<QPointF> data READ data NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)

public:
    // What a drawing helper reads in one go: the points from an index on,
    // the curve's length, how often it has been replaced as a whole and how
    // many of its points came with the last whole list (the rest were added).
    struct Points
    {
        QList<QPointF> points;
        qsizetype size = 0;
        quint64 replacements = 0;
        qsizetype listSize = 0;
    };

    explicit ChartLine(QObject* parent);

    QList<QPointF> data() const;
    QString name() const;
    // The points from index `first` on (none past the end).
    Points pointsFrom(qsizetype first) const;

    // Compare point by point with Qt's fuzzy comparison; emit only on a change.
    // Points that are not finite are left out.
    bool setData(const QList<QPointF>& data);
    bool setName(const QString& name);
    void clear();
    // Appends the point and emits pointAdded, never dataChanged; a point that
    // is not finite is refused.
    void addPoint(const QPointF& point);

    // The page's series and y axis for this curve; replaces earlier ones.
    Q_INVOKABLE void registerQmlLine(QLineSeries* series, QValueAxis* axis);
    QLineSeries* series() const;
    QValueAxis* axis() const;

    // Qt's fuzzy comparison of two point lists: same length, every point
    // equal within a relative 1e-12 (absolute where a coordinate is 0).
    static bool samePoints(const QList<QPointF>& a, const QList<QPointF>& b);

Q_SIGNALS:
    void dataChanged();
    void nameChanged();
    void pointAdded(QPointF point);

private:
    mutable QRecursiveMutex m_mutex;
    QList<QPointF> m_data;
    QString m_name;
    QPointer<QLineSeries> m_series;
    QPointer<QValueAxis> m_axis;
    quint64 m_replacements = 0;
    qsizetype m_listSize = 0;
    // Points up to here have been announced by pointAdded or dataChanged.
    qsizetype m_announced = 0;
    // A point was refused and none accepted since: further refusals are not logged.
    bool m_refusing = false;

    // False for a point that is not finite, logging the first of a streak of
    // refusals; true otherwise. With the lock held.
    bool accepted(const QPointF& point);

    // On this object's thread: pointAdded for every point added since the last announcement.
    void announceAddedPoints();
    // The added points wait in m_data: one hand-over announces all added until it runs.
    tavrik::BurstDelivery m_pointsAdded{this, [this] { announceAddedPoints(); }};
};
