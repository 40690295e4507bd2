// The chart page under load, in a probe process of its own: a live recording
// at one hour and the loading of a stored one-hour chart, each beside the
// point-by-point drawing (tests/support/pointbypoint.h) on an equal chart.

#include "figures.h"

#include "core/log.h"
#include "hostconnections.h"
#include "py/interpr_worker.h"
#include "startup.h"
#include "support/pointbypoint.h"
#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartpainter.h"
#include "tavrik/gui/gui.h"

#include <pybind11/embed.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJSValue>
#include <QLineSeries>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>

#include <array>
#include <cmath>
#include <map>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace py = pybind11;

namespace {

constexpr int hourTicks = 14400;     // 0.25 s each
constexpr int pacedTicks = 40;       // the last 10 s at the real pace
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

// A chart like the page's, drawn the slow way: each point one series
// operation, the time window in two range changes per value point.
const char* const floorChart = R"(
import QtQuick
import QtQuick.Controls
import QtCharts
ApplicationWindow {
    width: 800; height: 1280; visible: true
    readonly property var axes: ({ axisTime, axisValves, axisSteps, axisP, axisLw })
    readonly property var series: [lineCo2, lineHeiss, lineKalt, lineKanal, lineKreis, lineLIn, lineLOut, lineLuft,
                                   lineLw, lineP, linePumpe, lineSIn, lineSOut, lineSteam, lineStep]
    ChartView {
        anchors.fill: parent; antialiasing: true; legend.visible: false; backgroundColor: "transparent"
        ValueAxis { id: axisTime; min: 0; max: 60 }
        CategoryAxis { id: axisValves; min: 0; labelsPosition: CategoryAxis.AxisLabelsPositionOnValue }
        CategoryAxis { id: axisSteps; min: 0; labelsPosition: CategoryAxis.AxisLabelsPositionOnValue }
        ValueAxis { id: axisP }
        ValueAxis { id: axisLw }
        LineSeries { id: lineP; axisX: axisTime; axisY: axisP }
        LineSeries { id: lineLw; axisX: axisTime; axisY: axisLw }
        LineSeries { id: lineStep; axisX: axisTime; axisYRight: axisSteps }
        LineSeries { id: lineLIn; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineSIn; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineKalt; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineHeiss; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineKreis; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineSOut; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineLOut; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineLuft; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineCo2; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineKanal; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: linePumpe; axisX: axisTime; axisYRight: axisValves }
        LineSeries { id: lineSteam; axisX: axisTime; axisYRight: axisValves }
    }
}
)";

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

// The floor chart: its series in curve order, the page's drawing rules done
// one series operation at a time.
struct FloorChart
{
    explicit FloorChart(QQuickWindow* window) : window(window)
    {
        const QJSValue list = window->property("series").value<QJSValue>();
        for (int i = 0; i < Chart::lineCount; ++i)
            series.push_back(qobject_cast<QLineSeries*>(list.property(i).toQObject()));
        time = jsPart<QValueAxis>(window, "axes", QStringLiteral("axisTime"));
        valueAxes = {{Chart::LineP - 1, jsPart<QValueAxis>(window, "axes", QStringLiteral("axisP"))},
                     {Chart::LineLw - 1, jsPart<QValueAxis>(window, "axes", QStringLiteral("axisLw"))}};
        ChartPainter::setCategoriesLabels(jsPart<QCategoryAxis>(window, "axes", QStringLiteral("axisSteps")),
                                          numbered(QStringLiteral("Schritt"), 20), true);
        ChartPainter::setCategoriesLabels(jsPart<QCategoryAxis>(window, "axes", QStringLiteral("axisValves")),
                                          numbered(QStringLiteral("Ventil"), 12), false);
        curves.resize(Chart::lineCount);
    }

    static bool isValue(int curve) { return curve == Chart::LineP - 1 || curve == Chart::LineLw - 1; }
    static bool isStep(int curve) { return curve == Chart::LineStep - 1; }

    void followUp(double xLast)
    {
        const double xMin = std::max(0.0, xLast - Chart::instance()->shownSecs());
        Chart::instance()->setPrevXMin(xMin);
        Chart::instance()->setPrevXMax(xLast);
        time->setMin(xMin);
        time->setMax(xLast);
    }

    void raiseValueAxis(int curve, double before)
    {
        if (curves[curve].maxY != before)
            valueAxes.at(curve)->setMax(curves[curve].maxY);
    }

