#include "tavrik/chart/chartcurves.h"

#include "tavrik/chart/chartpainter.h"

#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// How long a repaint waits for the view's picture at most.
constexpr int viewTimeoutMs = 20;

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
    const auto taken = [series](const Curve& curve) { return curve.series == series; };
    if (!series || std::any_of(m_curves.begin(), m_curves.end(), taken))
        return;
    m_curves.push_back({series, nullptr, nullptr, -1});
    // Until it leaves the view, the view skips a fully transparent series.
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
    // Once the curves attached together are all taken: they leave in the chart's order.
    QMetaObject::invokeMethod(this, &ChartCurves::leaveView, Qt::QueuedConnection);
}

void ChartCurves::leaveView()
{
    // The series of a chart leave it together, in its order, which stays theirs.
    for (;;) {
        const auto inView = std::find_if(m_curves.begin(), m_curves.end(), [](const Curve& curve) {
            return curve.series && curve.order < 0 && curve.series->chart();
        });
        if (inView == m_curves.end())
            break;
        QChart* chart = inView->series->chart();
        for (QAbstractSeries* inChart : chart->series()) {
            const auto curve = std::find_if(m_curves.begin(), m_curves.end(),
                                            [inChart](const Curve& c) { return c.series == inChart; });
            if (curve == m_curves.end() || curve->order >= 0)
                continue;
            curve->axisX = axisOf(curve->series, Qt::Horizontal);
            curve->axisY = axisOf(curve->series, Qt::Vertical);
            watch(curve->axisX);
            watch(curve->axisY);
            curve->order = m_ordered++;
            chart->removeSeries(curve->series);
            // Not the view's: it would take back a series given to it.
            curve->series->setParent(this);
        }
        if (m_chart != chart) {
            m_chart = chart;
            connect(chart, &QChart::plotAreaChanged, this, &ChartCurves::followSeries, Qt::UniqueConnection);
            if (QGraphicsScene* scene = chart->scene())
                connect(scene, &QGraphicsScene::changed, this, &ChartCurves::viewChanged, Qt::UniqueConnection);
        }
    }
    // Kept in drawing order; those still in no chart last.
    std::stable_sort(m_curves.begin(), m_curves.end(), [](const Curve& a, const Curve& b) {
        return unsigned(a.order) < unsigned(b.order);
    });
    followSeries();
}

bool ChartCurves::isShown(const Curve& curve)
{
    return curve.series && curve.series->isVisible() && curve.order >= 0;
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
    const bool anyShown = m_chart && std::any_of(m_curves.begin(), m_curves.end(), &ChartCurves::isShown);
    const QRectF plot = anyShown ? m_chart->plotArea() : QRectF();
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
    if (!m_anyShown)
        return;
    if (!m_chart) {
        update();
        return;
    }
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
    // In the chart's order of series, the later drawn over the earlier.
    std::size_t count = 0;
    for (const Curve& curve : m_curves) {
        if (!isShown(curve))
            continue;
        if (count == strokes.curves.size())
            strokes.curves.emplace_back();
        if (strokeSeries(curve, strokes.antialiased, strokes.curves[count]))
            ++count;
    }
    strokes.curves.resize(count);
}

bool ChartCurves::strokeSeries(const Curve& curve, bool antialiased, CurveStroke& stroke) const
{
    QLineSeries* series = curve.series;
    const QList<QPointF> points = series->points();
    QValueAxis* axisX = curve.axisX;
    QValueAxis* axisY = curve.axisY;
    if (points.size() < 2 || !axisX || !axisY || !m_chart)
        return false;
    const QRectF plot = m_chart->plotArea();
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

    // The plot area, half a pixel wider where its edges fall between pixels.
    const QPointF at = plot.topLeft();
    QRectF clip(QPointF(0, 0), plot.size());
    const double x1 = at.x() - int(at.x());
    const double y1 = at.y() - int(at.y());
    const double x2 = (clip.width() + 0.5) - int(clip.width() + 0.5);
    const double y2 = (clip.height() + 0.5) - int(clip.height() + 0.5);
    clip.adjust(-x1, -y1, std::max(x1, x2), std::max(y1, y2));
    // The chart's coordinates, less the item's place on the chart view.
    stroke.at = at - position();
    stroke.clip = clip;
    stroke.pen = series->pen();
    // Antialiased, the segments of a column blend where they overlap, which
    // darkens its edges: the few a reduced column keeps are stroked twice.
    stroke.twice = antialiased && m_painter ? m_painter->reducedColumns(series) : QList<seriesbuffer::Reduced>();
    return true;
}
