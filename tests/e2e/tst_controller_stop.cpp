#include "panelscenario.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <csignal>

// A controller that keeps the interpreter from ending (a thread that is no
// daemon, an init or an entry function that never returns): the program ends
// all the same once the stop's bound of 10 s has passed, names what still
// runs, stores its window's settings and ends with the code it would have had.
// Nor does a controller that takes the termination signals for itself keep
// them from ending it. The controller is the hostile fixture in the mode each
// case names; each case runs as a test of its own.
class TestControllerStop : public PanelScenario
{
    Q_OBJECT

    static constexpr int startMs = 60000;
    // The stop's bound, and room for the rest of the shutdown on a busy machine.
    static constexpr int boundMs = 10000;
    static constexpr int marginMs = 10000;

    static QString settingsFile()
    {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/TavrikGmbH/Lavorix.ini");
    }

    // The program as shipped, offscreen, with the fixture controller in `mode`.
    struct Lavorix
    {
        QProcess process;
        QByteArray err;

        explicit Lavorix(const QString& mode)
        {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LAVORIX_HOSTILE_MODE"), mode);
            process.setProcessEnvironment(environment);
            QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                             [this] { err += process.readAllStandardError(); });
            process.start(qEnvironmentVariable("LAVORIX_BIN"), {});
        }
        ~Lavorix()
        {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished();
            }
        }

        // The controller has logged `line` (and has got that far).
        bool logged(const QByteArray& line)
        {
            return QTest::qWaitFor([&] { return err.contains(line); }, startMs);
        }

        // Sends the signal and waits for the end: the milliseconds it took, or -1.
        qint64 terminate(int signal = SIGTERM)
        {
            QElapsedTimer sinceSignal;
            sinceSignal.start();
            ::kill(process.processId(), signal);
            if (!process.waitForFinished(boundMs + marginMs))
                return -1;
            err += process.readAllStandardError();
            return sinceSignal.elapsed();
        }

        QByteArrayList lines(const QByteArray& tag) const
        {
            QByteArrayList found;
            for (const QByteArray& line : err.split('\n')) {
                if (line.contains(tag))
                    found << line;
            }
            return found;
        }
    };

