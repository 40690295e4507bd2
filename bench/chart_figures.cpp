// The chart page under load, in a probe process of its own: a stored chart of
// 100 000 points per value curve, a live recording at one hour and a stored
// one-hour chart, each beside its floor: the same frames with no curve shown.

#include "figures.h"

#include "app/hostconnections.h"
#include "app/startup.h"
#include "core/log.h"
#include "host/interpr_worker.h"
#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartcurverecords.h"
#include "tavrik/gui/gui.h"

#include <pybind11/embed.h>

#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QFileInfo>
#include <QJSValue>
#include <QJSValueIterator>
#include <QLineSeries>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace py = pybind11;

namespace {

constexpr int hourTicks = 14400;     // 0.25 s each
constexpr int largePoints = 100'000; // per value curve, in a stored chart
constexpr int stretchTicks = 10;     // a stretch at the real pace
constexpr int stretches = 12;        // the last 30 s: with no curve shown and with all, in turns
constexpr int pacedTicks = stretchTicks * stretches;
constexpr int actuatorChanges = 100; // per actuator, in a stored chart
constexpr int storedSteps = 20;
constexpr double tickSecs = 0.25;

std::int64_t threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void printFigure(const QString& figure, double value, double floor, const QString& unit)
{
    std::printf("BENCH figure %s|%.6g|%.6g|%s\n", qPrintable(figure), value, floor, qPrintable(unit));
    std::fflush(stdout);
}

// Calls the benchmark controller on the interpreter's thread; this thread's
// events go on meanwhile.
template <typename... Args>
void callController(const char* function, Args... args)
{
    QEventLoop loop;
    QMetaObject::invokeMethod(
        _pyWorker,
        [&loop, function, args...] {
            {
                py::gil_scoped_acquire gil;
                try {
                    py::module_::import("controller").attr(function)(args...);
                } catch (const std::exception& error) {
                    qCritical("The benchmark controller failed: %s", error.what());
                }
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
}

// Runs the event loop until the window has shown no new frame for `quietMs`;
// returns the time of its last frame (or of the call, without frames).
std::int64_t settle(QQuickWindow* window, int quietMs = 200)
{
    std::int64_t last = monotonicNs();
    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(quietMs);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto frames = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        last = monotonicNs();
        quiet.start();
    });
    window->update();
    quiet.start();
    loop.exec();
    QObject::disconnect(frames);
    return last;
}

const char* const pageWindow = R"(
import QtQuick
import QtQuick.Controls
import tavrik.chart
ApplicationWindow {
    width: 800; height: 1280; visible: true
    ChartsOverview { anchors.fill: parent }
}
)";

std::unique_ptr<QQuickWindow> createWindow(QQmlEngine& engine, const char* document)
{
    QQmlComponent component(&engine);
    component.setData(document, QUrl(QStringLiteral("qrc:/bench/chart.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        qCritical("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window)
        return nullptr;
    object.release();
    return std::unique_ptr<QQuickWindow>(window);
}

template <typename T>
T* jsPart(QObject* owner, const char* map, const QString& name)
{
    const QJSValue parts = owner->property(map).value<QJSValue>();
    return qobject_cast<T*>(parts.property(name).toQObject());
}

QStringList numbered(const QString& word, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("%1 %2").arg(word).arg(i);
    return names;
}

struct LiveFigures
{
    std::vector<double> tickMs;      // GUI-thread CPU time from one paced tick's arrival to the next
    std::vector<double> costliestMs; // of each tick, its costliest frame's GUI-thread CPU time
    int late = 0;                    // ticks not drawn by the frame after their arrival

    LiveFigures& operator+=(const LiveFigures& other)
    {
        tickMs.insert(tickMs.end(), other.tickMs.begin(), other.tickMs.end());
        costliestMs.insert(costliestMs.end(), other.costliestMs.begin(), other.costliestMs.end());
        late += other.late;
        return *this;
    }
};

// Records the paced ticks first .. last - 1; `drawnUpTo` gives the x the
// pressure curve is drawn to.
LiveFigures recordPaced(QQuickWindow* window, const std::function<double()>& drawnUpTo, int first, int last)
{
    LiveFigures figures;
    const double fromX = first * tickSecs;
    QObject context;
    std::int64_t tickStart = -1;
    std::int64_t frameStart = threadCpuNs();
    double costliest = 0;
    double waitingFor = -1;
    QObject::connect(Chart::instance()->p(), &ChartLine::pointAdded, &context, [&](QPointF p) {
        if (p.x() < fromX)
            return;
        const std::int64_t now = threadCpuNs();
        if (tickStart >= 0) {
            figures.tickMs.push_back(double(now - tickStart) / 1e6);
            figures.costliestMs.push_back(costliest);
        }
        tickStart = now;
        costliest = 0;
        waitingFor = p.x();
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, &context, [&] {
        const std::int64_t now = threadCpuNs();
        costliest = std::max(costliest, double(now - frameStart) / 1e6);
        frameStart = now;
        if (waitingFor >= 0) {
            if (drawnUpTo() < waitingFor)
                ++figures.late;
            waitingFor = -1;
        }
    });
    callController("record", first, last, true);
    settle(window);
    return figures;
}

// GUI-thread CPU time of one tick at one hour drawn by the page, split into
// the records' frame (curve buffers and time window) and what follows until
// the screen settles (the chart's scene painted into its image, the frame).
struct TickCost
{
    double drawMs = 0;
    double renderMs = 0;
};

TickCost tickCost(QQuickWindow* window, ChartCurveRecords* records, int ticks = 8)
{
    std::vector<double> draw;
    std::vector<double> render;
    for (int i = 0; i < ticks; ++i) {
        const double x = records->lastX() + tickSecs;
        const std::int64_t start = threadCpuNs();
        Chart::instance()->p()->addPoint({x, 1.0 + 0.01 * i});
        Chart::instance()->lw()->addPoint({x, 20.0 + 0.1 * i});
        records->flush();
        const std::int64_t drawn = threadCpuNs();
        settle(window, 100);
        const std::int64_t shown = threadCpuNs();
        draw.push_back(double(drawn - start) / 1e6);
        render.push_back(double(shown - drawn) / 1e6);
    }
    return {median(draw), median(render)};
}

double maximum(const std::vector<double>& samples)
{
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

// Which of the page's curves are shown. Their series are hidden directly,
// not through the option groups, whose axes would go with them: the plot
// keeps its size, so the same gestures give the same windows.
class Curves
{
public:
    explicit Curves(QQuickWindow* window) : m_window(window)
    {
        const QJSValue all = window->findChild<QObject*>(QStringLiteral("chartView"))->property("series").value<QJSValue>();
        QJSValueIterator it(all);
        while (it.next()) {
            auto* series = qobject_cast<QLineSeries*>(it.value().toQObject());
            (it.name() == QLatin1String("lineP") || it.name() == QLatin1String("lineLw") ? m_values : m_others)
                .append(series);
        }
    }

    void show(bool values, bool others)
    {
        for (QLineSeries* series : m_values)
            series->setVisible(values);
        for (QLineSeries* series : m_others)
            series->setVisible(others);
        settle(m_window, 100);
    }

private:
    QQuickWindow* m_window;
    QList<QLineSeries*> m_values;
    QList<QLineSeries*> m_others;
};

// Loads the stored chart prepared in the controller and waits until the
// page shows it; the time from the request to the last frame.
double loadUntilShown(QQuickWindow* window, ChartCurveRecords* records, QLineSeries* pressure, int valuePoints)
{
    bool complete = false;
    const auto drawnWhole = [&] { return records->curvePoints(pressure).size() == valuePoints; };
    QObject context;
    QObject::connect(records, &ChartCurveRecords::drawn, &context, [&] { complete = complete || drawnWhole(); });
    const std::int64_t start = monotonicNs();
    callController("load_stored");
    QEventLoop loop;
    QObject::connect(records, &ChartCurveRecords::drawn, &loop, [&] {
        if (complete)
            loop.quit();
    });
    if (!complete)
        loop.exec();
    return double(settle(window) - start) / 1e6;
}

} // namespace

int runChartProbe(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PYTHONPATH", LAVORIX_BENCH_CHART_CONTROLLER_DIR);
    QApplication app(argc, argv);
    startup::setApplicationIdentity();
    const std::unique_ptr<Bridge> bridge = startController();
    if (!bridge)
        return 1;
    Chart::instance()->setStepNames(numbered(QStringLiteral("Schritt"), 20));
    Chart::instance()->setActuatorNames(numbered(QStringLiteral("Ventil"), 12));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(":/"));

    auto pageWindow = createWindow(engine, ::pageWindow);
    if (!pageWindow)
        return 1;
    QObject* chartView = pageWindow->findChild<QObject*>(QStringLiteral("chartView"));
    auto* pressure = jsPart<QLineSeries>(chartView, "series", QStringLiteral("lineP"));
    auto* records = pageWindow->findChild<ChartCurveRecords*>();
    for (const char* group : {"optsValves", "optsSteps"})
        pageWindow->findChild<QObject*>(QLatin1String(group))->setProperty("showLine", true);
    Curves curves(pageWindow.get());
    curves.show(true, true);
    const ChartWindowProbe windowProbe{threadCpuNs, [](QQuickWindow* window, int quietMs) { settle(window, quietMs); }};

    // A stored chart of 100 000 points per value curve: loaded until shown,
    // the memory it takes, dragged.
    {
        const double scale = double(largePoints) / hourTicks;
        callController("prepare_stored", largePoints, int(std::lround(actuatorChanges * scale)),
                       int(std::lround(storedSteps * scale)));
        settle(pageWindow.get());
        const long before = residentKiB();
        const double ms = loadUntilShown(pageWindow.get(), records, pressure, largePoints);
        const long after = residentKiB();
        qint64 pointBytes = 0;
        for (const ChartLine* line : Chart::instance()->lines())
            pointBytes += line->data().size() * qint64(sizeof(QPointF));
        printFigure(QStringLiteral("chart 100 000 points per value curve, loaded until shown"), ms, 0,
                    QStringLiteral("ms"));
        printFigure(QStringLiteral("chart 100 000 points per value curve, resident memory it adds"),
                    double(after - before) / 1024, double(pointBytes) / (1024 * 1024),
                    QStringLiteral("MiB (floor: its points)"));
        for (const Figure& figure : measureChartWindow(pageWindow.get(), windowProbe, QStringLiteral("chart 100 000 points"),
                                                       [&](bool values, bool others) { curves.show(values, others); }, false))
            printFigure(figure.figure, figure.value, figure.floor, figure.unit);
        callController("clear");
        settle(pageWindow.get());
    }

    // A recording flat out up to the paced stretches before the hour, then
    // at the real pace.
    {
        const int firstPaced = hourTicks - pacedTicks;
        const std::int64_t start = monotonicNs();
        callController("record", 0, firstPaced, false);
        const double ms = double(settle(pageWindow.get()) - start) / 1e6;
        printFigure(QStringLiteral("chart live fill flat out to %1 s, until drawn").arg(firstPaced * tickSecs), ms, 0,
                    QStringLiteral("ms"));
    }
    const auto drawnUpTo = [records] { return records->lastX(); };
    // In stretches, floor and all curves in turns, each going first in
    // every other pair, so that a slow spell of the machine weighs on both.
    LiveFigures floorLive;
    LiveFigures live;
    for (int stretch = 0; stretch < stretches; ++stretch) {
        const bool all = (stretch % 4 == 1 || stretch % 4 == 2);
        curves.show(all, all);
        const int first = hourTicks - pacedTicks + stretch * stretchTicks;
        (all ? live : floorLive) += recordPaced(pageWindow.get(), drawnUpTo, first, first + stretchTicks);
    }
    curves.show(true, true);
    printFigure(QStringLiteral("chart live tick at one hour, GUI time of its costliest frame, median"),
                median(live.costliestMs), median(floorLive.costliestMs), QStringLiteral("ms"));
    printFigure(QStringLiteral("chart live tick at one hour, GUI time of its costliest frame, max"),
                maximum(live.costliestMs), maximum(floorLive.costliestMs), QStringLiteral("ms"));
    printFigure(QStringLiteral("chart live tick at one hour, GUI time per tick, median"), median(live.tickMs),
                median(floorLive.tickMs), QStringLiteral("ms"));
    printFigure(QStringLiteral("chart live ticks undrawn after the next frame"), live.late, floorLive.late,
                QStringLiteral("ticks"));

    // Where a tick's time goes: the page's frame, then the chart's painting;
    // with no curve shown, without antialiasing, with the value curves
    // alone, with the actuator and step curves alone.
    {
        QObject* chart = pageWindow->findChild<QObject*>(QStringLiteral("chart"));
        const auto report = [](const QString& what, const TickCost& cost) {
            printFigure(QStringLiteral("chart live tick, %1: series and window").arg(what), cost.drawMs, 0,
                        QStringLiteral("ms"));
            printFigure(QStringLiteral("chart live tick, %1: chart painting").arg(what), cost.renderMs, 0,
                        QStringLiteral("ms"));
        };
        report(QStringLiteral("all curves"), tickCost(pageWindow.get(), records));
        curves.show(false, false);
        report(QStringLiteral("no curve shown"), tickCost(pageWindow.get(), records));
        curves.show(true, true);
        chart->setProperty("antialiasing", false);
        settle(pageWindow.get(), 100);
        report(QStringLiteral("no antialiasing"), tickCost(pageWindow.get(), records));
        chart->setProperty("antialiasing", true);
        curves.show(true, false);
        report(QStringLiteral("value curves alone"), tickCost(pageWindow.get(), records));
        curves.show(false, true);
        report(QStringLiteral("actuators and steps alone"), tickCost(pageWindow.get(), records));
        curves.show(true, true);
    }

    // Loading a stored hour: every curve as a whole list.
    callController("clear");
    settle(pageWindow.get());
    callController("prepare_stored", hourTicks, actuatorChanges, storedSteps);
    printFigure(QStringLiteral("chart load, one hour as whole lists, until shown"),
                loadUntilShown(pageWindow.get(), records, pressure, hourTicks), 0, QStringLiteral("ms"));

    // The time window moved and zoomed on the loaded hour.
    for (const Figure& figure : measureChartWindow(pageWindow.get(), windowProbe, QStringLiteral("chart"),
                                                   [&](bool values, bool others) { curves.show(values, others); }, true))
        printFigure(figure.figure, figure.value, figure.floor, figure.unit);

    startup::attachInterpreterHost(nullptr);
    std::fflush(stdout);
    _exit(0);
}

std::vector<Figure> measureCharts(const QString& program)
{
    const BenchProcess probe =
        runBenchProcess(program, {{QStringLiteral("LAVORIX_BENCH_PROBE"), QStringLiteral("chart")}},
                        QFileInfo(program).dir().filePath(QStringLiteral("bench-chart.log")), 600'000);
    return probe.finished && probe.exitCode == 0 ? printedFigures(probe.output) : std::vector<Figure>{};
}
