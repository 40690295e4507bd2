#include "figures.h"

#include "core/log.h"
#include "hostconnections.h"
#include "py/interpr_worker.h"
#include "startup.h"
#include "tavrik/actuator/actuator.h"
#include "tavrik/actuator/dout.h"
#include "tavrik/gui/gui.h"

#include <pybind11/embed.h>

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <memory>
#include <cstdio>
#include <utility>

namespace py = pybind11;

namespace {

constexpr int warmUp = 200;

struct RoadSamples
{
    std::vector<double> road; // toggle() until stateChanged has run on this thread
    std::vector<double> bare; // a queued call to a worker thread that queues one back
};

// Microseconds, the request and its floor taken in turns so that both see
// the same load on the machine.
RoadSamples timeToggles(DOut* output, int toggles)
{
    QThread thread;
    QObject echo;
    echo.moveToThread(&thread);
    thread.start();
    QObject receiver;
    QEventLoop loop;
    std::int64_t arrived = 0;
    const auto back = [&] {
        arrived = monotonicNs();
        loop.quit();
    };
    QObject::connect(output, &DOut::stateChanged, &receiver, back);

    RoadSamples samples;
    samples.road.reserve(toggles);
    samples.bare.reserve(toggles);
    for (int i = 0; i < warmUp + toggles; ++i) {
        std::int64_t sent = monotonicNs();
        output->toggle();
        loop.exec();
        if (i >= warmUp)
            samples.road.push_back(double(arrived - sent) / 1e3);

        sent = monotonicNs();
        QMetaObject::invokeMethod(
            &echo, [&] { QMetaObject::invokeMethod(&receiver, back, Qt::QueuedConnection); }, Qt::QueuedConnection);
        loop.exec();
        if (i >= warmUp)
            samples.bare.push_back(double(arrived - sent) / 1e3);
    }
    thread.quit();
    thread.wait();
    return samples;
}

struct PythonTimes
{
    double loop = 0;  // seconds the code ran on the interpreter's thread
    double total = 0; // seconds until this thread had every change signal
};

// Runs Python code on the interpreter's thread in a namespace that holds
// `noop` and `n`; the total ends once the code has ended and, for a
// `lastValue` >= 0, this thread has seen Gui's controlHeight change to it.
PythonTimes timePython(const char* code, int n, int lastValue)
{
    QObject receiver;
    QEventLoop loop;
    bool seen = lastValue < 0;
    std::int64_t finished = 0;
    bool codeEnded = false;
    const auto maybeDone = [&] {
        if (codeEnded && seen) {
            finished = monotonicNs();
            loop.quit();
        }
    };
    QMetaObject::Connection counting;
    if (lastValue >= 0)
        counting = QObject::connect(Gui::instance(), &Gui::controlHeightChanged, &receiver, [&] {
            seen = Gui::instance()->controlHeight() == lastValue;
            maybeDone();
        });
    std::atomic<std::int64_t> loopEnded{0};
    const std::int64_t started = monotonicNs();
    QMetaObject::invokeMethod(
        _pyWorker,
        [&, code, n] {
            {
                py::gil_scoped_acquire gil;
                try {
                    py::dict scope;
                    scope["noop"] = py::cpp_function([](int) {});
                    scope["n"] = n;
                    py::exec(code, scope);
                    loopEnded = monotonicNs();
                } catch (const std::exception& error) {
                    qCritical("Python in the benchmark failed: %s", error.what());
                }
            }
            QMetaObject::invokeMethod(
                &receiver,
                [&] {
                    codeEnded = true;
                    maybeDone();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
    QObject::disconnect(counting);
    return {double(loopEnded - started) / 1e9, double(finished - started) / 1e9};
}

// The best of three runs, as rates: of the whole, and of the Python loop alone.
std::pair<double, double> bestRates(const char* code, int n, int lastValue)
{
    double total = 0, loop = 0;
    for (int run = 0; run < 3; ++run) {
        // Each run starts from a value none of its writes has.
        if (lastValue >= 0)
            Gui::instance()->setControlHeight(1);
        const PythonTimes times = timePython(code, n, lastValue);
        total = std::max(total, n / times.total);
        loop = std::max(loop, n / times.loop);
    }
    return {total, loop};
}

} // namespace

std::unique_ptr<Bridge> startController()
{
    startup::createBackendSingletons();
    startup::connectExceptionReports();
    logTimer.start();
    qInstallMessageHandler(messageHandler);
    Gui::instance()->setReady();
    auto bridge = std::make_unique<Bridge>(QStringList{startup::interpreterProgram}, false);
    startup::attachInterpreterHost(bridge.get());
    if (!QMetaObject::invokeMethod(_pyWorker, [] {}, Qt::BlockingQueuedConnection) || !Gui::instance()->controlsEnabled()) {
        qCritical("The controller did not start");
        startup::attachInterpreterHost(nullptr);
        return nullptr;
    }
    return bridge;
}

std::vector<Figure> measureRoads(int toggles, int writes)
{
    qputenv("PYTHONPATH", LAVORIX_DEMO_DIR);
    const std::unique_ptr<Bridge> bridge = startController();
    if (!bridge)
        return {};

    DOut* output = Actuator::instance()->dout_from_enum(ActuatorEnums::MvKalt);
    const RoadSamples samples = timeToggles(output, toggles);
    const std::vector<double>& road = samples.road;
    const std::vector<double>& bare = samples.bare;

    // The values differ from the current one, so every write changes the
    // property; the GUI thread sees the last one.
    const auto [writeRate, writeLoopRate] = bestRates("from tavrik.gui import Gui\n"
                                      "for i in range(100000, 100000 + n):\n"
                                      "    Gui.control_height = i\n",
                                      writes, 100000 + writes - 1);
    const double noopRate = bestRates("for i in range(100000, 100000 + n):\n"
                                     "    noop(i)\n",
                                     writes, -1)
                                .first;
    std::printf("Python property writes, the Python loop alone: %.0f/s\n", writeLoopRate);

    startup::attachInterpreterHost(nullptr);
    return {
        {QStringLiteral("request road, median"), median(road), median(bare), QStringLiteral("us")},
        {QStringLiteral("request road, 99th percentile"), quantile(road, 0.99), quantile(bare, 0.99), QStringLiteral("us")},
        {QStringLiteral("Python property writes"), writeRate, noopRate, QStringLiteral("1/s")},
    };
}
