// The time window on a loaded stored chart: window changes by a mouse drag and
// by a two-finger pinch through the page's gesture area, each until the
// window is drawn again, beside the same gesture with no curve shown.

#include "figures.h"

#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartcurverecords.h"
#include "tavrik/chart/charttimewindow.h"

#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QValueAxis>
#include <QJSValue>
#include <functional>
#include <QtTest/qtestmouse.h>
#include <QtTest/qtesttouch.h>

namespace {

constexpr int changes = 20;
// Rounds of the gesture, with curves and without in turns: enough that a
// slow spell of the machine weighs little on a median.
constexpr int rounds = 8;
constexpr int stepPx = 4;

struct Change
{
    double cpuMs = 0;   // GUI-thread CPU time from the input to the quiet window
    double rangeMs = 0; // of which the time axis' range update
    int frames = 0;     // frames shown until the window was quiet
    double renderMs = 0; // of which the scene graph's render of the window
};

struct Run
{
    std::vector<Change> changes;
    std::vector<std::pair<double, double>> windows; // the axis after each change

    Run& operator+=(const Run& other)
    {
        changes.insert(changes.end(), other.changes.begin(), other.changes.end());
        windows.insert(windows.end(), other.windows.begin(), other.windows.end());
        return *this;
    }
};

class WindowRun
{
public:
    WindowRun(QQuickWindow* window, const ChartWindowProbe& probe)
        : m_window(window)
        , m_probe(probe)
        , m_axis(window->findChild<ChartTimeWindow*>()->timeAxis())
    {
        // The last range change of a window: the Part's way makes two.
        QObject::connect(m_axis, &QValueAxis::rangeChanged, &m_context, [this] {
            if (m_rangeStart >= 0)
                m_rangeEnd = m_probe.cpuNs();
        });
        QObject::connect(window, &QQuickWindow::frameSwapped, &m_context, [this] { ++m_frames; });
        // The software renderer draws on this thread, where the probe's clock runs.
        QObject::connect(
            window, &QQuickWindow::beforeRendering, &m_context, [this] { m_renderStart = m_probe.cpuNs(); },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::afterRendering, &m_context,
            [this] { m_renderNs += m_probe.cpuNs() - m_renderStart; }, Qt::DirectConnection);
    }

    QValueAxis* axis() const { return m_axis; }

    // Runs `input` and waits until the window is quiet again.
    Change measure(const std::function<void()>& input)
    {
        m_rangeEnd = -1;
        m_frames = 0;
        m_renderNs = 0;
        const std::int64_t start = m_rangeStart = m_probe.cpuNs();
        input();
        m_probe.settle(m_window, 50);
        const std::int64_t end = m_probe.cpuNs();
        m_rangeStart = -1;
        return {double(end - start) / 1e6, m_rangeEnd >= 0 ? double(m_rangeEnd - start) / 1e6 : 0.0, m_frames,
                double(m_renderNs) / 1e6};
    }

    void record(Run& run, const Change& change)
    {
        run.changes.push_back(change);
        run.windows.emplace_back(m_axis->min(), m_axis->max());
    }

private:
    QQuickWindow* m_window;
    const ChartWindowProbe& m_probe;
    QValueAxis* m_axis;
    QObject m_context;
    std::int64_t m_rangeStart = -1;
    std::int64_t m_rangeEnd = -1;
    int m_frames = 0;
    std::int64_t m_renderStart = 0;
    std::int64_t m_renderNs = 0;
};

// Starts every run from the same window in the middle of the hour.
void middleWindow(QQuickWindow* window, const ChartWindowProbe& probe)
{
    const double middle = window->findChild<ChartCurveRecords*>()->lastX() / 2;
    Chart::instance()->setShownSecs(60);
    window->findChild<ChartTimeWindow*>()->setWindow(middle - 30, middle + 30);
    probe.settle(window, 100);
}

Run drag(QQuickWindow* window, const ChartWindowProbe& probe, QPoint centre)
{
    WindowRun runner(window, probe);
    Run run;
    middleWindow(window, probe);
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    QTest::mouseMove(window, centre + QPoint(1, 0));
    // To the right: earlier times, so the drag never meets the chart's end.
    for (int i = 1; i <= changes; ++i) {
        const QPoint to = centre + QPoint(i * stepPx, 0);
        runner.record(run, runner.measure([&] { QTest::mouseMove(window, to); }));
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre + QPoint(changes * stepPx, 0));
    probe.settle(window, 100);
    return run;
}

Run pinch(QQuickWindow* window, const ChartWindowProbe& probe, QPoint centre, QPointingDevice* touchScreen)
{
    WindowRun runner(window, probe);
    Run run;
    // One finger first: the first update with two is then ignored, as
    // after any drag.
    QTest::touchEvent(window, touchScreen).press(0, centre);
    QTest::touchEvent(window, touchScreen).move(0, centre + QPoint(1, 0));
    QTest::touchEvent(window, touchScreen).release(0, centre + QPoint(1, 0));
    middleWindow(window, probe);
    const QPoint left = centre - QPoint(150, 0);
    const QPoint right = centre + QPoint(150, 0);
    QTest::touchEvent(window, touchScreen).press(0, left).press(1, right);
    QTest::touchEvent(window, touchScreen).move(0, left - QPoint(1, 0)).move(1, right + QPoint(1, 0));
    probe.settle(window, 50);
    // Apart: zoomed in step by step.
    for (int i = 1; i <= changes; ++i) {
        const QPoint step(1 + i * stepPx, 0);
        runner.record(run, runner.measure([&] {
            QTest::touchEvent(window, touchScreen).move(0, left - step).move(1, right + step);
        }));
    }
    const QPoint last(1 + changes * stepPx, 0);
    QTest::touchEvent(window, touchScreen).release(0, left - last).release(1, right + last);
    probe.settle(window, 100);
    return run;
}

// One figure of every change of a run.
std::vector<double> each(const Run& run, double Change::*figure)
{
    std::vector<double> ms;
    for (const Change& change : run.changes)
        ms.push_back(change.*figure);
    return ms;
}

double meanFrames(const Run& run)
{
    double frames = 0;
    for (const Change& change : run.changes)
        frames += change.frames;
    return run.changes.empty() ? 0 : frames / double(run.changes.size());
}

} // namespace

