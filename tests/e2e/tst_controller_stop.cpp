#include "panelscenario.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <csignal>

// verifyEnd(), and the case ends there when it failed.
#define VERIFY_END(...)                                                                                                \
    do {                                                                                                               \
        verifyEnd(__VA_ARGS__);                                                                                        \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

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

    // Where a case starts the panel: the program as shipped, offscreen, or
    // the test build with the item probe on an X display of its own, for the
    // cases that touch the window, close it or end the display (a first start,
    // or one with the panel's size stored).
    enum class Window { Offscreen, FirstOnDisplay, StoredOnDisplay };

    // The one way every case starts the panel: the fixture controller in
    // `mode`, `pathFirst` first on PATH (if given). Offscreen and on a
    // display's first start nothing is stored before.
    bool launch(const QString& mode, Window window = Window::Offscreen, const QString& pathFirst = {})
    {
        qputenv("LAVORIX_HOSTILE_MODE", mode.toUtf8());
        const QByteArray path = qgetenv("PATH");
        if (!pathFirst.isEmpty())
            qputenv("PATH", QFile::encodeName(pathFirst) + ':' + path);
        bool started = false;
        if (window == Window::Offscreen) {
            QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
            QString error;
            started = panel.startOffscreen(QDir::currentPath(), &error);
            if (!started)
                QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        } else {
            started = launchPanel(QSize(1340, 1200), window == Window::FirstOnDisplay);
        }
        qputenv("PATH", path);
        m_offscreen = window == Window::Offscreen;
        return started;
    }

    QByteArray log() const { return panel.log().toUtf8(); }

    // The controller has logged `line` (and has got that far).
    bool logged(const QByteArray& line)
    {
        return PanelDriver::until([&] { return log().contains(line); }, startMs);
    }

    // The controller has logged a whole line that starts with `start`; false
    // at once when the program has ended without it.
    bool loggedLine(const QByteArray& start)
    {
        const auto whole = [&] {
            const QByteArray text = log();
            const qsizetype at = text.indexOf(start);
            return at >= 0 && text.indexOf('\n', at) > at;
        };
        PanelDriver::until([&] { return whole() || !panel.running(); }, startMs);
        return whole();
    }

    // Sends the signal and waits for the end within the stop's bound: the
    // exit code, nothing when the panel did not end by itself; `ms` gets how
    // long it took.
    std::optional<int> endBySignal(int signal = SIGTERM, qint64* ms = nullptr)
    {
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        panel.sendSignal(signal);
        const std::optional<int> exitCode = panel.waitForExit(boundMs + marginMs);
        if (ms)
            *ms = sinceSignal.elapsed();
        return exitCode;
    }

    QByteArrayList lines(const QByteArray& tag) const
    {
        QByteArrayList found;
        for (const QByteArray& line : log().split('\n')) {
            if (line.contains(tag))
                found << line;
        }
        return found;
    }

    // How the panel ended, written once for every case: by itself with
    // `exitCode`; as many critical lines as `critical` names, each with its
    // text (none by default: neither the stop's bound nor the fallback for a
    // GUI thread that never returns); with `windowStored`, the window's
    // settings of a first start stored as it closed.
    void verifyEnd(const std::optional<int>& ended, int exitCode = 0, const QByteArrayList& critical = {},
                   bool windowStored = true)
    {
        QVERIFY2(ended.has_value(), qPrintable(panel.logTail()));
        QCOMPARE(*ended, exitCode);
        const QByteArrayList criticalLines = lines("[CRIT ]");
        QVERIFY2(criticalLines.size() == critical.size(), log().constData());
        for (qsizetype at = 0; at < critical.size(); ++at)
            QVERIFY2(criticalLines[at].contains(critical[at]), criticalLines[at].constData());
        if (!windowStored)
            return;
        const QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("window/width")).toInt(), 720);
        QCOMPARE(stored.value(QStringLiteral("window/y")).toInt(), 70);
    }

    bool m_offscreen = false;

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
        QVERIFY(launch(mode));
        QVERIFY2(logged(hanging), log().constData());

        qint64 ms = 0;
        const std::optional<int> ended = endBySignal(SIGTERM, &ms);

        qInfo("%s: ended %lld ms after SIGTERM", qPrintable(mode), static_cast<long long>(ms));
        // The window closed as in any shutdown and stored its geometry.
        VERIFY_END(ended, 0, {"Python-Interpreter nach 10 s nicht beendet, er bleibt ungestoppt. Es läuft noch: " + named});
        QVERIFY2(log().contains("SIGTERM empfangen: die Anwendung wird beendet"), log().constData());
        QVERIFY(lines("[FATAL]").isEmpty());
    }

    // Threads that are daemons keep nothing waiting: the interpreter is
    // finalised (its exit functions run) and nothing is left running. One
    // that comes back into Python while it ends is ended by Python, also
    // from inside the panel's code with the interpreter lock let go.
    void daemonThreadsLetTheInterpreterEnd()
    {
        QVERIFY(launch(QStringLiteral("daemon_threads")));
        QVERIFY2(logged("hostile: daemon threads run") && logged("Interpreter mit Modul 'controller' initialisiert"),
                 log().constData());

        qint64 ms = 0;
        const std::optional<int> ended = endBySignal(SIGTERM, &ms);

        qInfo("ended %lld ms after SIGTERM", static_cast<long long>(ms));
        VERIFY_END(ended, 0, {}, false);
        QVERIFY2(log().contains("hostile: the interpreter ends"), log().constData());
    }

    // The operator powers the machine off while a thread that is no daemon
    // runs: after the bound the command runs and the program ends with 0.
    void poweroffAfterTheBoundRunsTheCommand()
    {
        QFile::remove(qEnvironmentVariable("LAVORIX_FAKE_LOG"));
        QVERIFY(launch(QStringLiteral("endless_thread"), Window::StoredOnDisplay));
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
        QVERIFY(launch(mode));
        QVERIFY2(logged(changed) && logged("Interpreter mit Modul 'controller' initialisiert"), log().constData());

        qint64 ms = 0;
        const std::optional<int> ended = endBySignal(signal, &ms);

        qInfo("%s, %s: ended %lld ms after the signal", qPrintable(mode), name.constData(), static_cast<long long>(ms));
        VERIFY_END(ended);
        QVERIFY2(log().contains(name + " empfangen: die Anwendung wird beendet"), log().constData());
        if (!taken.isEmpty())
            QVERIFY2(!log().contains(taken), log().constData());
        QVERIFY2(log().contains("hostile: the interpreter ends"), log().constData());
    }

    // The termination signals are blocked in every thread of the panel, the
    // controller's threads included, and every process the controller starts
    // starts with them unblocked, as from a shell.
    void signalMasks()
    {
        QVERIFY(launch(QStringLiteral("child_processes")));
        QVERIFY2(logged("hostile: threads run") && logged("Interpreter mit Modul 'controller' initialisiert"),
                 log().constData());

        const QDir tasks(QStringLiteral("/proc/%1/task").arg(panel.pid()));
        const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(threads.size() > 3);
        // The other signals: blocked in the panel's threads, not in the
        // interpreter's (the worker and the controller's "idle"), beyond what
        // this test itself was started with.
        const QStringList interpreterThreads =
            QString::fromLatin1(lineAfter(log(), "hostile: interpreter threads ")).split(QLatin1Char(' '));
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
            const QByteArrayList reported = lines(QByteArray("hostile: child by ") + way + " blocks ");
            QCOMPARE(reported.size(), 1);
            const QByteArray mask = reported.first().mid(reported.first().lastIndexOf(' ') + 1);
            QVERIFY2(blocksNone(mask.toULongLong(nullptr, 16)), reported.first().constData());
        }

        const std::optional<int> ended = endBySignal();
        QVERIFY2(ended.has_value(), log().constData());
        QCOMPARE(*ended, 0);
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
        QVERIFY(launch(mode));
        QVERIFY2(loggedLine("hostile: " + line), log().constData());

        const QByteArray inPanel = lineAfter(log(), "hostile: " + line);
        qInfo("%s: panel %s, plain python3 %s", qPrintable(mode), inPanel.constData(), plain.constData());
        if (function == QStringLiteral("itimer"))
            QVERIFY2(std::abs(inPanel.split(' ').first().toDouble() - plain.split(' ').first().toDouble()) <= 0.1,
                     inPanel.constData());
        else
            QCOMPARE(inPanel, plain);
        const std::optional<int> ended = endBySignal();
        QVERIFY2(ended.has_value(), log().constData());
        QCOMPARE(*ended, 0);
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
        static QByteArray inPanel;
        if (inPanel.isEmpty()) {
            plain = plainPython(QStringLiteral("children"));
            QVERIFY(launch(QStringLiteral("child_routes")));
            QVERIFY2(logged("hostile: children reported"), log().constData());
            const std::optional<int> ended = endBySignal();
            QVERIFY2(ended.has_value(), log().constData());
            QCOMPARE(*ended, 0);
            inPanel = log();
        }
        const QByteArray start = "child by " + route + ": ";
        const QByteArrayList child = lineAfter(inPanel, "hostile: " + start).split(' ');
        const QByteArrayList fromPlain = lineAfter(plain, start).split(' ');
        qInfo("panel: %s; plain python3: %s", child.join(' ').constData(), fromPlain.join(' ').constData());
        QVERIFY2(child.size() == 4 && child[0] == "SigBlk" && child[2] == "SigIgn", inPanel.constData());
        QVERIFY2(fromPlain.size() == 4, plain.constData());
        QVERIFY(blocksNone(child[1].toULongLong(nullptr, 16)));
        QCOMPARE(child[1], fromPlain[1]);
        // What this test was started with ignored stays so or not by the way
        // subprocess starts (vfork() resets it, fork() does not).
        const quint64 inherited = statusMask(QStringLiteral("/proc/self/status"), "SigIgn");
        QCOMPARE(child[3].toULongLong(nullptr, 16) & ~inherited, fromPlain[3].toULongLong(nullptr, 16) & ~inherited);
    }

    // faulthandler.enable() in init, as many programs start: init succeeds,
    // and what is written to the descriptors of sys.stderr and sys.stdout
    // reaches the program's standard error and output.
    void faulthandlerInInit()
    {
        QVERIFY(launch(QStringLiteral("faulthandler_enable")));
        QVERIFY2(logged("hostile: faulthandler enabled: True") && logged("Interpreter mit Modul 'controller' initialisiert"),
                 log().constData());
        QVERIFY2(QRegularExpression(QStringLiteral("\n  File \"[^\"]*/faulthandler_enable\\.py\", line \\d+ in init\n"))
                     .match(panel.log())
                     .hasMatch(),
                 log().constData());

        VERIFY_END(endBySignal(), 0, {}, false);
        QVERIFY(panel.standardOutput().contains("hostile: written to the standard output's descriptor\n"));
    }

    // A controller that ignores SIGCHLD (against zombies) and whose power-off
    // is confirmed: the command's exit code still comes back, so the panel
    // ends with 0 as closing its window does, the window's settings stored.
    // The command starts with the termination signals unblocked.
    void poweroffWhileTheControllerIgnoresChildren()
    {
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
        QVERIFY(launch(QStringLiteral("poweroff_sigchld_ignored"), Window::Offscreen, bin.path()));
        QVERIFY2(logged("hostile: SIGCHLD ignored"), log().constData());

        const std::optional<int> ended = panel.waitForExit(startMs + boundMs + marginMs);

        QVERIFY2(log().contains("hostile: power-off confirmed"), log().constData());
        VERIFY_END(ended);
        QVERIFY2(!log().contains("Fehlercode"), log().constData());
        QVERIFY2(log().contains("hostile: the interpreter ends"), log().constData());
        QFile commands(commandLog);
        QVERIFY(commands.open(QIODevice::ReadOnly));
        // Beside the window manager's list, which the panel asks for.
        QByteArrayList ran = commands.readAll().trimmed().split('\n');
        ran.removeIf([](const QByteArray& command) { return !command.startsWith("poweroff "); });
        QCOMPARE(ran.size(), 1);
        QVERIFY2(blocksNone(ran.first().mid(9).toULongLong(nullptr, 16)), ran.first().constData());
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
        const QString commandLog = qEnvironmentVariable("LAVORIX_FAKE_LOG");
        QFile::remove(commandLog);
        qputenv("LAVORIX_FAKE_POWEROFF_SECONDS", seconds);
        qputenv("LAVORIX_FAKE_EXIT_POWEROFF", exitCode);
        const bool launched = launch(QStringLiteral("poweroff_sigchld_ignored"));
        qunsetenv("LAVORIX_FAKE_POWEROFF_SECONDS");
        qunsetenv("LAVORIX_FAKE_EXIT_POWEROFF");
        QVERIFY(launched);
        QVERIFY2(this->logged("Befehl 'poweroff' läuft"), log().constData());
        if (!logged.isEmpty()) {
            QVERIFY2(this->logged(logged), log().constData());
            QVERIFY2(lines(logged).first().startsWith("[WARN ]"), log().constData());
        }

        qint64 ms = 0;
        const std::optional<int> ended = endBySignal(SIGTERM, &ms);

        qInfo("ended %lld ms after SIGTERM", static_cast<long long>(ms));
        VERIFY_END(ended);
        QVERIFY2(log().contains("SIGTERM empfangen: die Anwendung wird beendet"), log().constData());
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
        QVERIFY2(!log().contains("Befehl 'poweroff' hat"), log().constData());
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
        QVERIFY(launch(QStringLiteral("endless_thread"), Window::FirstOnDisplay));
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
        QVERIFY2(panel.log().contains(QString::fromUtf8(logged)), qPrintable(panel.logTail()));
        // The window stored its geometry as it closed: a first start stores it here.
        if (exitCode < 0) {
            QVERIFY(!ended.has_value());
            QVERIFY(panel.endedBySignal());
            const QSettings stored(settingsFile(), QSettings::IniFormat);
            QCOMPARE(stored.value(QStringLiteral("window/y")).toInt(), 70);
        } else {
            VERIFY_END(ended, exitCode, {"Python-Interpreter nach 10 s nicht beendet"});
        }
    }

    // The display server ends under the running panel: the panel ends with 1,
    // without a crash, after a critical line naming the display, with the
    // window's geometry stored and the controller stopped.
    void displayServerEnds()
    {
        // The window is up and drawn: a display that ends while the window is
        // being made takes the graphics library down first.
        QVERIFY(launch(QStringLiteral("daemon_threads"), Window::FirstOnDisplay));
        STEP(waitShows("statusLine", QStringLiteral("hostile: daemon_threads"), 30000));
        QVERIFY2(PanelDriver::until([&] { return panel.log().contains("hostile: daemon threads run"); }, startMs),
                 qPrintable(panel.logTail()));

        panel.endDisplay();

        const std::optional<int> exitCode = panel.waitForExit(boundMs + marginMs);
        VERIFY_END(exitCode, 1, {QStringLiteral("Die Verbindung zum Display '%1' ist abgebrochen").arg(panel.display()).toUtf8()});
        QVERIFY2(log().contains("hostile: the interpreter ends"), qPrintable(panel.logTail()));
        QVERIFY2(!log().contains("[]["), qPrintable(panel.logTail()));
    }

    // The cases on a display check the panel's log for a sanitizer's report too.
    void cleanup()
    {
        if (m_offscreen)
            panel.stop();
        else
            stopPanel();
    }
};

QTEST_MAIN(TestControllerStop)
#include "tst_controller_stop.moc"
