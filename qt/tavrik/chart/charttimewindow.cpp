/*
 * Keeps the chart's time axis and the curve records in step with touch gestures, the touchpad,
 * show-all and the follow-up after new value points. Window changes go through setWindow, which
 * stores the range in Chart's prevXMin and prevXMax and then sets the axis. The axis' rangeChanged
 * passes the range on to the records; without an axis, the records get the range directly. The
 * show-all text is recomputed whenever prevXMin, prevXMax, the records' lastX or show-all changes.
 */
#include "tavrik/chart/charttimewindow.h"

#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartcurverecords.h"

#include <QValueAxis>

using timewindow::Range;

ChartTimeWindow::ChartTimeWindow(QObject* parent)
    : QObject(parent)
{
    Chart& chart = *Chart::instance();
    // The notifiers are kept as members: a QPropertyNotifier stops calling back once it is
    // destroyed, so dropping them would silence these updates.
    m_prevXMinNotifier = chart.bindablePrevXMin().addNotifier([this] { updateShowAllText(); });
    m_prevXMaxNotifier = chart.bindablePrevXMax().addNotifier([this] { updateShowAllText(); });
    updateShowAllText();
}

ChartCurveRecords* ChartTimeWindow::records() const
{
    return m_records.data();
}

void ChartTimeWindow::setRecords(ChartCurveRecords* records)
{
    if (m_records == records)
        return;
    // Only this object's connections to the old records are cut.
    if (m_records)
        disconnect(m_records, nullptr, this, nullptr);
    m_records = records;
    if (records) {
        connect(records, &ChartCurveRecords::lastXChanged, this, &ChartTimeWindow::updateShowAllText);
        connect(records, &ChartCurveRecords::valuePointsDrawn, this, &ChartTimeWindow::followUp);
    }
    // New records get the current axis range at once instead of waiting for the next axis change.
    axisRangeChanged();
    Q_EMIT recordsChanged();
    updateShowAllText();
}

QValueAxis* ChartTimeWindow::timeAxis() const
{
    return m_timeAxis.data();
}

void ChartTimeWindow::setTimeAxis(QValueAxis* axis)
{
    if (m_timeAxis == axis)
        return;
    if (m_timeAxis)
        disconnect(m_timeAxis, nullptr, this, nullptr);
    m_timeAxis = axis;
    // Whoever moves the axis, the records follow it.
    if (axis)
        connect(axis, &QValueAxis::rangeChanged, this, &ChartTimeWindow::axisRangeChanged);
    axisRangeChanged();
    Q_EMIT timeAxisChanged();
}

void ChartTimeWindow::setPlotWidth(double width)
{
    if (m_plotWidth == width)
        return;
    m_plotWidth = width;
    Q_EMIT plotWidthChanged();
}

void ChartTimeWindow::setAutoScroll(bool on)
{
    if (m_autoScroll == on)
        return;
    m_autoScroll = on;
    Q_EMIT autoScrollChanged();
}

void ChartTimeWindow::setShowAll(bool on)
{
    if (m_showAll == on)
        return;
    m_showAll = on;
    if (on) {
        setAutoScroll(false);
        // Auto-scroll is switched off before the whole recording is shown. prevXMin and prevXMax
        // are left alone, so switching show-all off restores the window they hold.
        setAxisRange(timewindow::allShown(lastX()));
    } else {
        const Chart& chart = *Chart::instance();
        setAxisRange({chart.prevXMin(), chart.prevXMax()});
    }
    Q_EMIT showAllChanged();
    updateShowAllText();
}

void ChartTimeWindow::setWindow(double xMin, double xMax)
{
    setWindow(Range{xMin, xMax});
}

void ChartTimeWindow::followUp(double xLast)
{
    const timewindow::Followed window =
        timewindow::followed(xLast, Chart::instance()->shownSecs(), m_autoScroll, m_showAll, lastX());
    // The kept window is stored and the shown one set. They can differ, for example while show-all
    // is on.
    Chart::instance()->setPrevXMin(window.kept.min);
    Chart::instance()->setPrevXMax(window.kept.max);
    setAxisRange(window.shown);
}

bool ChartTimeWindow::takeTouchUpdate(int count)
{
    // True means this touch count was already handled. A new count is recorded and reported as
    // false.
    if (count == m_prevHandledPoints)
        return true;
    m_prevHandledPoints = count;
    return false;
}

void ChartTimeWindow::touchPointsChanged(int count)
{
    // Any count other than one finger ends the drag, so the next drag re-anchors its offset and
    // start.
    if (count != 1)
        m_handleXActive = false;
    if (count == 0)
        m_aloneSinceTouch = true;
    else if (count > 1)
        m_aloneSinceTouch = false;
}

void ChartTimeWindow::drag(double x, double startX)
{
    const Range axis = axisRange();
    if (!m_handleXActive) {
        m_handleXActive = true;
        m_offsetX = axis.min;
        // A finger that stays down after a pinch goes on from where it is
        // now: its way since it touched is the pinch's, not this drag's.
        m_anchorX = m_aloneSinceTouch ? startX : x;
    }
    // The displacement is measured from the anchor taken when the drag began, applied to the axis
    // minimum of that moment.
    const auto window =
        timewindow::dragged(axis, m_plotWidth, m_offsetX, x - m_anchorX, Chart::instance()->shownSecs(), lastX());
    if (window)
        setWindow(*window);
}

void ChartTimeWindow::pinch(double x1, double previousX1, double x2, double previousX2)
{
    const auto window = timewindow::pinched(axisRange(), m_plotWidth, {x1, previousX1}, {x2, previousX2}, lastX());
    if (!window)
        return;
    // The new width becomes shownSecs, so later follow-ups keep the pinched width.
    Chart::instance()->setShownSecs(window->width());
    setWindow(*window);
}

void ChartTimeWindow::touchpadStep(QPointF pixelDelta)
{
    const timewindow::Step step =
        timewindow::touchpadStepped(axisRange(), pixelDelta, Chart::instance()->shownSecs(), lastX());
    if (!step.window)
        return;
    Chart::instance()->setShownSecs(step.shownSecs);
    setWindow(*step.window);
}

double ChartTimeWindow::lastX() const
{
    return m_records ? m_records->lastX() : 0.0;
}

Range ChartTimeWindow::axisRange() const
{
    if (!m_timeAxis)
        return {};
    return {m_timeAxis->min(), m_timeAxis->max()};
}

void ChartTimeWindow::setWindow(const Range& window)
{
    Chart::instance()->setPrevXMin(window.min);
    Chart::instance()->setPrevXMax(window.max);
    setAxisRange(window);
}

void ChartTimeWindow::setAxisRange(const Range& range)
{
    // With an axis, the records are reached through its rangeChanged and axisRangeChanged;
    // otherwise they are set here. Either way they get the range once.
    if (m_timeAxis)
        m_timeAxis->setRange(range.min, range.max);
    else if (m_records)
        m_records->setTimeRange(range.min, range.max);
}

void ChartTimeWindow::axisRangeChanged()
{
    if (m_records && m_timeAxis)
        m_records->setTimeRange(m_timeAxis->min(), m_timeAxis->max());
}

void ChartTimeWindow::updateShowAllText()
{
    const Chart& chart = *Chart::instance();
    const QString text = timewindow::showAllText(m_showAll, chart.prevXMin(), chart.prevXMax(), lastX());
    // Emits only when the text actually changes.
    if (text == m_showAllText)
        return;
    m_showAllText = text;
    Q_EMIT showAllTextChanged();
}
