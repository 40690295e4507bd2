#pragma once

#include "tavrik/chart/chartcurverecords.h"

#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QQuickItem>

// The chart page's records of its curves, reached from its chart view.
namespace chartpage {

inline ChartCurveRecords* records(const QQuickItem* chartView)
{
    return chartView ? chartView->property("records").value<ChartCurveRecords*>() : nullptr;
}

// Every point the page draws of the series' curve.
inline QList<QPointF> drawn(const QQuickItem* chartView, QLineSeries* series)
{
    const ChartCurveRecords* curves = records(chartView);
    return curves ? curves->curvePoints(series) : QList<QPointF>();
}

// What the curve's buffer holds of it: what the time window shows.
inline QList<QPointF> buffered(const QQuickItem* chartView, QLineSeries* series)
{
    const ChartCurveRecords* curves = records(chartView);
    return curves ? curves->bufferPoints(series) : QList<QPointF>();
}

} // namespace chartpage
