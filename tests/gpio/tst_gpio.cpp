/*
 * Tests GPIO and its worker against a gpiod_standin chip of 32 lines, registered once before the
 * singleton is first used. init() stops the singleton, resets the chip and reopens it with the
 * prefix "tavrik_", so each test starts with no thread and no requested lines. Tests register
 * callbacks with addEventDetect(), wait with QTRY until the chip reports the line requested,
 * inject edges and check what a Recorder saw, since callbacks run on the GPIO thread. LogCapture
 * checks the logged messages. The last tests drive GPIOWorker and FailureStreak directly, calling
 * applyPending() themselves.
 */
#include "tavrik/gpio/gpio.h"
#include "tavrik/gpio/gpioworker.h"

#include "gpiod_standin/gpiod_standin.h"
#include "support/logcapture.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <thread>

namespace {

const std::string chipPath = "/dev/gpiochip0";
constexpr unsigned int chipLines = 32;

using gpiod_standin::lineState;

// Returns false where the chip does not take the edge. The tests expect this for a rising edge on
// a falling-only line and for a line that was removed.
bool inject(unsigned int line, bool rising = false)
{
    return gpiod_standin::injectEdge(chipPath, line, rising);
}

// Records what a callback was called with, from whichever thread calls it.
class Recorder
{
public:
    struct Call
    {
        unsigned int line;
        bool rising;
        QThread* thread;
        // Taken from QThread::currentThread() inside the call, so a test can tell the GPIO thread
        // from its own.
        QThread::Priority priority;
    };

    // The closure holds its own shared_ptr to the state, so a callback that is still registered
    // after its Recorder is gone writes into live memory rather than a destroyed object.
    tavrik::gpio_callback_func callback()
    {
        std::shared_ptr<State> state = m_state;
        return [state](unsigned int line, bool rising) {
            QMutexLocker lock(&state->mutex);
            state->calls.append({line, rising, QThread::currentThread(), QThread::currentThread()->priority()});
        };
    }
    // Returns a copy taken under the lock, which can be iterated while the GPIO thread keeps
    // appending.
    QList<Call> calls() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->calls;
    }
    int count() const { return calls().size(); }

private:
    struct State
    {
        QMutex mutex;
        QList<Call> calls;
    };
    // Shared with every callback this Recorder hands out.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// GPIO::stop() under a watchdog: if it has not returned after about 2 s, an
// edge on `line` frees a read that waits for one. Returns whether stop()
// returned by itself.
bool stopsWithoutWaitingForAnEdge(unsigned int line)
{
    // The watchdog waits on the condition variable for up to 2 s. If stop() returns first, done is
    // set and the watchdog exits. Otherwise it marks fired and injects an edge on line, so a
    // stop() blocked in a read returns and the test reports failure instead of hanging.
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    bool fired = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (stopped.wait_for(lock, std::chrono::seconds(2), [&] { return done; }))
            return;
        fired = true;
        // The mutex is released before injecting, so the main thread can set done as soon as
        // stop() returns.
        lock.unlock();
        inject(line);
    });
    GPIO::instance()->stop();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    stopped.notify_all();
    watchdog.join();
    return !fired;
}

} // namespace

