#include "tavrik/chart/chartpainter.h"

#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartline.h"
#include "tavrik/chart/charttimewindow.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Drawing waits for a frame of the view's window; a window that shows no
// frames (hidden, not yet exposed) still gets its curves drawn after this.
constexpr int fallbackMs = 100;

chartdrawing::Kind drawingKind(ChartPainter::CurveKind kind)
{
    switch (kind) {
    case ChartPainter::StepCurve:
        return chartdrawing::Kind::Step;
    case ChartPainter::ActuatorCurve:
        return chartdrawing::Kind::Actuator;
    case ChartPainter::ValueCurve:
        break;
    }
    return chartdrawing::Kind::Value;
}

} // namespace

struct ChartPainter::Curve
{
    ChartLine* line = nullptr;
    QPointer<QLineSeries> series;
    QPointer<QValueAxis> axis;
    chartdrawing::Kind kind = chartdrawing::Kind::Value;
    chartdrawing::Drawn drawn;
    // The line's points drawn so far, and its count of whole lists then.
    qsizetype taken = 0;
    quint64 replacements = 0;
    // Not drawn yet: the line's points so far are drawn as a whole list.
    bool fresh = true;
    bool pending = false;
    // The axis maximum this curve set last (value curves).
    double axisMaxY = 0;
    // The series is visible: it holds its buffer; else nothing.
    bool shown = false;
    seriesbuffer::Buffer buffer;
    // How many points of `drawn` are as the buffer last saw them.
    qsizetype unchanged = 0;
    // The drawn points are in x order (else the series holds all of them).
    bool ordered = true;
    QMetaObject::Connection pointAdded;
    QMetaObject::Connection dataChanged;
    QMetaObject::Connection visibility;
};

ChartPainter::ChartPainter(QObject* parent) : QObject(parent)
{
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(fallbackMs);
    connect(&m_fallback, &QTimer::timeout, this, &ChartPainter::flush);
}

ChartPainter::~ChartPainter()
{
    for (const auto& curve : m_curves) {
        disconnect(curve->pointAdded);
        disconnect(curve->dataChanged);
        disconnect(curve->visibility);
    }
}

QQuickItem* ChartPainter::view() const { return m_view.data(); }

void ChartPainter::setView(QQuickItem* view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view) {
        connect(view, &QQuickItem::windowChanged, this, &ChartPainter::watchWindow);
        if (view->metaObject()->indexOfSignal("plotAreaChanged(QRectF)") >= 0)
            connect(view, SIGNAL(plotAreaChanged(QRectF)), this, SLOT(plotAreaChanged()));
    }
    watchWindow(view ? view->window() : nullptr);
    Q_EMIT viewChanged();
}

void ChartPainter::watchWindow(QQuickWindow* window)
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

QValueAxis* ChartPainter::timeAxis() const { return m_timeAxis.data(); }

void ChartPainter::setTimeAxis(QValueAxis* axis)
{
    if (m_timeAxis == axis)
        return;
    disconnect(m_rangeConnection);
    m_timeAxis = axis;
    if (axis)
        m_rangeConnection = connect(axis, &QValueAxis::rangeChanged, this, &ChartPainter::timeAxisRangeChanged);
    Q_EMIT timeAxisChanged();
    schedule();
}

ChartTimeWindow* ChartPainter::timeWindow() const { return m_timeWindow.data(); }

void ChartPainter::setTimeWindow(ChartTimeWindow* timeWindow)
{
    if (m_timeWindow == timeWindow)
        return;
    m_timeWindow = timeWindow;
    Q_EMIT timeWindowChanged();
}

bool ChartPainter::autoScroll() const { return m_timeWindow ? m_timeWindow->autoScroll() : true; }

bool ChartPainter::showAll() const { return m_timeWindow && m_timeWindow->showAll(); }

void ChartPainter::attach(ChartLine* line, QLineSeries* series, QValueAxis* axis, CurveKind kind)
{
    if (!line)
        return;
    line->registerQmlLine(series, axis);
    auto found = std::find_if(m_curves.begin(), m_curves.end(), [line](const auto& c) { return c->line == line; });
    Curve* curve = nullptr;
    if (found != m_curves.end()) {
        curve = found->get();
        curve->drawn = {};
        curve->taken = 0;
        curve->replacements = 0;
        curve->fresh = true;
        curve->axisMaxY = 0;
        curve->buffer = {};
        curve->unchanged = 0;
        disconnect(curve->visibility);
        if (curve->series && curve->series != series)
            curve->series->replace(QList<QPointF>());
    } else {
        m_curves.push_back(std::make_unique<Curve>());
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
    curve->series = series;
    curve->axis = axis;
    curve->kind = drawingKind(kind);
    curve->shown = series && series->isVisible();
    if (series) {
        curve->visibility = connect(series, &QAbstractSeries::visibleChanged, this,
                                    [this, curve] { seriesVisibilityChanged(*curve); });
        if (series->count() > 0)
            series->replace(QList<QPointF>());
    }
    curve->pending = true;
    schedule();
    if (series)
        Q_EMIT seriesAttached(series);
}

void ChartPainter::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    if (m_window)
        m_window->update();
    m_fallback.start();
}

