#include "app/run.h"
#include "tavrik/auto/auto.h"
#include "tavrik/chart/chart.h"
#include "tavrik/gui/gui.h"

#include <Python.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSValue>
#include <QProcess>
#include <QSettings>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// A panel that never gets through its shutdown fails here, not at the
// test's time limit.
class Watchdog
{
public:
    Watchdog()
        : m_thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_finished.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; })) {
                std::fputs("FAIL: the panel did not end within 60 s\n", stderr);
                _exit(3);
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

// The real program with the demo controller that starts its run by itself.
struct LavorixProcess
{
    int argc = 1;
    char name[15] = "tst_demo_panel";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv}; // the test's own event loop
    QProcess process;
    QByteArray err;

    explicit LavorixProcess(const QList<QPair<QString, QString>>& variables = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PYTHONPATH"), qEnvironmentVariable("LAVORIX_AUTOSTART_FIXTURE"));
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        process.setProcessEnvironment(environment);
        QObject::connect(&process, &QProcess::readyReadStandardError, &process, [this] { readRest(); });
        process.start(qEnvironmentVariable("LAVORIX_BIN"), {});
    }
    ~LavorixProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // True once the automatic run has started.
    bool waitForRun()
    {
        const bool started = QTest::qWaitFor([this] { return err.contains("Automatikbetrieb gestartet"); }, 60000);
        if (!started)
            QTest::qFail(err.constData(), __FILE__, __LINE__);
        return started;
    }
    void readRest() { err += process.readAllStandardError(); }
};

int runThePanel()
{
    const Watchdog watchdog;
    char program[] = "lavorix";
    char* argv[] = {program, nullptr};
    return runPanel(1, argv);
}

} // namespace

// The panel with the demo controller, ended while a run or a recording runs.
// Each case starts the panel once and runs as a test of its own.
class TestDemoPanel : public QObject
{
    Q_OBJECT