    // One point, as its pointAdded handler draws it.
    void point(int curve, const QPointF& p)
    {
        using namespace pointbypoint;
        QLineSeries& s = *series[curve];
        if (isValue(curve)) {
            const double before = curves[curve].maxY;
            valuePoint(s, curves[curve], p);
            raiseValueAxis(curve, before);
            followUp(p.x());
        } else if (isStep(curve)) {
            stepPoint(s, curves[curve], p, minOpenEndX);
        } else {
            actuatorPoint(s, curves[curve], p, minOpenEndX);
        }
    }

    // A whole list, as its dataChanged handler draws it.
    void wholeList(int curve, const QList<QPointF>& points)
    {
        using namespace pointbypoint;
        QLineSeries& s = *series[curve];
        if (isValue(curve)) {
            curves[curve].maxY = 0.5;
            valueAxes.at(curve)->setMax(0.5);
            s.clear();
            for (const QPointF& p : points) {
                const double before = curves[curve].maxY;
                valuePoint(s, curves[curve], p);
                raiseValueAxis(curve, before);
            }
            followUp(points.isEmpty() ? 1.0 : points.last().x());
        } else if (isStep(curve)) {
            stepList(s, curves[curve], points);
        } else {
            actuatorList(s, curves[curve], points);
        }
    }

    // The same drawing built aside and handed over in one replace per series.
    void prefill(const std::array<ChartLine*, Chart::lineCount>& lines)
    {
        using namespace pointbypoint;
        for (int curve = 0; curve < Chart::lineCount; ++curve) {
            PointList built;
            for (const QPointF& p : lines[curve]->data()) {
                if (isValue(curve))
                    valuePoint(built, curves[curve], p);
                else if (isStep(curve))
                    stepPoint(built, curves[curve], p, minOpenEndX);
                else
                    actuatorPoint(built, curves[curve], p, minOpenEndX);
            }
            series[curve]->replace(built.points);
            if (isValue(curve))
                valueAxes.at(curve)->setMax(curves[curve].maxY);
        }
        const QList<QPointF> pressure = lines[Chart::LineP - 1]->data();
        followUp(pressure.isEmpty() ? 1.0 : pressure.last().x());
    }

    void clear()
    {
        for (QLineSeries* s : series)
            s->clear();
        curves.assign(Chart::lineCount, {});
    }

    QQuickWindow* window;
    std::vector<QLineSeries*> series;
    std::vector<pointbypoint::Curve> curves;
    QValueAxis* time = nullptr;
    std::map<int, QValueAxis*> valueAxes;
};

struct LiveFigures
{
    std::vector<double> tickMs;      // GUI-thread CPU time from one paced tick's arrival to the next
    std::vector<double> costliestMs; // of each tick, its costliest frame's GUI-thread CPU time
    int late = 0;                    // ticks not drawn by the frame after their arrival
};

// Records the paced ticks; `drawnUpTo` gives the x the pressure series shows.
LiveFigures recordPaced(QQuickWindow* window, const std::function<double()>& drawnUpTo)
{
    LiveFigures figures;
    const double fromX = (hourTicks - pacedTicks) * tickSecs;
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
    callController("record", hourTicks - pacedTicks, hourTicks, true);
    settle(window);
    return figures;
}

// GUI-thread CPU time of one tick at one hour drawn by the page, split into
// the painter's frame (series lists and time window) and what follows until
// the screen settles (the chart's scene painted into its image, the frame).
struct TickCost
{
    double drawMs = 0;
    double renderMs = 0;
};

