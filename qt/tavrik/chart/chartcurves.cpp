#include "tavrik/chart/chartcurves.h"

#include "tavrik/chart/chartcurverecords.h"

#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// How long a repaint waits for the view's picture at most.
constexpr int viewTimeoutMs = 20;

// How far a pen draws beside the line it strokes (a cosmetic pen of width 0 is a pixel wide).
double penHalfWidth(const QPen& pen) { return std::max(pen.widthF(), 1.0) / 2; }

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
    m_viewTimeout.setSingleShot(true);
    m_viewTimeout.setInterval(viewTimeoutMs);
    connect(&m_viewTimeout, &QTimer::timeout, this, [this] { update(); });
    connect(this, &QQuickItem::antialiasingChanged, this, &ChartCurves::repaint);
}

ChartCurveRecords* ChartCurves::records() const { return m_records.data(); }

void ChartCurves::setRecords(ChartCurveRecords* records)
{
    if (m_records == records)
        return;
    if (m_records)
        disconnect(m_records, nullptr, this, nullptr);
    m_records = records;
    if (records)
        connect(records, &ChartCurveRecords::changed, this, &ChartCurves::recordsChangedDrawing);
    Q_EMIT recordsChanged();
    recordsChangedDrawing();
}

QChart* ChartCurves::chartShown() const
{
    if (!m_records)
        return nullptr;
    for (const ChartCurveRecords::Curve* curve : m_records->curves()) {
        QLineSeries* series = curve->series();
        if (curve->shown && series && series->chart())
            return series->chart();
    }
    return nullptr;
}

void ChartCurves::recordsChangedDrawing()
{
    QChart* chart = chartShown();
    if (chart && m_chart != chart) {
        if (m_chart)
            disconnect(m_chart, nullptr, this, nullptr);
        m_chart = chart;
        connect(chart, &QChart::plotAreaChanged, this, &ChartCurves::recordsChangedDrawing);
        if (QGraphicsScene* scene = chart->scene())
            connect(scene, &QGraphicsScene::changed, this, &ChartCurves::viewChanged, Qt::UniqueConnection);
    }
    // The item covers the plot area, a pixel around it and what the widest
    // pen draws beyond that, and is drawn only while it has a curve to show.
    m_anyShown = chart != nullptr;
    setVisible(m_anyShown);
    const QRectF plot = chart ? chart->plotArea() : QRectF();
    if (!plot.isEmpty()) {
        double halfPen = 0;
        for (const ChartCurveRecords::Curve* curve : m_records->curves()) {
            if (curve->series())
                halfPen = std::max(halfPen, penHalfWidth(curve->series()->pen()));
        }
        const double beyond = 1 + std::ceil(halfPen);
        const QRectF area(QPointF(std::floor(plot.left()) - beyond, std::floor(plot.top()) - beyond),
                          QPointF(std::ceil(plot.right()) + beyond, std::ceil(plot.bottom()) + beyond));
        setPosition(area.topLeft());
        setSize(area.size());
    }
    repaint();
}

void ChartCurves::repaint()
{
    // Hidden for want of a curve, the item would still be painted (into a
    // picture nobody sees); hidden with the page, it is painted for its return.
    if (!m_anyShown)
        return;
    // The view renders its own picture of a change from a queued call: the
    // curves wait for it, so that both show in one frame. A change that
    // leaves the view's picture as it is shows a little later.
    if (!m_viewTimeout.isActive())
        m_viewTimeout.start();
}

void ChartCurves::viewChanged()
{
    if (!m_viewTimeout.isActive())
        return;
    m_viewTimeout.stop();
    update();
}

void ChartCurves::paint(QPainter* painter)
{
    stroke(m_strokes);
    drawCurves(painter, m_strokes);
}

QSGNode* ChartCurves::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data)
{
    // Other renderers take the item's picture.
    if (window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return QQuickPaintedItem::updatePaintNode(old, data);
    if (width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<CurvesRenderNode*>(old);
    if (!node)
        node = new CurvesRenderNode(window());
    node->setSize(size());
    stroke(node->strokes());
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void ChartCurves::stroke(CurveStrokes& strokes) const
{
    // The item's own antialiasing (the painted item's flag of that name is another).
    strokes.antialiased = QQuickItem::antialiasing();
    std::size_t count = 0;
    QChart* chart = chartShown();
    // In the chart's order of series, the later drawn over the earlier.
    const QList<QAbstractSeries*> order = chart ? chart->series() : QList<QAbstractSeries*>();
    for (QAbstractSeries* inChart : order) {
        const ChartCurveRecords::Curve* curve = m_records->curveOf(inChart);
        if (!curve || !curve->shown)
            continue;
        if (count == strokes.curves.size())
            strokes.curves.emplace_back();
        if (strokeSeries(curve->series(), curve->buffer.points, curve->buffer.reduced, strokes.antialiased,
                         strokes.curves[count]))
            ++count;
    }
    strokes.curves.resize(count);
}

bool ChartCurves::strokeSeries(QLineSeries* series, const QList<QPointF>& points,
                               const QList<curvebuffer::Reduced>& reduced, bool antialiased, CurveStroke& stroke) const
{
    QChart* chart = series->chart();
    QValueAxis* axisX = axisOf(series, Qt::Horizontal);
    QValueAxis* axisY = axisOf(series, Qt::Vertical);
    if (points.size() < 2 || !axisX || !axisY || !chart)
        return false;
    const QRectF plot = chart->plotArea();
    const double spanX = axisX->max() - axisX->min();
    const double spanY = axisY->max() - axisY->min();
    // An empty domain draws nothing.
    if (!(spanX > 0) || !(spanY > 0) || !std::isfinite(spanX) || !std::isfinite(spanY) || plot.isEmpty())
        return false;
    const double deltaX = plot.width() / spanX;
    const double deltaY = plot.height() / spanY;
    const double minX = axisX->min();
    const double minY = axisY->min();
    stroke.ends.resize(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        stroke.ends[i] = {(points[i].x() - minX) * deltaX, (points[i].y() - minY) * -deltaY + plot.height()};

    // The plot area, half a pixel wider where its edges fall between pixels,
    // and half the pen (in whole pixels: a clip is) wider all round: a curve
    // along an edge (a value at its axis's maximum) is drawn whole.
    const QPointF at = plot.topLeft();
    QRectF clip(QPointF(0, 0), plot.size());
    const double x1 = at.x() - int(at.x());
    const double y1 = at.y() - int(at.y());
    const double x2 = (clip.width() + 0.5) - int(clip.width() + 0.5);
    const double y2 = (clip.height() + 0.5) - int(clip.height() + 0.5);
    const double halfPen = std::ceil(penHalfWidth(series->pen()));
    clip.adjust(-x1 - halfPen, -y1 - halfPen, std::max(x1, x2) + halfPen, std::max(y1, y2) + halfPen);
    // The chart's coordinates, less the item's place on the chart view.
    stroke.at = at - position();
    stroke.clip = clip;
    stroke.pen = series->pen();
    // Antialiased, the segments of a column blend where they overlap, which
    // darkens its edges: the few a reduced column keeps are stroked twice.
    stroke.twice = antialiased ? reduced : QList<curvebuffer::Reduced>();
    return true;
}