std::vector<Figure> measureChartWindow(QQuickWindow* window, const ChartWindowProbe& probe, const QString& label,
                                       const std::function<void(bool values, bool others)>& show, bool pinchAndSplits)
{
    auto* area = window->findChild<QQuickItem*>(QStringLiteral("chartGestures"));
    if (!area || !window->findChild<ChartTimeWindow*>())
        return {};
    const QPoint centre = area->mapToScene({area->width() / 2, area->height() / 2}).toPoint();
    QPointingDevice* touchScreen = QTest::createTouchDevice();

    std::vector<Figure> figures;
    const auto report = [&](const QString& gesture, const Run& shown, const Run& none) {
        if (shown.windows != none.windows || shown.windows.size() != std::size_t(rounds * changes)) {
            qCritical("%s: the windows compared differ", qPrintable(gesture));
            return;
        }
        // A figure's median with curves, beside its median without.
        const auto medians = [&](const QString& what, double Change::*figure) {
            figures.push_back({QStringLiteral("%1 %2, %3, median").arg(label, gesture, what),
                               median(each(shown, figure)), median(each(none, figure)), QStringLiteral("ms")});
        };
        medians(QStringLiteral("window change until drawn"), &Change::cpuMs);
        figures.push_back({QStringLiteral("%1 %2, window change until drawn, max").arg(label, gesture),
                           quantile(each(shown, &Change::cpuMs), 1), quantile(each(none, &Change::cpuMs), 1),
                           QStringLiteral("ms")});
        medians(QStringLiteral("range update of the time axis"), &Change::rangeMs);
        // Where the curves draw, with the rest of the window.
        medians(QStringLiteral("scene graph render of the window"), &Change::renderMs);
        // A change the chart view shows a frame after the curves costs two.
        figures.push_back({QStringLiteral("%1 %2, frames per window change, mean").arg(label, gesture),
                           meanFrames(shown), meanFrames(none), QStringLiteral("frames")});
    };
    // Each gesture with every curve shown, beside the same with none, in
    // turns, so that a busy machine weighs on both alike; each side goes
    // first in every other round, so that neither always follows the other.
    const auto measure = [&](const QString& gesture, const std::function<Run()>& run) {
        Run shown;
        Run none;
        const auto side = [&](bool curves) {
            show(curves, curves);
            (curves ? shown : none) += run();
        };
        for (int round = 0; round < rounds; ++round) {
            const bool shownFirst = round % 2 == 0;
            side(shownFirst);
            side(!shownFirst);
        }
        show(true, true);
        report(gesture, shown, none);
    };
    measure(QStringLiteral("drag"), [&] { return drag(window, probe, centre); });
    if (pinchAndSplits)
        measure(QStringLiteral("pinch"), [&] { return pinch(window, probe, centre, touchScreen); });
    if (!pinchAndSplits)
        return figures;

    // Where a drag's time goes: without antialiasing, with the value curves
    // alone, with the actuator and step curves alone.
    QObject* chart = window->findChild<QObject*>(QStringLiteral("chart"));
    const auto split = [&](const QString& what) {
        const Run run = drag(window, probe, centre);
        figures.push_back({QStringLiteral("%1 drag, %2: range update").arg(label, what),
                           median(each(run, &Change::rangeMs)), 0, QStringLiteral("ms")});
        figures.push_back({QStringLiteral("%1 drag, %2: until drawn").arg(label, what),
                           median(each(run, &Change::cpuMs)), 0, QStringLiteral("ms")});
    };
    chart->setProperty("antialiasing", false);
    split(QStringLiteral("no antialiasing"));
    chart->setProperty("antialiasing", true);
    show(true, false);
    split(QStringLiteral("value curves alone"));
    show(false, true);
    split(QStringLiteral("actuators and steps alone"));
    show(true, true);
    return figures;
}