private Q_SLOTS:
    void terminatedWhileTheControllerHangs_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("hanging"); // the controller's line once it hangs
        QTest::addColumn<QByteArray>("named"); // what the critical line names as still running

        QTest::newRow("endless_thread")
            << "endless_thread" << QByteArray("Interpreter mit Modul 'controller' initialisiert")
            << QByteArray("das Ende des Interpreters, das auf Python-Threads wartet, die keine Daemons sind: "
                          "'endless-worker'");
        QTest::newRow("slow_init") << "slow_init" << QByteArray("hostile: init holds")
                                   << QByteArray("init() des Controllers");
        // The GUI thread itself waits in that call when the signal comes.
        QTest::newRow("endless_entry") << "endless_entry" << QByteArray("hostile: gui_value_from_cpp holds")
                                       << QByteArray("gui_value_from_cpp() des Controllers");
    }

    void terminatedWhileTheControllerHangs()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, hanging);
        QFETCH(QByteArray, named);
        QFile::remove(settingsFile());
        Lavorix lavorix(mode);
        QVERIFY2(lavorix.logged(hanging), lavorix.err.constData());

        const qint64 ms = lavorix.terminate();

        QVERIFY2(ms >= 0, lavorix.err.constData());
        qInfo("%s: ended %lld ms after SIGTERM", qPrintable(mode), static_cast<long long>(ms));
        QCOMPARE(lavorix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.process.exitCode(), 0);
        QVERIFY2(lavorix.err.contains("SIGTERM empfangen: die Anwendung wird beendet"), lavorix.err.constData());
        const QByteArrayList critical = lavorix.lines("[CRIT ]");
        QCOMPARE(critical.size(), 1);
        QVERIFY2(critical.first().contains("Python-Interpreter nach 10 s nicht beendet, er bleibt ungestoppt. "
                                           "Es läuft noch: "
                                           + named),
                 critical.first().constData());
        QVERIFY(lavorix.lines("[FATAL]").isEmpty());
        // The window closed as in any shutdown and stored its geometry.
        const QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("window/width")).toInt(), 720);
    }

    // Threads that are daemons keep nothing waiting: the interpreter is
    // finalised (its exit functions run) and nothing is left running.
    void daemonThreadsLetTheInterpreterEnd()
    {
        Lavorix lavorix(QStringLiteral("daemon_threads"));
        QVERIFY2(lavorix.logged("hostile: daemon threads run")
                     && lavorix.logged("Interpreter mit Modul 'controller' initialisiert"),
                 lavorix.err.constData());

        const qint64 ms = lavorix.terminate();

        QVERIFY2(ms >= 0, lavorix.err.constData());
        qInfo("ended %lld ms after SIGTERM", static_cast<long long>(ms));
        QCOMPARE(lavorix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.process.exitCode(), 0);
        QVERIFY2(lavorix.err.contains("hostile: the interpreter ends"), lavorix.err.constData());
        QVERIFY2(lavorix.lines("[CRIT ]").isEmpty(), lavorix.err.constData());
    }

    // The operator powers the machine off while a thread that is no daemon
    // runs: after the bound the command runs and the program ends with 0.
    void poweroffAfterTheBoundRunsTheCommand()
    {
        qputenv("LAVORIX_HOSTILE_MODE", "endless_thread");
        QFile::remove(qEnvironmentVariable("LAVORIX_FAKE_LOG"));
        QVERIFY(launchPanel());
        QVERIFY2(PanelDriver::until([&] { return panel.log().contains("hostile: endless-worker runs"); }, startMs),
                 qPrintable(panel.logTail()));

        STEP(click("powerButton"));
        STEP(clickText("Herunterfahren", true));
        STEP(dialogShows("OK"));
        STEP(clickText("OK", true));

        QElapsedTimer sinceTouch;
        sinceTouch.start();
        const std::optional<int> exitCode = panel.waitForExit(boundMs + marginMs);
        QVERIFY2(exitCode.has_value(), qPrintable(panel.logTail()));
        qInfo("ended %lld ms after the touch", static_cast<long long>(sinceTouch.elapsed()));
        QCOMPARE(*exitCode, 0);
        QFile commands(qEnvironmentVariable("LAVORIX_FAKE_LOG"));
        QVERIFY(commands.open(QIODevice::ReadOnly));
        // Beside the window manager's list, which the panel asks for.
        QCOMPARE(commands.readAll().split('\n').count("poweroff "), 1);
        QVERIFY2(panel.log().contains(QStringLiteral("Es läuft noch: das Ende des Interpreters, das auf Python-Threads "
                                                     "wartet, die keine Daemons sind: 'endless-worker'")),
                 qPrintable(panel.logTail()));
    }

    // A controller that ignores SIGTERM, or sets a clean-up handler of its own
    // for each of the panel's signals: each signal still ends the panel as
    // closing its window does, the controller's handler never runs, and its
    // change is logged once.
    void signalsStayThePanels_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("changed"); // the controller's line once it has changed them

        const QByteArray ignored("hostile: SIGTERM now <Handlers.SIG_IGN: 1>");
        const QByteArray ownHandlers("hostile: own handlers set (_clean_up)");
        QTest::newRow("ignored, SIGTERM") << "ignore_sigterm" << SIGTERM << QByteArray("SIGTERM") << ignored;
        QTest::newRow("own handlers, SIGTERM") << "own_signal_handlers" << SIGTERM << QByteArray("SIGTERM")
                                               << ownHandlers;
        QTest::newRow("own handlers, SIGINT") << "own_signal_handlers" << SIGINT << QByteArray("SIGINT")
                                              << ownHandlers;
        QTest::newRow("own handlers, SIGHUP") << "own_signal_handlers" << SIGHUP << QByteArray("SIGHUP")
                                              << ownHandlers;
    }

    void signalsStayThePanels()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, changed);
        QFile::remove(settingsFile());
        Lavorix lavorix(mode);
        QVERIFY2(lavorix.logged(changed) && lavorix.logged("Interpreter mit Modul 'controller' initialisiert"),
                 lavorix.err.constData());

        const qint64 ms = lavorix.terminate(signal);

        QVERIFY2(ms >= 0, lavorix.err.constData());
        qInfo("%s, %s: ended %lld ms after the signal", qPrintable(mode), name.constData(), static_cast<long long>(ms));
        QCOMPARE(lavorix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.process.exitCode(), 0);
        QVERIFY2(lavorix.err.contains(name + " empfangen: die Anwendung wird beendet"), lavorix.err.constData());
        const QByteArrayList told = lavorix.lines("Der Controller ändert den Handler für");
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains("[WARN ]") && told.first().contains("Der Controller ändert den Handler für SIGTERM"),
                 told.first().constData());
        QVERIFY2(lavorix.lines("hostile: own handler ran").isEmpty(), lavorix.err.constData());
        // Neither the stop's bound nor the fallback for a GUI thread that never returns.
        QVERIFY2(lavorix.lines("[CRIT ]").isEmpty(), lavorix.err.constData());
        QVERIFY2(lavorix.err.contains("hostile: the interpreter ends"), lavorix.err.constData());
        const QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("window/width")).toInt(), 720);
    }

    void cleanup() { stopPanel(); }
};

QTEST_MAIN(TestControllerStop)
#include "tst_controller_stop.moc"
