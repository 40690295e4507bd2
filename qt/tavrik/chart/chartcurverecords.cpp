#include "tavrik/chart/chartcurverecords.h"

#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartline.h"

#include <QLineSeries>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopedValueRollback>
#include <QValueAxis>

#include <algorithm>

namespace {

// Taking waits for a frame of the view's window; a window that shows no
// frames (hidden, not yet exposed) still gets its curves taken after this.
constexpr int fallbackMs = 100;

chartdrawing::Kind drawingKind(ChartCurveRecords::CurveKind kind)
{
    switch (kind) {
    case ChartCurveRecords::StepCurve:
        return chartdrawing::Kind::Step;
    case ChartCurveRecords::ActuatorCurve:
        return chartdrawing::Kind::Actuator;
    case ChartCurveRecords::ValueCurve:
        break;
    }
    return chartdrawing::Kind::Value;
}

} // namespace

QLineSeries* ChartCurveRecords::Curve::series() const { return line->series(); }

QValueAxis* ChartCurveRecords::Curve::axis() const { return line->axis(); }

struct ChartCurveRecords::Record : Curve
{
    // The line's points taken so far, and its count of whole lists then.
    qsizetype taken = 0;
    quint64 replacements = 0;
    // Not taken yet: the line's points so far come as a whole list.
    bool fresh = true;
    bool pending = false;
    // The axis maximum this curve set last (value curves).
    double axisMaxY = 0;
    // How many points of `drawn` are as the buffer last saw them.
    qsizetype unchanged = 0;
    // The drawn points are in x order (else the buffer holds all of them).
    bool ordered = true;
    QMetaObject::Connection pointAdded;
    QMetaObject::Connection dataChanged;
    QMetaObject::Connection visibility;
};

ChartCurveRecords::ChartCurveRecords(QObject* parent) : QObject(parent)
{
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(fallbackMs);
    connect(&m_fallback, &QTimer::timeout, this, &ChartCurveRecords::flush);
}

ChartCurveRecords::~ChartCurveRecords()
{
    // The lines outlive the page.
    for (const auto& curve : m_curves) {
        disconnect(curve->pointAdded);
        disconnect(curve->dataChanged);
    }
}

QQuickItem* ChartCurveRecords::view() const { return m_view.data(); }

void ChartCurveRecords::setView(QQuickItem* view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view) {
        connect(view, &QQuickItem::windowChanged, this, &ChartCurveRecords::watchWindow);
        if (view->metaObject()->indexOfSignal("plotAreaChanged(QRectF)") >= 0)
            connect(view, SIGNAL(plotAreaChanged(QRectF)), this, SLOT(plotAreaChanged()));
    }
    watchWindow(view ? view->window() : nullptr);
    Q_EMIT viewChanged();
    plotAreaChanged();
}

QRectF ChartCurveRecords::plotArea() const
{
    return m_view ? m_view->property("plotArea").toRectF() : QRectF();
}

void ChartCurveRecords::watchWindow(QQuickWindow* window)
{
    if (m_window == window)
        return;
    disconnect(m_frameConnection);
    m_window = window;
    if (window) {
        m_frameConnection = connect(window, &QQuickWindow::afterAnimating, this, [this] {
            if (m_scheduled)
                flush();
        });
        if (m_scheduled)
            window->update();
    }
}

void ChartCurveRecords::plotAreaChanged()
{
    // Other pixel columns: refilled and announced at the next frame, once
    // with whatever else that frame brings.
    m_announced = true;
    schedule();
}