TickCost tickCost(QQuickWindow* window, ChartPainter* painter, int ticks = 8)
{
    std::vector<double> draw;
    std::vector<double> render;
    for (int i = 0; i < ticks; ++i) {
        const QList<QPointF> last = Chart::instance()->p()->pointsFrom(Chart::instance()->p()->data().size() - 1).points;
        const double x = last.isEmpty() ? 0 : last.first().x() + tickSecs;
        const std::int64_t start = threadCpuNs();
        Chart::instance()->p()->addPoint({x, 1.0 + 0.01 * i});
        Chart::instance()->lw()->addPoint({x, 20.0 + 0.1 * i});
        painter->flush();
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

    // The floor: point by point on a chart of the same size and curves.
    auto floorWindow = createWindow(engine, floorChart);
    if (!floorWindow)
        return 1;
    FloorChart floor(floorWindow.get());
    for (int curve = 0; curve < Chart::lineCount; ++curve)
        Chart::instance()->lines()[curve]->registerQmlLine(floor.series[curve], nullptr);
    settle(floorWindow.get());

    // Loading point by point grows with the square of the points: measured
    // where it ends, and carried on to an hour.
    double floorLoadMs = 0;
    for (int points : {600, 1200, 2400}) {
        const int changes = std::max(2, int(std::lround(double(actuatorChanges) * points / hourTicks)));
        const int steps = std::max(2, int(std::lround(double(storedSteps) * points / hourTicks)));
        callController("prepare_stored", points, changes, steps);
        callController("load_stored");
        const auto& lines = Chart::instance()->lines();
        const std::int64_t start = monotonicNs();
        for (int curve = 0; curve < Chart::lineCount; ++curve)
            floor.wholeList(curve, lines[curve]->data());
        const double ms = double(settle(floorWindow.get()) - start) / 1e6;
        printFigure(QStringLiteral("chart load point by point, %1 points").arg(points), ms, 0, QStringLiteral("ms"));
        floorLoadMs = ms * std::pow(double(hourTicks) / points, 2);
        callController("clear");
        floor.clear();
    }

    // The live floor: an hour drawn aside, then the paced ticks point by point.
    callController("record", 0, hourTicks - pacedTicks, false);
    floor.prefill(Chart::instance()->lines());
    settle(floorWindow.get());
    std::vector<QMetaObject::Connection> floorLive;
    for (int curve = 0; curve < Chart::lineCount; ++curve)
        floorLive.push_back(QObject::connect(Chart::instance()->lines()[curve], &ChartLine::pointAdded,
                                             floorWindow.get(), [&floor, curve](QPointF p) { floor.point(curve, p); }));
    QLineSeries* floorPressure = floor.series[Chart::LineP - 1];
    const LiveFigures floorLive1 = recordPaced(floorWindow.get(), [floorPressure] {
        return floorPressure->count() ? floorPressure->at(floorPressure->count() - 1).x() : 0.0;
    });
    for (const auto& connection : floorLive)
        QObject::disconnect(connection);
    floorWindow.reset();
    callController("clear");

    // The page.
    auto pageWindow = createWindow(engine, ::pageWindow);
    if (!pageWindow)
        return 1;
    for (const char* group : {"optsValves", "optsSteps"})
        pageWindow->findChild<QObject*>(QLatin1String(group))->setProperty("showLine", true);
    QObject* chartView = pageWindow->findChild<QObject*>(QStringLiteral("chartView"));
    auto* pressure = jsPart<QLineSeries>(chartView, "series", QStringLiteral("lineP"));
    auto* painter = pageWindow->findChild<ChartPainter*>();
    settle(pageWindow.get());

    // Flat out up to the paced end, then at the real pace.
    {
        const std::int64_t start = monotonicNs();
        callController("record", 0, hourTicks - pacedTicks, false);
        const double ms = double(settle(pageWindow.get()) - start) / 1e6;
        printFigure(QStringLiteral("chart live fill flat out to %1 s, until drawn").arg((hourTicks - pacedTicks) * tickSecs),
                    ms, 0, QStringLiteral("ms"));
    }
    const LiveFigures live = recordPaced(pageWindow.get(), [pressure] {
        return pressure->count() ? pressure->at(pressure->count() - 1).x() : 0.0;
    });
    printFigure(QStringLiteral("chart live tick at one hour, GUI time of its costliest frame, median"),
                median(live.costliestMs), median(floorLive1.costliestMs), QStringLiteral("ms"));
    printFigure(QStringLiteral("chart live tick at one hour, GUI time of its costliest frame, max"),
                maximum(live.costliestMs), maximum(floorLive1.costliestMs), QStringLiteral("ms"));
    printFigure(QStringLiteral("chart live tick at one hour, GUI time per tick, median"), median(live.tickMs),
                median(floorLive1.tickMs), QStringLiteral("ms"));
    printFigure(QStringLiteral("chart live ticks undrawn after the next frame"), live.late, floorLive1.late,
                QStringLiteral("ticks"));

    // Where a tick's time goes: the page's frame, then the chart's painting;
    // without antialiasing; with the value curves alone; with the actuator
    // and step curves alone.
    {
        QObject* chart = pageWindow->findChild<QObject*>(QStringLiteral("chart"));
        QObject* groups[] = {pageWindow->findChild<QObject*>(QStringLiteral("optsP")),
                             pageWindow->findChild<QObject*>(QStringLiteral("optsLw")),
                             pageWindow->findChild<QObject*>(QStringLiteral("optsValves")),
                             pageWindow->findChild<QObject*>(QStringLiteral("optsSteps"))};
        const auto show = [&](bool values, bool others) {
            groups[0]->setProperty("showLine", values);
            groups[1]->setProperty("showLine", values);
            groups[2]->setProperty("showLine", others);
            groups[3]->setProperty("showLine", others);
            settle(pageWindow.get(), 100);
        };
        const auto report = [](const QString& what, const TickCost& cost) {
            printFigure(QStringLiteral("chart live tick, %1: series and window").arg(what), cost.drawMs, 0,
                        QStringLiteral("ms"));
            printFigure(QStringLiteral("chart live tick, %1: chart painting").arg(what), cost.renderMs, 0,
                        QStringLiteral("ms"));
        };
        report(QStringLiteral("all curves"), tickCost(pageWindow.get(), painter));
        {
            // One recomputation of a series' geometry, and the range change that recomputes them all.
            auto* time = jsPart<QValueAxis>(chartView, "axes", QStringLiteral("axisTime"));
            const std::int64_t start = threadCpuNs();
            time->setRange(time->min() + tickSecs, time->max() + tickSecs);
            const std::int64_t moved = threadCpuNs();
            QList<QPointF> points = pressure->points();
            points.append({points.last().x() + tickSecs, 1.0});
            pressure->replace(points);
            const std::int64_t replaced = threadCpuNs();
            settle(pageWindow.get(), 100);
            printFigure(QStringLiteral("chart at one hour, time window moved alone"), double(moved - start) / 1e6, 0,
                        QStringLiteral("ms"));
            printFigure(QStringLiteral("chart at one hour, one value curve replaced alone"),
                        double(replaced - moved) / 1e6, 0, QStringLiteral("ms"));
        }
        chart->setProperty("antialiasing", false);
        settle(pageWindow.get(), 100);
        report(QStringLiteral("no antialiasing"), tickCost(pageWindow.get(), painter));
        chart->setProperty("antialiasing", true);
        show(true, false);
        report(QStringLiteral("value curves alone"), tickCost(pageWindow.get(), painter));
        show(false, true);
        report(QStringLiteral("actuators and steps alone"), tickCost(pageWindow.get(), painter));
        show(true, true);
    }

    // Loading a stored hour: every curve as a whole list.
    callController("clear");
    settle(pageWindow.get());
    callController("prepare_stored", hourTicks, actuatorChanges, storedSteps);
    double loadMs = 0;
    {
        bool complete = false;
        QObject context;
        QObject::connect(painter, &ChartPainter::drawn, &context,
                         [&] { complete = complete || pressure->count() == hourTicks; });
        const std::int64_t start = monotonicNs();
        callController("load_stored");
        QEventLoop loop;
        QObject::connect(painter, &ChartPainter::drawn, &loop, [&] {
            if (complete)
                loop.quit();
        });
        if (!complete)
            loop.exec();
        loadMs = double(settle(pageWindow.get()) - start) / 1e6;
    }
    printFigure(QStringLiteral("chart load, one hour as whole lists, until shown"), loadMs, floorLoadMs,
                QStringLiteral("ms"));

    // The time window moved and zoomed on the loaded hour.
    const ChartWindowProbe windowProbe{threadCpuNs, [](QQuickWindow* window, int quietMs) { settle(window, quietMs); }};
    for (const Figure& figure : measureChartWindow(pageWindow.get(), windowProbe))
        printFigure(figure.figure, figure.value, figure.floor, figure.unit);

    startup::attachInterpreterHost(nullptr);
    std::fflush(stdout);
    _exit(0);
}

std::vector<Figure> measureCharts(const QString& program)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LAVORIX_BENCH_PROBE"), QStringLiteral("chart"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("LAVORIX_FAKE_LOG"), home.filePath(QStringLiteral("fake-commands.log")));
    environment.insert(QStringLiteral("PATH"),
                       QStringLiteral(LAVORIX_FAKEBIN_DIR ":") + environment.value(QStringLiteral("PATH")));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    // The interpreter puts the working directory first on sys.path.
    probe.setWorkingDirectory(home.path());
    probe.setStandardErrorFile(QFileInfo(program).dir().filePath(QStringLiteral("bench-chart.log")));
    probe.start(program, {});
    if (!probe.waitForFinished(600'000)) {
        probe.kill();
        probe.waitForFinished();
        return {};
    }
    std::vector<Figure> figures;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("BENCH figure "))
            continue;
        const QStringList parts = QString::fromUtf8(line.mid(13).trimmed()).split(QLatin1Char('|'));
        if (parts.size() == 4)
            figures.push_back({parts[0], parts[1].toDouble(), parts[2].toDouble(), parts[3]});
    }
    return probe.exitCode() == 0 ? figures : std::vector<Figure>{};
}
