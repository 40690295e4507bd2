#include "figures.h"

#include "core/log.h"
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

namespace py = pybind11;

namespace {

constexpr int warmUp = 200;

// Microseconds from each toggle() until stateChanged has run on this thread.
std::vector<double> timeToggles(DOut* output, int toggles)
{
    QObject receiver;
    QEventLoop loop;
    std::int64_t arrived = 0;
    QObject::connect(output, &DOut::stateChanged, &receiver, [&] {
        arrived = monotonicNs();
        loop.quit();
    });
    std::vector<double> samples;
    samples.reserve(toggles);
    for (int i = 0; i < warmUp + toggles; ++i) {
        const std::int64_t sent = monotonicNs();
        output->toggle();
        loop.exec();
        if (i >= warmUp)
            samples.push_back(double(arrived - sent) / 1e3);
    }
    return samples;
}

// The floor: a queued call to a worker thread that queues one back.
std::vector<double> timeBareRoundTrips(int trips)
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
    std::vector<double> samples;
    samples.reserve(trips);
    for (int i = 0; i < warmUp + trips; ++i) {
        const std::int64_t sent = monotonicNs();
        QMetaObject::invokeMethod(
            &echo, [&] { QMetaObject::invokeMethod(&receiver, back, Qt::QueuedConnection); }, Qt::QueuedConnection);
        loop.exec();
        if (i >= warmUp)
            samples.push_back(double(arrived - sent) / 1e3);
    }
    thread.quit();
    thread.wait();
    return samples;
}

// Runs Python code on the interpreter's thread in a namespace that holds
// `noop` and `n`; returns the seconds from the start until `done` has come
// back to this thread (done() is called after `signals` change signals, or
// after the code when signals is 0).
double timePython(const char* code, int n, int signals)
{
    QObject receiver;
    QEventLoop loop;
    int received = 0;
    std::int64_t finished = 0;
    bool codeEnded = false;
    const auto maybeDone = [&] {
        if (codeEnded && received >= signals) {
            finished = monotonicNs();
            loop.quit();
        }
    };
    QMetaObject::Connection counting;
    if (signals > 0)
        counting = QObject::connect(Gui::instance(), &Gui::controlHeightChanged, &receiver, [&] {
            ++received;
            maybeDone();
        });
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
    return double(finished - started) / 1e9;
}

double bestRate(const char* code, int n, int signals)
{
    double best = 0;
    for (int run = 0; run < 3; ++run)
        best = std::max(best, n / timePython(code, n, signals));
    return best;
}

} // namespace

std::vector<Figure> measureRoads(int toggles, int writes)
{
    qputenv("PYTHONPATH", LAVORIX_DEMO_DIR);
    startup::createBackendSingletons();
    logTimer.start();
    qInstallMessageHandler(messageHandler);
    Gui::instance()->setReady();
    Bridge bridge({startup::interpreterProgram}, false);
    Gui::instance()->bridge = &bridge;
    if (!QMetaObject::invokeMethod(_pyWorker, [] {}, Qt::BlockingQueuedConnection) || !Gui::instance()->controlsEnabled()) {
        qCritical("The demo controller did not start");
        return {};
    }

    DOut* output = Actuator::instance()->dout_from_enum(ActuatorEnums::MvKalt);
    const std::vector<double> road = timeToggles(output, toggles);
    const std::vector<double> bare = timeBareRoundTrips(toggles);

    // The values differ from the current one, so every write emits.
    const double writeRate = bestRate("from tavrik.gui import Gui\n"
                                      "for i in range(100000, 100000 + n):\n"
                                      "    Gui.control_height = i\n",
                                      writes, writes);
    const double noopRate = bestRate("for i in range(100000, 100000 + n):\n"
                                     "    noop(i)\n",
                                     writes, 0);

    Gui::instance()->bridge = nullptr;
    return {
        {QStringLiteral("request road, median"), median(road), median(bare), QStringLiteral("us")},
        {QStringLiteral("request road, 99th percentile"), quantile(road, 0.99), quantile(bare, 0.99), QStringLiteral("us")},
        {QStringLiteral("Python property writes"), writeRate, noopRate, QStringLiteral("1/s")},
    };
}
