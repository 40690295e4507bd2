#include "panelscenario.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <csignal>

// A controller that keeps the interpreter from ending (a thread that is no
// daemon, an init or an entry function that never returns): the program ends
// all the same once the stop's bound of 10 s has passed, names what still
// runs, stores its window's settings and ends with the code it would have had.
// Nor does a controller that takes the termination signals for itself keep
// them from ending it, nor one that ignores SIGCHLD a power-off. The
// controller is the hostile fixture in the mode each case names; each case
// runs as a test of its own.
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

    // SIGHUP, SIGINT and SIGTERM in a mask of /proc/<pid>/status.
    static constexpr quint64 panelSignalBits = (1ull << (SIGHUP - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
    static bool blocksAll(quint64 mask) { return (mask & panelSignalBits) == panelSignalBits; }
    static bool blocksNone(quint64 mask) { return (mask & panelSignalBits) == 0; }

    // A mask field (SigBlk, SigIgn) of a status file.
    static quint64 statusMask(const QString& statusFile, const QByteArray& field = "SigBlk")
    {
        QFile status(statusFile);
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field + ':'))
                return line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16);
        }
        return 0;
    }
    static quint64 blockedMask(const QString& statusFile) { return statusMask(statusFile); }

    // The signals that are the interpreter's: all but the panel's three, those
    // of a fault, SIGPIPE, SIGXFSZ, SIGKILL, SIGSTOP and glibc's own two.
    static quint64 otherSignalBits()
    {
        quint64 bits = 0;
        for (int signal = 1; signal < 32; ++signal)
            bits |= 1ull << (signal - 1);
        for (const int kept : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT, SIGPIPE, SIGXFSZ, SIGKILL,
                               SIGSTOP, SIGHUP, SIGINT, SIGTERM})
            bits &= ~(1ull << (kept - 1));
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
            bits |= 1ull << (signal - 1);
        return bits;
    }

    // The fixture's helper alone in a plain python3: what it prints for `what`.
    static QByteArray plainPython(const QString& what)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {qEnvironmentVariable("PYTHONPATH") + QStringLiteral("/controller/signal_routes.py"), what});
        if (!python.waitForFinished(startMs) || python.exitCode() != 0)
            return "failed: " + python.readAllStandardError();
        return python.readAllStandardOutput();
    }

    // The line of `text` that starts with `start` (after a log line's tag), without it.
    static QByteArray lineAfter(const QByteArray& text, const QByteArray& start)
    {
        const qsizetype at = text.indexOf(start);
        if (at < 0)
            return {};
        const qsizetype end = text.indexOf('\n', at);
        return text.mid(at + start.size(), end < 0 ? -1 : end - at - start.size());
    }

    // The program as shipped, offscreen, with the fixture controller in
    // `mode` (and `pathFirst` first on PATH, if given).
    struct Lavorix
    {
        QProcess process;
        QByteArray err;

        explicit Lavorix(const QString& mode, const QString& pathFirst = {})
        {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LAVORIX_HOSTILE_MODE"), mode);
            if (!pathFirst.isEmpty())
                environment.insert(QStringLiteral("PATH"), pathFirst + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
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

        // The controller has logged a whole line that starts with `start`; false
        // at once when the program has ended without it.
        bool loggedLine(const QByteArray& start)
        {
            const auto whole = [&] {
                const qsizetype at = err.indexOf(start);
                return at >= 0 && err.indexOf('\n', at) > at;
            };
            QTest::qWaitFor([&] { return whole() || process.state() == QProcess::NotRunning; }, startMs);
            err += process.readAllStandardError();
            return whole();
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
    // finalised (its exit functions run) and nothing is left running. One
    // that comes back into Python while it ends is ended by Python, also
    // from inside the panel's code with the interpreter lock let go.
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

    // However the controller takes the termination signals for itself
    // (ignores SIGTERM through Python's signal module, a fresh _signal module,
    // a number given as an object, the C library's signal(); handlers of its
    // own; faulthandler), each still ends the panel as closing its window
    // does, and the controller's handler never runs.
    void signalsStayThePanels_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("changed"); // the controller's line once it has changed them
        QTest::addColumn<QByteArray>("taken");   // written only if the controller's handler ran

        const QByteArray ignored("hostile: SIGTERM ignored");
        const QByteArray ownHandlers("hostile: own handlers set (_clean_up)");
        const QByteArray ownHandlerRan("hostile: own handler ran");
        QTest::newRow("signal module, SIG_IGN")
            << "ignore_sigterm" << SIGTERM << QByteArray("SIGTERM")
            << QByteArray("hostile: SIGTERM now <Handlers.SIG_IGN: 1>") << QByteArray();
        QTest::newRow("fresh _signal module") << "fresh_signal_module" << SIGTERM << QByteArray("SIGTERM") << ignored
                                              << QByteArray();
        QTest::newRow("number by __index__") << "index_signal" << SIGTERM << QByteArray("SIGTERM") << ignored
                                             << QByteArray();
        QTest::newRow("C library's signal()") << "libc_signal" << SIGTERM << QByteArray("SIGTERM") << ignored
                                              << QByteArray();
        QTest::newRow("faulthandler.register") << "faulthandler_sigterm" << SIGTERM << QByteArray("SIGTERM")
                                               << QByteArray("hostile: SIGTERM caught")
                                               << QByteArray("most recent call first");
        QTest::newRow("own handlers, SIGTERM") << "own_signal_handlers" << SIGTERM << QByteArray("SIGTERM")
                                               << ownHandlers << ownHandlerRan;
        QTest::newRow("own handlers, SIGINT") << "own_signal_handlers" << SIGINT << QByteArray("SIGINT")
                                              << ownHandlers << ownHandlerRan;
        QTest::newRow("own handlers, SIGHUP") << "own_signal_handlers" << SIGHUP << QByteArray("SIGHUP")
                                              << ownHandlers << ownHandlerRan;
    }

    void signalsStayThePanels()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, changed);
        QFETCH(QByteArray, taken);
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
        if (!taken.isEmpty())
            QVERIFY2(!lavorix.err.contains(taken), lavorix.err.constData());
        // Neither the stop's bound nor the fallback for a GUI thread that never returns.
        QVERIFY2(lavorix.lines("[CRIT ]").isEmpty(), lavorix.err.constData());
        QVERIFY2(lavorix.err.contains("hostile: the interpreter ends"), lavorix.err.constData());
        const QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("window/width")).toInt(), 720);
    }

    // The termination signals are blocked in every thread of the panel, the
    // controller's threads included, and every process the controller starts
    // starts with them unblocked, as from a shell.
    void signalMasks()
    {
        Lavorix lavorix(QStringLiteral("child_processes"));
        QVERIFY2(lavorix.logged("hostile: threads run")
                     && lavorix.logged("Interpreter mit Modul 'controller' initialisiert"),
                 lavorix.err.constData());

        const QDir tasks(QStringLiteral("/proc/%1/task").arg(lavorix.process.processId()));
        const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(threads.size() > 3);
        // The other signals: blocked in the panel's threads, not in the
        // interpreter's (the worker and the controller's "idle"), beyond what
        // this test itself was started with.
        const QStringList interpreterThreads =
            QString::fromLatin1(lineAfter(lavorix.err, "hostile: interpreter threads ")).split(QLatin1Char(' '));
        QCOMPARE(interpreterThreads.size(), 2);
        const quint64 others = otherSignalBits() & ~statusMask(QStringLiteral("/proc/self/status"));
        for (const QString& thread : threads) {
            const quint64 mask = blockedMask(tasks.filePath(thread + QStringLiteral("/status")));
            QFile comm(tasks.filePath(thread + QStringLiteral("/comm")));
            const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : QString();
            const QString what = QStringLiteral("thread %1 (%2) blocks %3").arg(thread, name).arg(mask, 0, 16);
            QVERIFY2(blocksAll(mask), qPrintable(what));
            if (interpreterThreads.contains(thread))
                QVERIFY2((mask & others) == 0, qPrintable(what));
            else
                QVERIFY2((mask & others) == others, qPrintable(what));
        }
        for (const char* way : {"Popen", "Popen without close_fds", "os.fork"}) {
            const QByteArrayList reported = lavorix.lines(QByteArray("hostile: child by ") + way + " blocks ");
            QCOMPARE(reported.size(), 1);
            const QByteArray mask = reported.first().mid(reported.first().lastIndexOf(' ') + 1);
            QVERIFY2(blocksNone(mask.toULongLong(nullptr, 16)), reported.first().constData());
        }

        QVERIFY2(lavorix.terminate() >= 0, lavorix.err.constData());
        QCOMPARE(lavorix.process.exitCode(), 0);
    }

    // Other signals are the interpreter's, as in a plain python3 running the
    // same function: a SIGALRM timeout cuts a sleep in init and in an entry
    // function, and a signal the controller blocks, sends to its own process
    // and waits for is taken by it, not by a thread of the panel's.
    void otherSignalsAsInPlainPython_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("function"); // what the fixture's helper runs in a plain python3
        QTest::addColumn<QByteArray>("line");  // the start of the line both write

        QTest::newRow("SIGALRM in init") << "itimer_init" << "itimer" << QByteArray("itimer cut after ");
        QTest::newRow("SIGALRM in an entry function") << "itimer_entry" << "itimer" << QByteArray("itimer cut after ");
        QTest::newRow("sigtimedwait for its own SIGUSR1") << "own_signal_wait" << "own_signal" << QByteArray("own signal ");
    }

    void otherSignalsAsInPlainPython()
    {
        QFETCH(QString, mode);
        QFETCH(QString, function);
        QFETCH(QByteArray, line);
        const QByteArray plain = lineAfter(plainPython(function), line);
        QVERIFY2(!plain.isEmpty(), qPrintable(function));
        Lavorix lavorix(mode);
        QVERIFY2(lavorix.loggedLine("hostile: " + line), lavorix.err.constData());

        const QByteArray inPanel = lineAfter(lavorix.err, "hostile: " + line);
        qInfo("%s: panel %s, plain python3 %s", qPrintable(mode), inPanel.constData(), plain.constData());
        if (function == QStringLiteral("itimer"))
            QVERIFY2(std::abs(inPanel.split(' ').first().toDouble() - plain.split(' ').first().toDouble()) <= 0.1,
                     inPanel.constData());
        else
            QCOMPARE(inPanel, plain);
        QVERIFY2(lavorix.terminate() >= 0, lavorix.err.constData());
        QCOMPARE(lavorix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.process.exitCode(), 0);
    }

    // Each route of the standard library starts its child with the mask and
    // the ignored signals a plain python3 gives it: the panel's three
    // unblocked (the caller's own setsigmask kept), nothing the panel ignores
    // ignored. One run of the panel and of a plain python3 serves every row.
    void childrenAsFromPlainPython_data()
    {
        QTest::addColumn<QByteArray>("route");
        for (const char* route :
             {"subprocess.run", "subprocess.run without close_fds", "os.system", "os.system with exec", "os.popen",
              "os.posix_spawn", "os.posix_spawnp", "os.posix_spawn with setsigmask", "os.spawnv",
              "multiprocessing fork", "multiprocessing forkserver", "multiprocessing spawn", "pty.fork", "os.fork"})
            QTest::newRow(route) << QByteArray(route);
    }

    void childrenAsFromPlainPython()
    {
        QFETCH(QByteArray, route);
        static QByteArray plain;
        static QByteArray panel;
        if (panel.isEmpty()) {
            plain = plainPython(QStringLiteral("children"));
            Lavorix lavorix(QStringLiteral("child_routes"));
            QVERIFY2(lavorix.logged("hostile: children reported"), lavorix.err.constData());
            QVERIFY2(lavorix.terminate() >= 0, lavorix.err.constData());
            QCOMPARE(lavorix.process.exitCode(), 0);
            panel = lavorix.err;
        }
        const QByteArray start = "child by " + route + ": ";
        const QByteArrayList inPanel = lineAfter(panel, "hostile: " + start).split(' ');
        const QByteArrayList fromPlain = lineAfter(plain, start).split(' ');
        qInfo("panel: %s; plain python3: %s", inPanel.join(' ').constData(), fromPlain.join(' ').constData());
        QVERIFY2(inPanel.size() == 4 && inPanel[0] == "SigBlk" && inPanel[2] == "SigIgn", panel.constData());
        QVERIFY2(fromPlain.size() == 4, plain.constData());
        QVERIFY(blocksNone(inPanel[1].toULongLong(nullptr, 16)));
        QCOMPARE(inPanel[1], fromPlain[1]);
        // What this test was started with ignored stays so or not by the way
        // subprocess starts (vfork() resets it, fork() does not).
        const quint64 inherited = statusMask(QStringLiteral("/proc/self/status"), "SigIgn");
        QCOMPARE(inPanel[3].toULongLong(nullptr, 16) & ~inherited, fromPlain[3].toULongLong(nullptr, 16) & ~inherited);
    }

    // faulthandler.enable() in init, as many programs start: init succeeds,
    // and what is written to the descriptors of sys.stderr and sys.stdout
    // reaches the program's standard error and output.
    void faulthandlerInInit()
    {
        Lavorix lavorix(QStringLiteral("faulthandler_enable"));
        QVERIFY2(lavorix.logged("hostile: faulthandler enabled: True")
                     && lavorix.logged("Interpreter mit Modul 'controller' initialisiert"),
                 lavorix.err.constData());
        QVERIFY2(QRegularExpression(QStringLiteral("\n  File \"[^\"]*/faulthandler_enable\\.py\", line \\d+ in init\n"))
                     .match(QString::fromUtf8(lavorix.err))
                     .hasMatch(),
                 lavorix.err.constData());

        QVERIFY2(lavorix.terminate() >= 0, lavorix.err.constData());
        QCOMPARE(lavorix.process.exitCode(), 0);
        QVERIFY(lavorix.process.readAllStandardOutput().contains("hostile: written to the standard output's descriptor\n"));
        QVERIFY2(lavorix.lines("[CRIT ]").isEmpty(), lavorix.err.constData());
    }

    // A controller that ignores SIGCHLD (against zombies) and whose power-off
    // is confirmed: the command's exit code still comes back, so the panel
    // ends with 0 as closing its window does, the window's settings stored.
    // The command starts with the termination signals unblocked.
    void poweroffWhileTheControllerIgnoresChildren()
    {
        QFile::remove(settingsFile());
        const QString commandLog = qEnvironmentVariable("LAVORIX_FAKE_LOG");
        QFile::remove(commandLog);
        QTemporaryDir bin;
        QFile poweroff(bin.filePath(QStringLiteral("poweroff")));
        QVERIFY(poweroff.open(QIODevice::WriteOnly));
        // Not a shell script: dash clears the mask it starts with, bash changes it while it waits.
        poweroff.write("#!/usr/bin/python3\n"
                       "import os\n"
                       "mask = next(line.split()[1] for line in open('/proc/self/status') if line.startswith('SigBlk:'))\n"
                       "open(os.environ['LAVORIX_FAKE_LOG'], 'a').write(f'poweroff {mask}\\n')\n");
        poweroff.close();
        poweroff.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Lavorix lavorix(QStringLiteral("poweroff_sigchld_ignored"), bin.path());
        QVERIFY2(lavorix.logged("hostile: SIGCHLD ignored"), lavorix.err.constData());

        QVERIFY2(lavorix.process.waitForFinished(startMs + boundMs + marginMs), lavorix.err.constData());
        lavorix.err += lavorix.process.readAllStandardError();

        QVERIFY2(lavorix.err.contains("hostile: power-off confirmed"), lavorix.err.constData());
        QCOMPARE(lavorix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.process.exitCode(), 0);
        QVERIFY2(!lavorix.err.contains("Fehlercode"), lavorix.err.constData());
        QVERIFY2(lavorix.err.contains("hostile: the interpreter ends"), lavorix.err.constData());
        QFile commands(commandLog);
        QVERIFY(commands.open(QIODevice::ReadOnly));
        // Beside the window manager's list, which the panel asks for.
        QByteArrayList ran = commands.readAll().trimmed().split('\n');
        ran.removeIf([](const QByteArray& command) { return !command.startsWith("poweroff "); });
        QCOMPARE(ran.size(), 1);
        QVERIFY2(blocksNone(ran.first().mid(9).toULongLong(nullptr, 16)), ran.first().constData());
        const QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("window/width")).toInt(), 720);
    }

    // A power command that takes its time (30 s): the window stays drawn
    // meanwhile, and SIGTERM while it runs ends the panel with 0, the window
    // stored, the command left running. A command that fails is logged with
    // its result and leaves the panel running.
    void powerCommand_data()
    {
        QTest::addColumn<QByteArray>("seconds"); // how long the fake command takes
        QTest::addColumn<QByteArray>("exitCode"); // the fake command's exit code
        QTest::addColumn<QByteArray>("logged"); // the line once the command has ended, if it has

        QTest::newRow("slow, SIGTERM while it runs") << QByteArray("30") << QByteArray("0") << QByteArray();
        QTest::newRow("fails") << QByteArray() << QByteArray("3")
                               << QByteArray("Befehl 'poweroff' hat den Fehlercode 3 zurückgegeben");
    }

    void powerCommand()
    {
        QFETCH(QByteArray, seconds);
        QFETCH(QByteArray, exitCode);
        QFETCH(QByteArray, logged);
        QFile::remove(settingsFile());
        const QString commandLog = qEnvironmentVariable("LAVORIX_FAKE_LOG");
        QFile::remove(commandLog);
        qputenv("LAVORIX_FAKE_POWEROFF_SECONDS", seconds);
        qputenv("LAVORIX_FAKE_EXIT_POWEROFF", exitCode);
        Lavorix lavorix(QStringLiteral("poweroff_sigchld_ignored"));
        qunsetenv("LAVORIX_FAKE_POWEROFF_SECONDS");
        qunsetenv("LAVORIX_FAKE_EXIT_POWEROFF");
        QVERIFY2(lavorix.logged("Befehl 'poweroff' läuft"), lavorix.err.constData());
        if (!logged.isEmpty()) {
            QVERIFY2(lavorix.logged(logged), lavorix.err.constData());
            QVERIFY2(lavorix.lines(logged).first().startsWith("[WARN ]"), lavorix.err.constData());
        }

        const qint64 ms = lavorix.terminate();

        QVERIFY2(ms >= 0, lavorix.err.constData());
        qInfo("ended %lld ms after SIGTERM", static_cast<long long>(ms));
        QCOMPARE(lavorix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.process.exitCode(), 0);
        QVERIFY2(lavorix.err.contains("SIGTERM empfangen: die Anwendung wird beendet"), lavorix.err.constData());
        QVERIFY2(lavorix.lines("[CRIT ]").isEmpty(), lavorix.err.constData());
        const QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("window/width")).toInt(), 720);
        QFile commands(commandLog);
        QVERIFY(commands.open(QIODevice::ReadOnly));
        const QByteArray ran = commands.readAll();
        const qsizetype runs = ran.indexOf("poweroff runs ");
        if (seconds.isEmpty())
            return;
        // Still running: the panel ended before it and left it to the system.
        QVERIFY2(runs >= 0, ran.constData());
        const pid_t command = pid_t(ran.mid(runs + 14).split('\n').first().toInt());
        QVERIFY(command > 0);
        QCOMPARE(::kill(command, 0), 0);
        ::kill(command, SIGKILL);
        QVERIFY2(!lavorix.err.contains("Befehl 'poweroff' hat"), lavorix.err.constData());
    }

    // A signal during a stop begun otherwise (the window closed) lets the
    // stop go on: the program ends as it would have, with 0. A second
    // signal during a stop that a signal began ends it at once by that
    // signal, with a line. The controller keeps the stop waiting for its
    // bound, so the signal comes while it goes on.
    void signalDuringAStop_data()
    {
        QTest::addColumn<bool>("closeFirst"); // the stop begins with the window's close, else with SIGTERM
        QTest::addColumn<int>("exitCode"); // -1: ended by SIGTERM
        QTest::addColumn<QByteArray>("logged");

        QTest::newRow("SIGTERM after the window's close")
            << true << 0 << QByteArray("SIGTERM empfangen: die Anwendung wird schon beendet");
        QTest::newRow("SIGTERM after SIGTERM")
            << false << -1
            << QByteArray("SIGTERM empfangen, während ein Signal die Anwendung schon beendet: sie endet sofort");
    }

    void signalDuringAStop()
    {
        QFETCH(bool, closeFirst);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, logged);
        qputenv("LAVORIX_HOSTILE_MODE", "endless_thread");
        QVERIFY(launchPanel(QSize(1340, 1200), true));
        QVERIFY2(PanelDriver::until([&] { return panel.log().contains("hostile: endless-worker runs"); }, startMs),
                 qPrintable(panel.logTail()));

        if (closeFirst)
            QVERIFY(panel.ask({{"close", true}}).contains("closing"));
        else
            panel.sendSignal(SIGTERM);
        QVERIFY2(PanelDriver::until([&] { return panel.log().contains("Die Anwendung wird beendet (Code 0)"); },
                                    startMs),
                 qPrintable(panel.logTail()));
        panel.sendSignal(SIGTERM);

        const std::optional<int> ended = panel.waitForExit(boundMs + marginMs);
        QVERIFY2(!panel.running(), qPrintable(panel.logTail()));
        if (exitCode < 0) {
            QVERIFY(!ended.has_value());
            QVERIFY(panel.endedBySignal());
        } else {
            QCOMPARE(ended, std::optional<int>(exitCode));
        }
        QVERIFY2(panel.log().contains(QString::fromUtf8(logged)), qPrintable(panel.logTail()));
        // The window stored its geometry as it closed: a first start stores it here.
        const QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("window/y")).toInt(), 70);
    }

    // The display server ends under the running panel: the panel ends with 1,
    // without a crash, after a critical line naming the display, with the
    // window's geometry stored and the controller stopped.
    void displayServerEnds()
    {
        qputenv("LAVORIX_HOSTILE_MODE", "daemon_threads");
        // The window is up and drawn: a display that ends while the window is
        // being made takes the graphics library down first.
        QVERIFY(startPanel(QSize(1340, 1200), true, QStringLiteral("hostile: daemon_threads")));
        QVERIFY2(PanelDriver::until([&] { return panel.log().contains("hostile: daemon threads run"); }, startMs),
                 qPrintable(panel.logTail()));

        panel.endDisplay();

        const std::optional<int> exitCode = panel.waitForExit(boundMs + marginMs);
        QVERIFY2(exitCode.has_value(), qPrintable(panel.logTail()));
        QCOMPARE(*exitCode, 1);
        const QString log = panel.log();
        QVERIFY2(log.contains(QStringLiteral("[CRIT ]")) && log.contains(QStringLiteral("Die Verbindung zum Display '%1' "
                                                                                       "ist abgebrochen")
                                                                            .arg(panel.display())),
                 qPrintable(panel.logTail()));
        QVERIFY2(log.contains(QStringLiteral("hostile: the interpreter ends")), qPrintable(panel.logTail()));
        QVERIFY2(!log.contains(QStringLiteral("[][")), qPrintable(panel.logTail()));
        const QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("window/width")).toInt(), 720);
        QCOMPARE(stored.value(QStringLiteral("window/y")).toInt(), 70);
    }

    void cleanup() { stopPanel(); }
};

QTEST_MAIN(TestControllerStop)
#include "tst_controller_stop.moc"