    static QQuickItem* startStopButton(QQuickWindow** window)
    {
        for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(candidate);
            QQuickItem* button = quick ? quick->findChild<QQuickItem*>("startStopButton") : nullptr;
            if (button && button->isVisible() && button->isEnabled()) {
                *window = quick;
                return button;
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    // The operator holds the start button, the run starts, the window is
    // closed: the program ends, interpreter and all.
    void closingThePanelDuringARunEndsTheProgram()
    {
        QElapsedTimer held;
        QElapsedTimer sinceClose;
        bool pressed = false;
        bool runningAtClose = false;
        QObject context;
        connect(Gui::instance(), &Gui::titleChanged, &context, [&] {
            auto* poll = new QTimer(qApp);
            connect(poll, &QTimer::timeout, poll, [&, poll] {
                QQuickWindow* window = nullptr;
                QQuickItem* button = startStopButton(&window);
                // A press before the window is on screen goes nowhere; the demo
                // has started once it wrote its status.
                if (pressed || !button || !window->isExposed()
                    || !Gui::instance()->status().startsWith(QLatin1String("Demo-Steuerung")))
                    return;
                pressed = true;
                const QPoint center = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
                QTest::mousePress(window, Qt::LeftButton, {}, center);
                held.start();
                // Released once the hold has completed on the window's animation clock.
                auto* hold = new QTimer(poll);
                connect(hold, &QTimer::timeout, hold, [&, window, button, center, hold] {
                    // A press that missed (the page still being laid out under load) is
                    // let go, and the poll presses again.
                    if (held.elapsed() > 5000 && button->property("progress").toDouble() <= 0) {
                        hold->stop();
                        hold->deleteLater();
                        QTest::mouseRelease(window, Qt::LeftButton, {}, center);
                        pressed = false;
                        return;
                    }
                    if (held.elapsed() < 1150 || button->property("progress").toDouble() < 1)
                        return;
                    hold->stop();
                    QTest::mouseRelease(window, Qt::LeftButton, {}, center);
                    connect(Auto::instance(), &Auto::progressChanged, window, [&, window] {
                        if (sinceClose.isValid())
                            return;
                        runningAtClose = Auto::instance()->active();
                        sinceClose.start();
                        window->close();
                    });
                });
                hold->start(20);
            });
            poll->start(20);
        });

        const int exitCode = runThePanel();

        QVERIFY(pressed);
        QVERIFY(runningAtClose);
        QCOMPARE(exitCode, 0);
        QVERIFY(!Py_IsInitialized());
        qInfo("ended %lld ms after the window was closed", static_cast<long long>(sinceClose.elapsed()));
    }

    // Closing the window while a manual recording runs ends the program.
    void closingDuringARecordingEnds()
    {
        int points = 0;
        bool recording = false;
        QObject context;
        connect(Gui::instance(), &Gui::titleChanged, &context, [&] {
            QTimer::singleShot(0, qApp, [&] {
                Chart* chart = Chart::instance();
                connect(chart->p(), &ChartLine::pointAdded, &context, [&] {
                    if (++points != 3)
                        return;
                    for (QWindow* window : QGuiApplication::topLevelWindows()) {
                        if (window->title() == Gui::instance()->title())
                            window->close();
                    }
                });
                // As the record button does; the controller answers at once.
                Q_EMIT chart->toPy(Chart::ChartHand, QJSValue(QJSValue::NullValue));
                recording = chart->active();
            });
        });

        const int exitCode = runThePanel();

        QCOMPARE(exitCode, 0);
        QVERIFY(recording);
        QVERIFY(points >= 3);
        QVERIFY(!Py_IsInitialized());
    }

    // The program itself, ended by the system while its run runs: it shuts
    // down as when its window is closed, settings stored, interpreter
    // finalised, with exit code 0.
    void terminatingThePanelDuringARunEndsIt_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("SIGTERM") << SIGTERM << QByteArray("SIGTERM");
        QTest::newRow("SIGINT") << SIGINT << QByteArray("SIGINT");
        QTest::newRow("SIGHUP") << SIGHUP << QByteArray("SIGHUP");
    }

    void terminatingThePanelDuringARunEndsIt()
    {
        QFETCH(int, signal);
        QFETCH(QByteArray, name);
        const QString ini = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/TavrikGmbH/Lavorix.ini");
        QFile::remove(ini);
        LavorixProcess lavorix;
        QVERIFY(lavorix.waitForRun());

        ::kill(lavorix.process.processId(), signal);

        QVERIFY2(lavorix.process.waitForFinished(30000), lavorix.err.constData());
        lavorix.readRest();
        QCOMPARE(lavorix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.process.exitCode(), 0);
        QVERIFY2(lavorix.err.contains(name + " empfangen: die Anwendung wird beendet"), lavorix.err.constData());
        QVERIFY2(lavorix.err.contains("[Py] Interpreter wird beendet"), lavorix.err.constData());
        // The window stores its geometry as it closes.
        const QSettings stored(ini, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("window/width")).toInt(), 720);
        QCOMPARE(stored.value(QStringLiteral("window/height")).toInt(), 950);
        QByteArrayList faults;
        for (const QByteArray& line : lavorix.err.split('\n')) {
            if (line.contains("[CRIT ]") || line.contains("[FATAL]"))
                faults << line;
        }
        QVERIFY2(faults.isEmpty(), faults.join('\n').constData());
    }

    // A second signal while the shutdown hangs (here in the controller's own
    // exit handler) ends the program at once.
    void secondSignalEndsTheShutdownAtOnce()
    {
        LavorixProcess lavorix({{QStringLiteral("LAVORIX_HOLD_EXIT"), QStringLiteral("1")}});
        QVERIFY(lavorix.waitForRun());
        ::kill(lavorix.process.processId(), SIGTERM);
        QTRY_VERIFY2_WITH_TIMEOUT(lavorix.err.contains("Das Ende wird aufgehalten"), lavorix.err.constData(), 30000);
        QVERIFY(lavorix.process.state() == QProcess::Running);

        ::kill(lavorix.process.processId(), SIGTERM);

        QVERIFY2(lavorix.process.waitForFinished(10000), lavorix.err.constData());
        QCOMPARE(lavorix.process.exitStatus(), QProcess::CrashExit);
    }
};

QTEST_APPLESS_MAIN(TestDemoPanel)
#include "tst_demo_panel.moc"