bool ChartPainter::take(Curve& curve)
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

void ChartPainter::updateValueAxis(Curve& curve)
{
    if (curve.kind != chartdrawing::Kind::Value || !curve.axis || curve.drawn.maxY == curve.axisMaxY)
        return;
    curve.axisMaxY = curve.drawn.maxY;
    curve.axis->setMax(curve.axisMaxY);
    curve.axis->setProperty("maxY", curve.axisMaxY);
}

void ChartPainter::updateLastX()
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

double ChartPainter::openEndX() const { return m_openEndX; }

QList<QPointF> ChartPainter::curvePoints(QAbstractSeries* series) const
{
    for (const auto& curve : m_curves) {
        if (series && curve->series == series)
            return curve->drawn.points;
    }
    return {};
}

QList<QLineSeries*> ChartPainter::attachedSeries() const
{
    QList<QLineSeries*> series;
    for (const auto& curve : m_curves) {
        if (curve->series)
            series.append(curve->series);
    }
    return series;
}

QList<seriesbuffer::Reduced> ChartPainter::reducedColumns(const QLineSeries* series) const
{
    for (const auto& curve : m_curves) {
        if (series && curve->series == series)
            return series->count() == curve->buffer.points.size() ? curve->buffer.reduced : QList<seriesbuffer::Reduced>();
    }
    return {};
}

void ChartPainter::flush()
{
    m_scheduled = false;
    m_fallback.stop();

    std::vector<Curve*> changed;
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
    for (Curve* curve : changed) {
        // Order is checked from the first point that may have changed.
        const QList<QPointF>& points = curve->drawn.points;
        if (curve->unchanged == 0)
            curve->ordered = true;
        for (qsizetype i = std::max<qsizetype>(1, curve->unchanged); curve->ordered && i < points.size(); ++i)
            curve->ordered = points[i].x() >= points[i - 1].x();
    }

    updateLastX();
    // The window the last value point asks for; without one the window stays.
    const Curve* follow = std::exchange(m_follow, nullptr);
    if (follow) {
        const double xLast = follow->drawn.points.isEmpty() ? 1.0 : follow->drawn.points.last().x();
        const auto [xMin, xMax] = followedWindow(xLast);
        Chart::instance()->setPrevXMin(xMin);
        Chart::instance()->setPrevXMax(xMax);
        const auto [min, max] = windowFor(xLast);
        showWindow(min, max, changed);
    } else if (m_timeAxis) {
        showWindow(m_timeAxis->min(), m_timeAxis->max(), changed);
    } else {
        showWindow(0, 0, changed);
    }
    Q_EMIT drawn();
}

seriesbuffer::Columns ChartPainter::columnsFor(double min, double max) const
{
    seriesbuffer::Columns columns{min, max, 0, 0};
    if (!m_timeAxis)
        return {};
    if (m_view) {
        const QRectF plot = m_view->property("plotArea").toRectF();
        const double ratio = m_view->window() ? m_view->window()->devicePixelRatio() : 1.0;
        if (plot.width() > 0) {
            columns.left = plot.left() * ratio;
            columns.width = plot.width() * ratio;
        }
    }
    return columns;
}

bool ChartPainter::refill(Curve& curve, const seriesbuffer::Columns& columns)
{
    // A curve out of x order is held whole: there is no window to cut it to.
    const seriesbuffer::Columns cut = curve.ordered ? columns : seriesbuffer::Columns{};
    const bool changed = seriesbuffer::update(curve.buffer, curve.drawn.points, curve.unchanged, cut);
    curve.unchanged = curve.drawn.points.size();
    return changed;
}

void ChartPainter::showWindow(double min, double max, const std::vector<Curve*>& redrawn)
{
    const seriesbuffer::Columns columns = columnsFor(min, max);
    // A range change recomputes each series' geometry from its points
    // (unless they or its domain are empty): a series replaced just before
    // need not be recomputed twice.
    const bool windowMoves = windowClearlyMoves({min, max});
    std::vector<QLineSeries*> quietlyReplaced;
    for (const auto& owned : m_curves) {
        Curve& curve = *owned;
        if (curve.series && curve.shown && refill(curve, columns)) {
            if (windowMoves && !curve.buffer.points.isEmpty() && curve.axis && curve.axis->max() > curve.axis->min()) {
                const QSignalBlocker quiet(curve.series);
                curve.series->replace(curve.buffer.points);
                quietlyReplaced.push_back(curve.series);
            } else {
                curve.series->replace(curve.buffer.points);
            }
        }
        if (std::find(redrawn.begin(), redrawn.end(), &curve) != redrawn.end())
            updateValueAxis(curve);
    }
    if (m_timeAxis) {
        const QScopedValueRollback<bool> own(m_settingRange, true);
        m_timeAxis->setRange(min, max);
    }
    // What the blocked replace did not tell: the QML series' count.
    for (QLineSeries* series : quietlyReplaced) {
        if (series->metaObject()->indexOfSignal("countChanged(int)") >= 0)
            QMetaObject::invokeMethod(series, "countChanged", Q_ARG(int, series->count()));
    }
}

