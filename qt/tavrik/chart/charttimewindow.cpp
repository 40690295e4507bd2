#include "tavrik/chart/charttimewindow.h"

#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartpainter.h"

#include <QValueAxis>

using timewindow::Range;

ChartTimeWindow::ChartTimeWindow(QObject* parent)
    : QObject(parent)
{
    Chart& chart = *Chart::instance();
    m_prevXMinNotifier = chart.bindablePrevXMin().addNotifier([this] { updateShowAllText(); });
    m_prevXMaxNotifier = chart.bindablePrevXMax().addNotifier([this] { updateShowAllText(); });
    updateShowAllText();
}

ChartTimeWindow::~ChartTimeWindow()
{
    if (m_painter && m_painter->timeWindow() == this)
        m_painter->setTimeWindow(nullptr);
}

ChartPainter* ChartTimeWindow::painter() const
{
    return m_painter.data();
}

void ChartTimeWindow::setPainter(ChartPainter* painter)
{
    if (m_painter == painter)
        return;
    disconnect(m_lastXConnection);
    if (m_painter && m_painter->timeWindow() == this)
        m_painter->setTimeWindow(nullptr);
    m_painter = painter;
    if (painter) {
        // The painter's follow-up reads the switches from here.
        painter->setTimeWindow(this);
        m_lastXConnection = connect(painter, &ChartPainter::lastXChanged, this, &ChartTimeWindow::updateShowAllText);
    }
    Q_EMIT painterChanged();
    updateShowAllText();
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
        setAxisRange(timewindow::allShown(lastX()));
    } else {
        const Chart& chart = *Chart::instance();
        setAxisRange({chart.prevXMin(), chart.prevXMax()});
    }
    Q_EMIT showAllChanged();
    updateShowAllText();
}

bool ChartTimeWindow::takeTouchUpdate(int count)
{
    if (count == m_prevHandledPoints)
        return true;
    m_prevHandledPoints = count;
    return false;
}

void ChartTimeWindow::touchPointsChanged(int count)
{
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
    return m_painter ? m_painter->lastX() : 0.0;
}

Range ChartTimeWindow::axisRange() const
{
    const QValueAxis* axis = m_painter ? m_painter->timeAxis() : nullptr;
    if (!axis)
        return {};
    return {axis->min(), axis->max()};
}

void ChartTimeWindow::setWindow(const Range& window)
{
    if (m_painter)
        m_painter->setWindow(window.min, window.max);
}

void ChartTimeWindow::setAxisRange(const Range& range)
{
    if (m_painter)
        m_painter->setTimeRange(range.min, range.max);
}

void ChartTimeWindow::updateShowAllText()
{
    const Chart& chart = *Chart::instance();
    const QString text = timewindow::showAllText(m_showAll, chart.prevXMin(), chart.prevXMax(), lastX());
    if (text == m_showAllText)
        return;
    m_showAllText = text;
    Q_EMIT showAllTextChanged();
}