class TestGPIO : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The chip must exist before GPIO::instance() is first created.
    void initTestCase()
    {
        gpiod_standin::addChip(chipPath, "gpiochip0", chipLines);
        GPIO::instance();
    }

    // Stopping before reset() keeps a previous test's thread from running while the chip's state
    // is cleared. The "tavrik_" prefix is what consumer names are later checked against.
    void init()
    {
        GPIO* gpio = GPIO::instance();
        gpio->stop();
        gpiod_standin::reset();
        gpio->setConsumerPrefix(QByteArrayLiteral("tavrik_"));
        gpio->open_chip(QByteArray::fromStdString(chipPath));
    }

    void cleanup() { GPIO::instance()->stop(); }

    // addEventDetect() starts the thread at once, so isRunning() is true right away, but the line
    // is requested on that thread, hence the QTRY. The request must carry the prefix plus the line
    // number, the falling-edge type, and the pull-up and active-low flags. Callbacks must run off
    // the test thread at TimeCriticalPriority.
    void edgesReachTheCallbackOnTheGpioThread()
    {
        GPIO* gpio = GPIO::instance();
        QVERIFY(!gpio->isRunning());
        Recorder recorder;
        gpio->addEventDetect(17, tavrik::FALLING, recorder.callback());
        QVERIFY(gpio->isRunning());
        QTRY_VERIFY(lineState(chipPath, 17).requested);

        const gpiod_standin::LineState state = lineState(chipPath, 17);
        QCOMPARE(state.consumer, std::string("tavrik_17"));
        QCOMPARE(state.requestType, int(gpiod::line_request::EVENT_FALLING_EDGE));
        QCOMPARE(state.flags, gpiod::line_request::FLAG_BIAS_PULL_UP | gpiod::line_request::FLAG_ACTIVE_LOW);
        QCOMPARE(state.defaultValue, 0);

        QVERIFY(!inject(17, true)); // only falling edges were asked for
        for (int i = 0; i < 3; ++i)
            QVERIFY(inject(17));
        // Three injected falling edges must give exactly three calls, none of them from the
        // refused rising edge.
        QTRY_COMPARE(recorder.count(), 3);
        for (const Recorder::Call& call : recorder.calls()) {
            QCOMPARE(call.line, 17u);
            QCOMPARE(call.rising, false);
            QVERIFY(call.thread != QThread::currentThread());
            QCOMPARE(call.priority, QThread::TimeCriticalPriority);
        }
    }

    // Registered from a thread that has the other signals unblocked (the
    // interpreter's): the GPIO thread blocks them all the same, fault signals
    // not, and the registering thread's mask stays as it was.
    void theThreadBlocksTheInterpretersSignals()
    {
        // Filled in by the callback on the GPIO thread, behind a mutex, because the test thread
        // reads it.
        struct Seen
        {
            QMutex mutex;
            std::optional<sigset_t> mask;
        };
        auto seen = std::make_shared<Seen>();
        GPIO::instance()->addEventDetect(17, tavrik::FALLING, [seen](unsigned int, bool) {
            sigset_t mask;
            // With a null new set, pthread_sigmask only reads the calling thread's current mask.
            pthread_sigmask(SIG_BLOCK, nullptr, &mask);
            QMutexLocker lock(&seen->mutex);
            seen->mask = mask;
        });
        QTRY_VERIFY(lineState(chipPath, 17).requested);
        QVERIFY(inject(17));
        QTRY_VERIFY([&] {
            QMutexLocker lock(&seen->mutex);
            return seen->mask.has_value();
        }());

        QMutexLocker lock(&seen->mutex);
        // Ordinary and real-time signals must be blocked on the GPIO thread while SIGSEGV stays
        // deliverable; the test thread's own SIGALRM must remain unblocked.
        for (const int signal : {SIGALRM, SIGUSR1, SIGCHLD, SIGRTMIN})
            QCOMPARE(sigismember(&*seen->mask, signal), 1);
        QCOMPARE(sigismember(&*seen->mask, SIGSEGV), 0);
        sigset_t here;
        pthread_sigmask(SIG_BLOCK, nullptr, &here);
        QCOMPARE(sigismember(&here, SIGALRM), 0);
    }

    void registrationsWhileRunningAreApplied()
    {
        GPIO* gpio = GPIO::instance();
        Recorder both, rising;
        gpio->addEventDetect(3, tavrik::BOTH, both.callback());
        QTRY_VERIFY(lineState(chipPath, 3).requested);
        gpio->addEventDetect(5, tavrik::RISING, rising.callback());
        QTRY_VERIFY(lineState(chipPath, 5).requested);
        QCOMPARE(lineState(chipPath, 5).requestType, int(gpiod::line_request::EVENT_RISING_EDGE));
        QCOMPARE(lineState(chipPath, 3).requestType, int(gpiod::line_request::EVENT_BOTH_EDGES));

        // The line watched before the second batch still delivers.
        QVERIFY(inject(3, true));
        QVERIFY(inject(3, false));
        QVERIFY(inject(5, true));
        QTRY_COMPARE(both.count(), 2);
        QTRY_COMPARE(rising.count(), 1);
        QCOMPARE(both.calls()[0].rising, true);
        QCOMPARE(both.calls()[1].rising, false);
        QCOMPARE(rising.calls()[0].line, 5u);
        QCOMPARE(rising.calls()[0].rising, true);
    }

    // Registering a watched line again replaces its callback at once. While
    // the line is held its new request fails and the entry stays; after a
    // release through Python the new request replaces the entry. Either way
    // the line is watched once: a pass reads each edge once, and stop() (at
    // shutdown, power-off and reboot) does not wait for another edge.
    void registeringALineAgain_data()
    {
        // requestFailures is the number of critical request-failure messages each row expects.
        QTest::addColumn<bool>("releasedFirst");
        QTest::addColumn<int>("requestFailures");
        QTest::newRow("still held") << false << 1;
        QTest::newRow("released through Python") << true << 0;
    }

    // In both rows the second callback takes over at once, so first is never called. In the held
    // row the second request fails with a critical message carrying the chip's error; in the
    // released row the line is requested again. Either way, stop() must then return without
    // needing an edge.
    void registeringALineAgain()
    {
        QFETCH(bool, releasedFirst);
        QFETCH(int, requestFailures);
        GPIO* gpio = GPIO::instance();
        Recorder first, second;
        gpio->addEventDetect(17, tavrik::FALLING, first.callback());
        QTRY_VERIFY(lineState(chipPath, 17).requested);

        LogCapture log;
        if (releasedFirst)
            gpio->release(17);
        gpio->addEventDetect(17, tavrik::FALLING, second.callback());
        if (releasedFirst) {
            QTRY_VERIFY(lineState(chipPath, 17).requested);
        } else {
            QTRY_COMPARE(log.count(QtCriticalMsg, QStringLiteral("GPIO Request für Line 17 fehlgeschlagen: ")), 1);
            QVERIFY(log.critical().first().contains(QStringLiteral("error requesting GPIO lines")));
        }

        QVERIFY(inject(17));
        QTRY_COMPARE(second.count(), 1);
        QVERIFY2(stopsWithoutWaitingForAnEdge(17), "stop() waited for an edge");
        QVERIFY(!gpio->isRunning());
        QCOMPARE(second.count(), 1);
        QCOMPARE(first.count(), 0);
        // Nothing else went wrong than the refused request and the waits on the released line.
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("GPIO Request für Line")), requestFailures);
        // Apart from thread-error messages, the only critical messages allowed are the row's
        // request failures.
        QCOMPARE(log.critical().size() - log.count(QtCriticalMsg, QStringLiteral("Fehler im GPIO-Thread:")),
                 requestFailures);
    }

    void removedLinesAreReleasedAndTheThreadRestartsOnTheNextRegistration()
    {
        GPIO* gpio = GPIO::instance();
        Recorder three, five;
        gpio->addEventDetect(3, tavrik::FALLING, three.callback());
        gpio->addEventDetect(5, tavrik::FALLING, five.callback());
        QTRY_VERIFY(lineState(chipPath, 3).requested && lineState(chipPath, 5).requested);

        LogCapture log;
        gpio->removeEventDetect(5);
        QTRY_VERIFY(!lineState(chipPath, 5).requested);
        QVERIFY(!inject(5));
        QVERIFY(inject(3));
        QTRY_COMPARE(three.count(), 1);
        QCOMPARE(five.count(), 0);

        // With no line left the loop ends, and with it the thread.
        gpio->removeEventDetect(3);
        QTRY_VERIFY(!gpio->isRunning());
        QVERIFY(!lineState(chipPath, 3).requested);
        QVERIFY(log.critical().isEmpty());

        Recorder again;
        gpio->addEventDetect(3, tavrik::FALLING, again.callback());
        QVERIFY(gpio->isRunning());
        QTRY_VERIFY(lineState(chipPath, 3).requested);
        QVERIFY(inject(3));
        QTRY_COMPARE(again.count(), 1);
    }

    // A stop() with nothing running logs nothing. A stop() while running logs one debug message
    // and frees the line, and a second stop() adds nothing to the log.
    void stopEndsTheThreadAndReleasesItsLines()
    {
        GPIO* gpio = GPIO::instance();
        {
            LogCapture log;
            gpio->stop(); // nothing runs yet
            QVERIFY(log.lines().isEmpty());
        }

        Recorder recorder;
        gpio->addEventDetect(17, tavrik::FALLING, recorder.callback());
        QTRY_VERIFY(lineState(chipPath, 17).requested);

        LogCapture log;
        gpio->stop();
        QVERIFY(!gpio->isRunning());
        QCOMPARE(log.texts(QtDebugMsg), QStringList{QStringLiteral("Stoppe GPIO-Thread ...")});
        QVERIFY(!lineState(chipPath, 17).requested);
        gpio->stop();
        QCOMPARE(log.lines().size(), 1);

        // The line is free again, so a new registration gets it.
        gpio->addEventDetect(17, tavrik::FALLING, recorder.callback());
        QTRY_VERIFY(lineState(chipPath, 17).requested);
        QVERIFY(inject(17));
        QTRY_COMPARE(recorder.count(), 1);
        QVERIFY(log.critical().isEmpty());
    }

    // Line chipLines is one past the chip's last line, so getting it fails. The loop ends with two
    // critical messages: the lookup error and the failed start.
    void lineTheChipLacksEndsTheLoop()
    {
        GPIO* gpio = GPIO::instance();
        LogCapture log;
        Recorder recorder;
        gpio->addEventDetect(chipLines, tavrik::FALLING, recorder.callback());
        QTRY_VERIFY(!gpio->isRunning());
        QCOMPARE(log.critical(),
                 QStringList({QStringLiteral("Fehler im GPIO-Thread [_makeBulk()]: error getting GPIO line from chip: "
                                             "Invalid argument"),
                              QStringLiteral("Konnte den GPIO-Thread nicht erfolgreich starten, da keine gültigen Lines "
                                             "angegeben wurden")}));

        // No registration is lost: the next one starts a new loop.
        gpio->addEventDetect(17, tavrik::FALLING, recorder.callback());
        QTRY_VERIFY(lineState(chipPath, 17).requested);
        QVERIFY(inject(17));
        QTRY_COMPARE(recorder.count(), 1);
    }

    void throwingCallbackIsLoggedAndLaterEdgesArrive_data()
    {
        QTest::addColumn<bool>("standardException");
        QTest::addColumn<QString>("expected");
        QTest::newRow("std::exception") << true
                                        << QStringLiteral("Fehler bei der Ausführung des Callbacks für GPIO 17 (GPIO17): "
                                                          "kaputt");
        QTest::newRow("anything else") << false
                                       << QStringLiteral("Fehler bei der Ausführung des Callbacks für GPIO 17 (GPIO17): "
                                                         "unbekannter Fehler");
    }

    void throwingCallbackIsLoggedAndLaterEdgesArrive()
    {
        QFETCH(bool, standardException);
        QFETCH(QString, expected);

        auto calls = std::make_shared<QAtomicInt>(0);
        // fetchAndAddOrdered returns the value before the increment, so only the first call, which
        // sees 0, throws; the second returns normally and brings calls to 2.
        GPIO::instance()->addEventDetect(17, tavrik::FALLING, [calls, standardException](unsigned int, bool) {
            if (calls->fetchAndAddOrdered(1) > 0)
                return;
            if (standardException)
                throw std::runtime_error("kaputt");
            throw 42;
        });
        QTRY_VERIFY(lineState(chipPath, 17).requested);

        LogCapture log;
        QVERIFY(inject(17));
        // The message names the line and ends with what() for a std::exception, or with a fixed
        // text for anything else. The thread keeps running and delivers the next edge.
        QTRY_COMPARE(log.critical(), QStringList{expected});
        QVERIFY(inject(17));
        QTRY_COMPARE(calls->loadAcquire(), 2);
        QVERIFY(GPIO::instance()->isRunning());
    }

    void failingWaitPausesAndReportsOncePerStreak_data()
    {
        // Each row makes waits fail in its own way: failWaits() on the chip, or a release that
        // leaves the chip refusing to poll the line.
        QTest::addColumn<bool>("releaseTheLine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("device error") << false << QStringLiteral("Fehler im GPIO-Thread: kaputt: Input/output error");
        // release() acts on the chip directly; the watched set keeps the line.
        QTest::newRow("line released") << true
                                       << QStringLiteral("Fehler im GPIO-Thread: error polling for events: "
                                                         "Operation not permitted");
    }

    // Waits for at least four failed waits, then checks that consecutive failures lie at least
    // failurePauseMs apart and that the whole streak produced one critical message.
    void failingWaitPausesAndReportsOncePerStreak()
    {
        QFETCH(bool, releaseTheLine);
        QFETCH(QString, expected);

        GPIO* gpio = GPIO::instance();
        Recorder recorder;
        gpio->addEventDetect(17, tavrik::FALLING, recorder.callback());
        QTRY_VERIFY(lineState(chipPath, 17).requested);

        LogCapture log;
        if (releaseTheLine)
            gpio->release(17);
        else
            gpiod_standin::failWaits("kaputt");
        QTRY_VERIFY(gpiod_standin::failedWaits().size() >= 4);

        // No busy loop: every retry comes after a pause.
        const auto failed = gpiod_standin::failedWaits();
        for (size_t i = 1; i < failed.size(); ++i)
            QVERIFY(failed[i] - failed[i - 1] >= std::chrono::milliseconds(tavrik::detail::GPIOWorker::failurePauseMs));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Fehler im GPIO-Thread:")), 1);
        QCOMPARE(log.critical(), QStringList{expected});

        if (!releaseTheLine) {
            // The loop survives the streak.
            gpiod_standin::stopFailingWaits();
            QVERIFY(inject(17));
            QTRY_COMPARE(recorder.count(), 1);
        }
        gpio->stop();
        QVERIFY(!gpio->isRunning());
    }

    // fail(t) returns how many failures to report now, or 0. The first failure is reported at
    // once; later ones wait until at least 10000 after the last report. So 9999 gives 0, 10000
    // reports the three at 100, 9999 and 10000, and 20001 reports the two at 10001 and 20001.
    void failureReportsAreRateLimited()
    {
        tavrik::detail::FailureStreak streak;
        QCOMPARE(streak.fail(0), 1);
        QCOMPARE(streak.fail(100), 0);
        QCOMPARE(streak.fail(9999), 0);
        QCOMPARE(streak.fail(10000), 3); // the failures since the previous report
        QCOMPARE(streak.fail(10001), 0);
        QCOMPARE(streak.fail(20001), 2);
        // A pass that works ends the streak: the next failure is reported at once.
        streak.succeed();
        QCOMPARE(streak.fail(20002), 1);
        QCOMPARE(streak.fail(20003), 0);
    }

    // The worker is driven directly: addEventDetect() and removeEventDetect() queue changes, and
    // applyPending() applies them as one batch. The invalid line chipLines + 5 drops its whole
    // batch. A later batch that removes 4 and adds 6 and 7 gives {6, 7}, and adding 2 puts it
    // before them. Only the first batch logs a critical message.
    void batchesKeepOldLinesAndReleaseAbandonedOnes()
    {
        using tavrik::detail::GPIOWorker;
        {
            GPIOWorker worker(GPIO::instance());
            Recorder recorder;
            LogCapture log;
            worker.addEventDetect(4, tavrik::FALLING, recorder.callback());
            worker.addEventDetect(chipLines + 5, tavrik::FALLING, recorder.callback());
            worker.applyPending();
            // The whole batch is dropped, and the line it had already requested is freed.
            QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Fehler im GPIO-Thread [_makeBulk()]:")), 1);
            QVERIFY(worker.watchedLines().empty());
            QVERIFY(!lineState(chipPath, 4).requested);

            worker.addEventDetect(4, tavrik::FALLING, recorder.callback());
            worker.applyPending();
            QCOMPARE(worker.watchedLines(), std::vector<unsigned int>({4}));
            worker.removeEventDetect(4);
            worker.addEventDetect(6, tavrik::FALLING, recorder.callback());
            worker.addEventDetect(7, tavrik::FALLING, recorder.callback());
            worker.applyPending();
            QCOMPARE(worker.watchedLines(), std::vector<unsigned int>({6, 7}));
            QVERIFY(!lineState(chipPath, 4).requested);
            // New lines come first, the ones already watched follow in their order.
            worker.addEventDetect(2, tavrik::FALLING, recorder.callback());
            worker.applyPending();
            QCOMPARE(worker.watchedLines(), std::vector<unsigned int>({2, 6, 7}));
            QCOMPARE(log.critical().size(), 1);
        }
        // The worker frees its lines when it goes.
        for (unsigned int line : {2u, 6u, 7u})
            QVERIFY(!lineState(chipPath, line).requested);
    }

    // A successful request replaces the line's entry in the watched set; a
    // failed one leaves the existing entry.
    void aLineIsWatchedAtMostOnce()
    {
        using tavrik::detail::GPIOWorker;
        // A second request for 17 while it is held fails once and keeps the falling-edge entry.
        // After release(17), the rising request succeeds and moves 17 to the front as {17, 4}. A
        // remove and re-add of 4 in one batch after a release leaves it watched and requested. An
        // add and remove of 17 in one batch leaves it neither.
        GPIOWorker worker(GPIO::instance());
        Recorder recorder;
        LogCapture log;
        worker.addEventDetect(4, tavrik::FALLING, recorder.callback());
        worker.addEventDetect(17, tavrik::FALLING, recorder.callback());
        worker.applyPending();
        QCOMPARE(worker.watchedLines(), std::vector<unsigned int>({4, 17}));

        // Still held by the first request: that entry stays.
        worker.addEventDetect(17, tavrik::RISING, recorder.callback());
        worker.applyPending();
        QCOMPARE(worker.watchedLines(), std::vector<unsigned int>({4, 17}));
        QCOMPARE(lineState(chipPath, 17).requestType, int(gpiod::line_request::EVENT_FALLING_EDGE));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("GPIO Request für Line 17")), 1);

        // Released behind the worker's back: the new request takes the entry's place.
        GPIO::instance()->release(17);
        worker.addEventDetect(17, tavrik::RISING, recorder.callback());
        worker.applyPending();
        QCOMPARE(worker.watchedLines(), std::vector<unsigned int>({17, 4}));
        QCOMPARE(lineState(chipPath, 17).requestType, int(gpiod::line_request::EVENT_RISING_EDGE));

        // Removed and registered again in one batch, after a release: watched, and requested.
        GPIO::instance()->release(4);
        worker.removeEventDetect(4);
        worker.addEventDetect(4, tavrik::FALLING, recorder.callback());
        worker.applyPending();
        QCOMPARE(worker.watchedLines(), std::vector<unsigned int>({4, 17}));
        QVERIFY(lineState(chipPath, 4).requested);

        // Registered and removed in one batch: neither watched nor requested.
        GPIO::instance()->release(17);
        worker.addEventDetect(17, tavrik::FALLING, recorder.callback());
        worker.removeEventDetect(17);
        worker.applyPending();
        QCOMPARE(worker.watchedLines(), std::vector<unsigned int>({4}));
        QVERIFY(!lineState(chipPath, 17).requested);
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("GPIO Request für Line")), 1);
    }

    void consumerPrefixAppliesToLaterRequests()
    {
        GPIO* gpio = GPIO::instance();
        Recorder recorder;
        gpio->addEventDetect(17, tavrik::FALLING, recorder.callback());
        QTRY_VERIFY(lineState(chipPath, 17).requested);

        QSignalSpy changed(gpio, &GPIO::consumerPrefixChanged);
        QVERIFY(gpio->setConsumerPrefix(QByteArrayLiteral("probe_")));
        QVERIFY(!gpio->setConsumerPrefix(QByteArrayLiteral("probe_")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(gpio->consumerPrefix(), QByteArrayLiteral("probe_"));

        gpio->addEventDetect(5, tavrik::FALLING, recorder.callback());
        QTRY_VERIFY(lineState(chipPath, 5).requested);
        QCOMPARE(lineState(chipPath, 5).consumer, std::string("probe_5"));
        QCOMPARE(lineState(chipPath, 17).consumer, std::string("tavrik_17"));
    }
};

// Runs the suite under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestGPIO)
#include "tst_gpio.moc"