void ChartCurveRecords::attach(ChartLine* line, CurveKind kind)
{
    if (!line)
        return;
    const auto found =
        std::find_if(m_curves.begin(), m_curves.end(), [line](const auto& curve) { return curve->line == line; });
    Record* curve = nullptr;
    if (found != m_curves.end()) {
        curve = found->get();
        static_cast<Curve&>(*curve) = Curve{line};
        curve->taken = 0;
        curve->replacements = 0;
        curve->fresh = true;
        curve->axisMaxY = 0;
        curve->unchanged = 0;
        disconnect(curve->visibility);
    } else {
        m_curves.push_back(std::make_unique<Record>());
        curve = m_curves.back().get();
        curve->line = line;
        const auto gathered = [this, curve] {
            curve->pending = true;
            if (curve->kind == chartdrawing::Kind::Value)
                m_follow = curve;
            schedule();
        };
        curve->pointAdded = connect(line, &ChartLine::pointAdded, this, gathered);
        curve->dataChanged = connect(line, &ChartLine::dataChanged, this, gathered);
    }
    curve->kind = drawingKind(kind);
    if (QLineSeries* series = line->series()) {
        curve->shown = series->isVisible();
        curve->visibility = connect(series, &QAbstractSeries::visibleChanged, this,
                                    [this, curve] { visibilityChanged(*curve); });
        connect(series, &QXYSeries::penChanged, this, &ChartCurveRecords::announce, Qt::UniqueConnection);
        connect(series, &QXYSeries::colorChanged, this, &ChartCurveRecords::announce, Qt::UniqueConnection);
    }
    if (QValueAxis* axis = line->axis())
        connect(axis, &QValueAxis::rangeChanged, this, &ChartCurveRecords::announce, Qt::UniqueConnection);
    curve->pending = true;
    schedule();
}

void ChartCurveRecords::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    if (m_window)
        m_window->update();
    m_fallback.start();
}

void ChartCurveRecords::announce()
{
    if (m_flushing)
        m_announced = true;
    else
        Q_EMIT changed();
}

bool ChartCurveRecords::take(Record& curve)
{
    using namespace chartdrawing;
    ChartLine::Points taken = curve.line->pointsFrom(curve.fresh ? 0 : curve.taken);
    const bool replaced = !curve.fresh && taken.replacements != curve.replacements;
    if (replaced)
        taken = curve.line->pointsFrom(0);
    const bool fresh = curve.fresh;
    curve.fresh = false;
    curve.taken = taken.size;
    curve.replacements = taken.replacements;

    // What of the drawing stays as it was: an open end gives way to new points.
    const qsizetype kept = curve.drawn.points.size() - (curve.drawn.openEnd ? 1 : 0);
    if (fresh || replaced)
        curve.unchanged = 0;

    if (fresh) {
        // Points that came before the page: one whole list, if any.
        if (taken.points.isEmpty())
            return false;
        drawWholeList(curve.kind, taken.points, curve.drawn);
        if (curve.kind == Kind::Value)
            m_follow = &curve;
        return true;
    }
    if (replaced) {
        // The last whole list, then what was added to it since. A value
        // curve shares the list with its line (no copy of a long curve).
        const qsizetype listSize = std::min(taken.listSize, taken.points.size());
        if (listSize == taken.points.size()) {
            drawWholeList(curve.kind, taken.points, curve.drawn);
            return true;
        }
        drawWholeList(curve.kind, taken.points.first(listSize), curve.drawn);
        drawPoints(curve.kind, taken.points.sliced(listSize), m_openEndX, curve.drawn);
        return true;
    }
    if (taken.points.isEmpty())
        return false;
    curve.unchanged = std::min(curve.unchanged, kept);
    drawPoints(curve.kind, taken.points, m_openEndX, curve.drawn);
    return true;
}

void ChartCurveRecords::updateValueAxis(Record& curve)
{
    if (curve.kind != chartdrawing::Kind::Value || curve.drawn.maxY == curve.axisMaxY)
        return;
    QValueAxis* axis = curve.axis();
    if (!axis)
        return;
    curve.axisMaxY = curve.drawn.maxY;
    axis->setMax(curve.axisMaxY);
    axis->setProperty("maxY", curve.axisMaxY);
}

void ChartCurveRecords::updateLastX()
{
    ChartLine* pressure = Chart::instance()->p();
    double x = 0;
    for (const auto& curve : m_curves) {
        if (curve->line == pressure && !curve->drawn.points.isEmpty())
            x = curve->drawn.points.last().x();
    }
    if (x == m_lastX)
        return;
    m_lastX = x;
    Q_EMIT lastXChanged();
}

std::vector<const ChartCurveRecords::Curve*> ChartCurveRecords::curves() const
{
    std::vector<const Curve*> curves;
    curves.reserve(m_curves.size());
    for (const auto& curve : m_curves)
        curves.push_back(curve.get());
    return curves;
}

const ChartCurveRecords::Curve* ChartCurveRecords::curveOf(const QAbstractSeries* series) const
{
    for (const auto& curve : m_curves) {
        if (series && curve->series() == series)
            return curve.get();
    }
    return nullptr;
}