void ChartPainter::plotAreaChanged()
{
    schedule();
}

void ChartPainter::seriesVisibilityChanged(Curve& curve)
{
    if (!curve.series || curve.series->isVisible() == curve.shown)
        return;
    curve.shown = curve.series->isVisible();
    curve.buffer = {};
    curve.unchanged = 0;
    if (curve.shown && m_timeAxis)
        refill(curve, columnsFor(m_timeAxis->min(), m_timeAxis->max()));
    curve.series->replace(curve.buffer.points);
}

void ChartPainter::timeAxisRangeChanged()
{
    // Someone else moved the window: the series follow it.
    if (m_settingRange || !m_timeAxis)
        return;
    const seriesbuffer::Columns columns = columnsFor(m_timeAxis->min(), m_timeAxis->max());
    for (const auto& curve : m_curves) {
        if (curve->series && curve->shown && refill(*curve, columns))
            curve->series->replace(curve->buffer.points);
    }
}

bool ChartPainter::windowClearlyMoves(std::pair<double, double> window) const
{
    if (!m_timeAxis || !(window.second > window.first))
        return false;
    // Far beyond the axis' own fuzzy comparison, so that the axis surely changes.
    const auto differs = [](double a, double b) { return std::abs(a - b) > 1e-9 * std::max(1.0, std::abs(b)); };
    return differs(window.first, m_timeAxis->min()) || differs(window.second, m_timeAxis->max());
}

std::pair<double, double> ChartPainter::followedWindow(double xLast) const
{
    const double secs = Chart::instance()->shownSecs();
    const bool scrolling = autoScroll();
    const double xMin = scrolling ? std::max(0.0, xLast - secs) : 0.0;
    const double xMax = scrolling ? xLast : std::min(xLast, secs);
    return {xMin, xMax};
}

std::pair<double, double> ChartPainter::windowFor(double xLast) const
{
    const auto [xMin, xMax] = followedWindow(xLast);
    return {xMin, showAll() ? m_lastX : xMax};
}

void ChartPainter::followUp(double xLast)
{
    const auto [xMin, xMax] = followedWindow(xLast);
    Chart::instance()->setPrevXMin(xMin);
    Chart::instance()->setPrevXMax(xMax);
    const auto [min, max] = windowFor(xLast);
    setTimeRange(min, max);
}

void ChartPainter::setWindow(double xMin, double xMax)
{
    Chart::instance()->setPrevXMin(xMin);
    Chart::instance()->setPrevXMax(xMax);
    setTimeRange(xMin, xMax);
}

void ChartPainter::setTimeRange(double min, double max)
{
    showWindow(min, max);
}

QString ChartPainter::literalRichText(const QString& text)
{
    // Markup shown as written. A label is one line: every white space is a
    // blank, and blanks the rich text would drop or merge (leading,
    // trailing, in a run) become non-breaking spaces.
    const QString escaped = text.toHtmlEscaped();
    QString label;
    label.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (!escaped[i].isSpace())
            label += escaped[i];
        else if (i == 0 || i == escaped.size() - 1 || escaped[i - 1].isSpace())
            label += QStringLiteral("&nbsp;");
        else
            label += QLatin1Char(' ');
    }
    return label;
}

void ChartPainter::setCategoriesLabels(QCategoryAxis* axis, const QStringList& names, bool shortLabels)
{
    if (!axis)
        return;
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    axis->setMax(names.size());
    // The axis keys its categories by label: a label given before gets an
    // invisible comment that makes it unique (escaped text holds no '<').
    QSet<QString> used;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString label = shortLabels ? QString::number(i + 1) : literalRichText(names[i]);
        if (used.contains(label))
            label += QStringLiteral("<!--%1-->").arg(i);
        used.insert(label);
        axis->append(label, double(i + 1));
    }
}

void ChartPainter::setAxisColors(QAbstractAxis* axis, const QColor& line, const QColor& grid, const QColor& label)
{
    if (!axis)
        return;
    axis->setLinePenColor(line);
    axis->setGridLineColor(grid);
    axis->setLabelsColor(label);
    axis->setTitleBrush(label);
}
