#include "tavrik/chart/chartcurves.h"

#include "tavrik/chart/chartpainter.h"

#include <QChart>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

QValueAxis* axisOf(QLineSeries* series, Qt::Orientation orientation)
{
    for (QAbstractAxis* axis : series->attachedAxes()) {
        if (axis->orientation() == orientation)
            return qobject_cast<QValueAxis*>(axis);
    }
    return nullptr;
}

} // namespace

ChartCurves::ChartCurves(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::transparent);
    connect(this, &QQuickItem::antialiasingChanged, this, &ChartCurves::repaint);
}

ChartPainter* ChartCurves::painter() const { return m_painter.data(); }

void ChartCurves::setPainter(ChartPainter* painter)
{
    if (m_painter == painter)
        return;
    if (m_painter)
        disconnect(m_painter, nullptr, this, nullptr);
    m_painter = painter;
    if (painter) {
        connect(painter, &ChartPainter::seriesAttached, this, &ChartCurves::take);
        for (QLineSeries* series : painter->attachedSeries())
            take(series);
    }
    Q_EMIT painterChanged();
    repaint();
}

void ChartCurves::take(QLineSeries* series)
{
    if (!series || std::find(m_series.begin(), m_series.end(), series) != m_series.end())
        return;
    m_series.emplace_back(series);
    // The view skips a fully transparent series, and its changes.
    series->setOpacity(0);
    const auto repaint = &ChartCurves::repaint;
    connect(series, &QXYSeries::pointsReplaced, this, repaint);
    connect(series, &QXYSeries::pointAdded, this, repaint);
    connect(series, &QXYSeries::pointRemoved, this, repaint);
    connect(series, &QXYSeries::pointReplaced, this, repaint);
    connect(series, &QXYSeries::pointsRemoved, this, repaint);
    connect(series, &QXYSeries::penChanged, this, repaint);
    connect(series, &QXYSeries::colorChanged, this, repaint);
    connect(series, &QAbstractSeries::visibleChanged, this, &ChartCurves::followSeries);
    for (QAbstractAxis* axis : series->attachedAxes())
        watch(qobject_cast<QValueAxis*>(axis));
    if (QChart* chart = series->chart())
        connect(chart, &QChart::plotAreaChanged, this, &ChartCurves::followSeries, Qt::UniqueConnection);
    followSeries();
}

void ChartCurves::watch(QValueAxis* axis)
{
    if (!axis || std::find(m_axes.begin(), m_axes.end(), axis) != m_axes.end())
        return;
    m_axes.emplace_back(axis);
    connect(axis, &QValueAxis::rangeChanged, this, &ChartCurves::repaint);
}

void ChartCurves::followSeries()
{
    // The item covers the plot area and a pixel around it, and is drawn only
    // while it has a curve to show.
    bool anyShown = false;
    QRectF plot;
    for (const QPointer<QLineSeries>& series : m_series) {
        if (series && series->isVisible() && series->chart()) {
            anyShown = true;
            plot = series->chart()->plotArea();
        }
    }
    m_anyShown = anyShown;
    setVisible(anyShown);
    if (anyShown && !plot.isEmpty()) {
        const QRectF area(QPointF(std::floor(plot.left()) - 1, std::floor(plot.top()) - 1),
                          QPointF(std::ceil(plot.right()) + 1, std::ceil(plot.bottom()) + 1));
        setPosition(area.topLeft());
        setSize(area.size());
    }
    repaint();
}

void ChartCurves::repaint()
{
    // Hidden for want of a curve, the item would still be painted (into a
    // picture nobody sees); hidden with the page, it is painted for its return.
    if (m_anyShown)
        update();
}

void ChartCurves::paint(QPainter* painter)
{
    // The item's own antialiasing (the painted item's flag of that name is another).
    painter->setRenderHint(QPainter::Antialiasing, QQuickItem::antialiasing());
    // The chart's coordinates: the item stands on the chart view.
    painter->translate(-position());
    // In the chart's order of series, the later drawn over the earlier.
    std::vector<std::pair<qsizetype, QLineSeries*>> ordered;
    for (const QPointer<QLineSeries>& series : m_series) {
        if (series && series->isVisible() && series->chart())
            ordered.emplace_back(series->chart()->series().indexOf(series.data()), series.data());
    }
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [index, series] : ordered)
        drawSeries(painter, series);
}

void ChartCurves::drawSeries(QPainter* painter, QLineSeries* series)
{
    const QList<QPointF> points = series->points();
    QValueAxis* axisX = axisOf(series, Qt::Horizontal);
    QValueAxis* axisY = axisOf(series, Qt::Vertical);
    if (points.size() < 2 || !axisX || !axisY)
        return;
    const QRectF plot = series->chart()->plotArea();
    const double spanX = axisX->max() - axisX->min();
    const double spanY = axisY->max() - axisY->min();
    // An empty domain draws nothing.
    if (!(spanX > 0) || !(spanY > 0) || !std::isfinite(spanX) || !std::isfinite(spanY) || plot.isEmpty())
        return;
    const double deltaX = plot.width() / spanX;
    const double deltaY = plot.height() / spanY;
    const double minX = axisX->min();
    const double minY = axisY->min();
    m_pixels.resize(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        m_pixels[i] = {(points[i].x() - minX) * deltaX, (points[i].y() - minY) * -deltaY + plot.height()};

    // The plot area, half a pixel wider where its edges fall between pixels.
    const QPointF at = plot.topLeft();
    QRectF clip(QPointF(0, 0), plot.size());
    const double x1 = at.x() - int(at.x());
    const double y1 = at.y() - int(at.y());
    const double x2 = (clip.width() + 0.5) - int(clip.width() + 0.5);
    const double y2 = (clip.height() + 0.5) - int(clip.height() + 0.5);
    clip.adjust(-x1, -y1, std::max(x1, x2), std::max(y1, y2));

    painter->save();
    painter->translate(at);
    painter->setClipRect(clip);
    painter->setPen(series->pen());
    painter->setBrush(Qt::NoBrush);
    // Antialiased, the segments of a column blend where they overlap, which
    // darkens its edges: the few a reduced column keeps are stroked twice.
    const QList<seriesbuffer::Reduced> reduced = painter->testRenderHint(QPainter::Antialiasing) && m_painter
        ? m_painter->reducedColumns(series)
        : QList<seriesbuffer::Reduced>();
    auto column = reduced.cbegin();
    for (qsizetype i = 1; i < m_pixels.size(); ++i) {
        while (column != reduced.cend() && column->at + column->kept <= i)
            ++column;
        painter->drawLine(m_pixels[i - 1], m_pixels[i]);
        if (column != reduced.cend() && column->at < i)
            painter->drawLine(m_pixels[i - 1], m_pixels[i]);
    }
    painter->restore();
}