QList<QPointF> ChartCurveRecords::curvePoints(QAbstractSeries* series) const
{
    const Curve* curve = curveOf(series);
    return curve ? curve->drawn.points : QList<QPointF>();
}

QList<QPointF> ChartCurveRecords::bufferPoints(QAbstractSeries* series) const
{
    const Curve* curve = curveOf(series);
    return curve ? curve->buffer.points : QList<QPointF>();
}

void ChartCurveRecords::flush()
{
    m_scheduled = false;
    m_fallback.stop();
    {
        const QScopedValueRollback<bool> flushing(m_flushing, true);
        std::vector<Record*> changed;
        for (const auto& curve : m_curves) {
            if (curve->pending) {
                curve->pending = false;
                if (take(*curve))
                    changed.push_back(curve.get());
            }
        }

        // The open ends follow the recording past 10000 s.
        double maxX = 0;
        for (const auto& curve : m_curves)
            maxX = std::max(maxX, curve->drawn.maxX);
        m_openEndX = std::max(chartdrawing::minOpenEndX, maxX);
        for (const auto& curve : m_curves) {
            if (chartdrawing::moveOpenEnd(curve->drawn, m_openEndX)) {
                curve->unchanged = std::min(curve->unchanged, curve->drawn.points.size() - 1);
                if (std::find(changed.begin(), changed.end(), curve.get()) == changed.end())
                    changed.push_back(curve.get());
            }
        }
        for (Record* curve : changed) {
            // Order is checked from the first point that may have changed.
            const QList<QPointF>& points = curve->drawn.points;
            if (curve->unchanged == 0)
                curve->ordered = true;
            for (qsizetype i = std::max<qsizetype>(1, curve->unchanged); curve->ordered && i < points.size(); ++i)
                curve->ordered = points[i].x() >= points[i - 1].x();
            updateValueAxis(*curve);
        }

        updateLastX();
        // The window the last value point asks for; the buffers are cut to
        // it as it changes. Without one the window stays.
        if (const Record* follow = std::exchange(m_follow, nullptr))
            Q_EMIT valuePointsDrawn(follow->drawn.points.isEmpty() ? 1.0 : follow->drawn.points.last().x());
        if (refillShown())
            m_announced = true;
    }
    if (std::exchange(m_announced, false))
        Q_EMIT changed();
    Q_EMIT drawn();
}

curvebuffer::Columns ChartCurveRecords::columns() const
{
    if (!m_hasRange)
        return {};
    curvebuffer::Columns columns{m_min, m_max, 0, 0};
    if (m_view) {
        const QRectF plot = plotArea();
        const double ratio = m_view->window() ? m_view->window()->devicePixelRatio() : 1.0;
        if (plot.width() > 0) {
            columns.left = plot.left() * ratio;
            columns.width = plot.width() * ratio;
        }
    }
    return columns;
}

void ChartCurveRecords::setTimeRange(double min, double max)
{
    // The curves are drawn where the range puts them: a new one is a change
    // even where the buffers stay as they are.
    const bool moved = !m_hasRange || min != m_min || max != m_max;
    m_hasRange = true;
    m_min = min;
    m_max = max;
    if (refillShown() || moved)
        announce();
}

bool ChartCurveRecords::refillShown()
{
    const curvebuffer::Columns columns = this->columns();
    bool changed = false;
    for (const auto& curve : m_curves) {
        if (curve->shown && refill(*curve, columns))
            changed = true;
    }
    return changed;
}

bool ChartCurveRecords::refill(Record& curve, const curvebuffer::Columns& columns)
{
    // A curve out of x order is held whole: there is no window to cut it to.
    const curvebuffer::Columns cut = curve.ordered ? columns : curvebuffer::Columns{};
    const bool changed = curvebuffer::update(curve.buffer, curve.drawn.points, curve.unchanged, cut);
    curve.unchanged = curve.drawn.points.size();
    return changed;
}

void ChartCurveRecords::visibilityChanged(Record& curve)
{
    QLineSeries* series = curve.series();
    if (!series || series->isVisible() == curve.shown)
        return;
    curve.shown = series->isVisible();
    curve.buffer = {};
    curve.unchanged = 0;
    if (curve.shown)
        refill(curve, columns());
    announce();
}
