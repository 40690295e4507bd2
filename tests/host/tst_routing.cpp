/*
 * Drives operator actions from the application singletons through the interpreter host to a
 * fixture controller. That controller appends each call it receives as one JSON array line to the
 * file named by LAVORIX_RECORD, which records() reads back to check function name, enum and
 * payload. One Bridge starts in initTestCase and is attached as the program's interpreter host.
 * init clears the log, and cleanup drains the worker and flushes handovers, so each test starts
 * with nothing in flight. The last tests stop the host through Gui's poweroff and reboot, while
 * the stop callback writes into the fake-command log to show the order.
 */
#include "bridgefixture.h"
#include "core/handover.h"
#include "tavrik/actuator/actuator.h"
#include "tavrik/sensor/sensor.h"

#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>

using namespace bridgetest;

// Lets std::function serve as a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(std::function<void()>)
using EmitWithValue = std::function<void(const QJSValue&)>;
// The alias gives the declaration and QFETCH one name for the callable that takes the emitted
// value.
Q_DECLARE_METATYPE(EmitWithValue)

// The road of operator actions to the controller. Scenarios that stop the
// host run in processes of their own (see CMakeLists.txt).
class TestRouting : public QObject
{
    Q_OBJECT

    std::unique_ptr<Bridge> bridge;
    // Turns QVariantMaps into the QJSValue payloads that some routes carry.
    QJSEngine js;
    // Absolute, so the controller on the worker thread and this thread read the same file.
    QString recordPath;

    // What the fixture controller received, one JSON array per call.
    QList<QJsonArray> records() const
    {
        // Before the controller has written anything the file is missing, and the list comes back
        // empty rather than failing.
        QFile file(recordPath);
        QList<QJsonArray> calls;
        if (!file.open(QIODevice::ReadOnly))
            return calls;
        // The trailing newline leaves an empty last piece, which is skipped.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                calls << QJsonDocument::fromJson(line).array();
        return calls;
    }

    // Text that is not a JSON array yields an empty array, which matches no record.
    static QJsonArray json(const char* text) { return QJsonDocument::fromJson(text).array(); }

    static QStringList fakeCommands()
    {
        // A missing log reads as no commands; SkipEmptyParts drops the piece after the last
        // newline.
        QFile log(qEnvironmentVariable("LAVORIX_FAKE_LOG"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Keeps the worker thread in the controller's hold_until() until `path` exists.
    static void holdWorkerUntil(const QString& path)
    {
        // Queued rather than blocking: this thread must keep running to emit actions while the
        // worker is held.
        QMetaObject::invokeMethod(
            _pyWorker,
            [path] {
                // The lambda runs on the worker thread outside any Python call, so it takes the
                // GIL itself.
                pybind11::gil_scoped_acquire gil;
                try {
                    pybind11::module_::import("controller").attr("hold_until")(path.toStdString(), 10.0);
                } catch (const std::exception& error) {
                    // The error is logged instead of leaving the queued call, so the worker's
                    // event loop keeps running.
                    qCritical("hold_until: %s", error.what());
                }
            },
            Qt::QueuedConnection);
    }

    // Imports tavrik on the worker thread, as a controller may do late.
    static bool importTavrik()
    {
        bool imported = false;
        // Capturing `imported` by reference relies on the blocking connection, which returns only
        // after the lambda has run on the worker. This thread must therefore not be the worker's
        // own.
        QMetaObject::invokeMethod(
            _pyWorker,
            [&imported] {
                pybind11::gil_scoped_acquire gil;
                try {
                    pybind11::module_::import("tavrik");
                    imported = true;
                } catch (const std::exception& error) {
                    qCritical("import tavrik: %s", error.what());
                }
            },
            Qt::BlockingQueuedConnection);
        return imported;
    }

    // The host with the stop written into the fake-command log, so that its order shows.
    void startWithLoggedStop()
    {
        bridge = startBridge();
        // Runs before each stop, so "bridge stopped" lands in the log ahead of any command that
        // follows the stop.
        bridge->addPreStopCallback([] {
            QFile log(qEnvironmentVariable("LAVORIX_FAKE_LOG"));
            if (log.open(QIODevice::Append))
                log.write("bridge stopped\n");
        });
        // Makes this bridge the one that Gui's poweroff and reboot stop, as the last tests' logs
        // show.
        startup::attachInterpreterHost(bridge.get());
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareProcess();
        // Removed first, so fakeCommands lists only what this process ran.
        QFile::remove(qEnvironmentVariable("LAVORIX_FAKE_LOG"));
        recordPath = QDir::current().absoluteFilePath(QStringLiteral("calls.jsonl"));
        QFile::remove(recordPath);
        // Set before the host starts.
        qputenv("LAVORIX_RECORD", recordPath.toLocal8Bit());
        // Ready before any report exists, so reports arrive as Gui::exception signals that
        // QSignalSpy can count, instead of waiting for the window.
        Gui::instance()->setReady();
        startWithLoggedStop();
    }

    void cleanupTestCase()
    {
        // The host is detached before the bridge it names is destroyed.
        startup::attachInterpreterHost(nullptr);
        bridge.reset();
    }

    // Each test reads only its own log lines, and what it leaves queued
    // (calls on the worker, reports and changes on their way to this thread)
    // has arrived before the next one starts.
    void init() { clearLog(); }

    void cleanup()
    {
        // Drained first, so that flushAll also delivers whatever the worker's last calls handed
        // over.
        drainWorker();
        tavrik::handover::flushAll();
    }

    void routesReachController_data()
    {
        // Each row emits one action and gives the array the controller records: function name,
        // then the key as enum type name and value, then the payload. For example, MvKalt arrives
        // as "ActuatorEnum:2".
        QTest::addColumn<std::function<void()>>("emitAction");
        QTest::addColumn<QJsonArray>("expected");
        // The lambdas run later, inside the test function; the gui row reaches the member engine
        // through this pointer.
        QJSEngine* engine = &js;

        QTest::newRow("actuator") << std::function<void()>([] { Q_EMIT Actuator::instance()->toggle(ActuatorEnums::MvKalt); })
                                  << json(R"(["actuator_toggle_from_cpp", "ActuatorEnum:2"])");
        QTest::newRow("auto") << std::function<void()>([] { Q_EMIT Auto::instance()->toPy(Auto::ToggleAuto, QJSValue(true)); })
                              << json(R"(["auto_value_from_cpp", "AutoEnum:0", true])");
        QTest::newRow("chart") << std::function<void()>([] {
            Q_EMIT Chart::instance()->toPy(Chart::ChartSave, QJSValue(QStringLiteral("Kurve ä")));
        }) << json(R"(["chart_action_from_cpp", "ChartEnum:1", "Kurve ä"])");
        QTest::newRow("gui") << std::function<void()>([engine] {
            Q_EMIT Gui::instance()->toPy(Gui::DialogData,
                                         engine->toScriptValue(QVariantMap{{"id", -1}, {"open", true}}));
        }) << json(R"(["gui_value_from_cpp", "GuiEnum:4", {"id": -1, "open": true}])");
        // deleteWarnings calls a method rather than emitting, and takes the variant route with no
        // value, so the payload is null.
        QTest::newRow("gui variant") << std::function<void()>([] { Gui::instance()->deleteWarnings(); })
                                     << json(R"(["gui_value_from_cpp", "GuiEnum:1", null])");
        // The sensor route appends the payload's type name after the value.
        QTest::newRow("sensor") << std::function<void()>([] {
            Q_EMIT Sensor::instance()->stateChangeRequested(SensorEnums::StopBtn, true);
        }) << json(R"(["sensor_value_from_cpp", "SensorEnum:1", true, "bool"])");
        QTest::newRow("settings") << std::function<void()>([] {
            Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(7));
        }) << json(R"(["settings_from_cpp", "SettingsEnum:8", 7])");
        QTest::newRow("shell") << std::function<void()>([] { Q_EMIT Shell::instance()->toPy(Shell::Update, QJSValue()); })
                               << json(R"(["shell_action_from_cpp", "ShellActionEnum:0", null])");
        QTest::newRow("simulator") << std::function<void()>([] {
            Q_EMIT Simulator::instance()->toPy(Simulator::SimAIn0, QJSValue(50));
        }) << json(R"(["simulator_value_from_cpp", "SimuEnum:1", 50])");
        QTest::newRow("wifi") << std::function<void()>([] { Q_EMIT Wifi::instance()->toPy(Wifi::Scan, QJSValue()); })
                              << json(R"(["wifi_action_from_cpp", "WifiActionEnum:0", null])");
    }

    void routesReachController()
    {
        QFETCH(std::function<void()>, emitAction);
        QFETCH(QJsonArray, expected);
        // Counted first, so each row needs only one more record, whatever earlier rows left.
        const qsizetype before = records().size();
        emitAction();
        QVERIFY(drainWorker()); // the queued routes have run too
        const QList<QJsonArray> calls = records();
        // Exactly one new call: the route reached the controller once.
        QCOMPARE(calls.size(), before + 1);
        QCOMPARE(calls.last(), expected);
        QCOMPARE(logged(QtCriticalMsg), QStringList());
    }

    // The automatic routes are queued: while the worker is busy they return at
    // once, and the controller gets them afterwards in the order of emission.
    void queuedRoutesReturnWhileTheWorkerIsBusy()
    {
        const QString release = QDir::current().absoluteFilePath(QStringLiteral("release"));
        QFile::remove(release);
        const qsizetype before = records().size();
        // The held worker records ["hold", true] before it waits, so that entry comes first below.
        holdWorkerUntil(release);

        Q_EMIT Actuator::instance()->toggle(ActuatorEnums::MvKalt);
        Gui::instance()->deleteWarnings();
        Q_EMIT Sensor::instance()->stateChangeRequested(SensorEnums::StopBtn, true);
        // Nothing new is recorded while the worker is held, so all three emits returned without
        // waiting for it.
        QCOMPARE(records().size(), before);

        // Written from this thread's event loop: a blocking route would hold it up.
        QTimer::singleShot(0, this, [release] { QFile(release).open(QIODevice::WriteOnly); });
        // QTRY spins the event loop until the hold's record and the three routed calls, four in
        // all, are in the file.
        QTRY_COMPARE(records().size(), before + 4);
        const QList<QJsonArray> calls = records().mid(before);
        // The order of records follows the order of emission.
        QCOMPARE(calls[0], json(R"(["hold", true])"));
        QCOMPARE(calls[1], json(R"(["actuator_toggle_from_cpp", "ActuatorEnum:2"])"));
        QCOMPARE(calls[2], json(R"(["gui_value_from_cpp", "GuiEnum:1", null])"));
        QCOMPARE(calls[3], json(R"(["sensor_value_from_cpp", "SensorEnum:1", true, "bool"])"));
    }

    void blockingRoutesReturnAfterTheController_data()
    {
        // Each row's route waits for the controller before the emit returns; the value is passed
        // in by the test.
        QTest::addColumn<EmitWithValue>("emitAction");
        QTest::addColumn<QString>("function");
        QTest::newRow("auto") << EmitWithValue([](const QJSValue& v) { Q_EMIT Auto::instance()->toPy(Auto::ToggleAuto, v); })
                              << "auto_value_from_cpp";
        QTest::newRow("chart") << EmitWithValue([](const QJSValue& v) { Q_EMIT Chart::instance()->toPy(Chart::ChartLoad, v); })
                               << "chart_action_from_cpp";
        QTest::newRow("gui") << EmitWithValue([](const QJSValue& v) { Q_EMIT Gui::instance()->toPy(Gui::Ready, v); })
                             << "gui_value_from_cpp";
        QTest::newRow("settings") << EmitWithValue([](const QJSValue& v) {
            Q_EMIT Settings::instance()->toPy(Settings::SecsPump, v);
        }) << "settings_from_cpp";
        QTest::newRow("shell") << EmitWithValue([](const QJSValue& v) { Q_EMIT Shell::instance()->toPy(Shell::Update, v); })
                               << "shell_action_from_cpp";
        QTest::newRow("simulator") << EmitWithValue([](const QJSValue& v) {
            Q_EMIT Simulator::instance()->toPy(Simulator::SimLw, v);
        }) << "simulator_value_from_cpp";
        QTest::newRow("wifi") << EmitWithValue([](const QJSValue& v) { Q_EMIT Wifi::instance()->toPy(Wifi::Scan, v); })
                              << "wifi_action_from_cpp";
    }

    // The controller function takes a while with "langsam"; its return is
    // recorded before the emit returns.
    void blockingRoutesReturnAfterTheController()
    {
        QFETCH(EmitWithValue, emitAction);
        QFETCH(QString, function);
        // Synchronous: on return the controller must already have finished.
        emitAction(QJSValue(QStringLiteral("langsam")));
        // The controller records "returned" last, on leaving. Had the emit returned earlier, this
        // would not yet be the last record.
        QCOMPARE(records().last(), (QJsonArray{QStringLiteral("returned"), function}));
    }

    void roadOfOneRequest()
    {
        // Earlier tests' toggles finish first: their change signals must not
        // be taken for this one's.
        QVERIFY(drainWorker());
        tavrik::handover::flushAll();
        // The initial state is read so the check below works whichever way the toggle goes.
        DOut* kalt = Actuator::instance()->dout_from_enum(ActuatorEnums::MvKalt);
        const bool before = kalt->state();
        bool seenOnGuiThread = false;
        QObject receiver; // the connection ends with this scope, however the test ends
        // Compares against the test object's thread, so the flag is set only if the change arrives
        // on this thread.
        connect(kalt, &DOut::stateChanged, &receiver, [&] { seenOnGuiThread = QThread::currentThread() == thread(); });
        kalt->toggle(); // returns at once; the controller answers through tavrik.actuator
        // The controller's answer comes back through a handover, so the loop must run until it
        // arrives.
        QTRY_VERIFY(seenOnGuiThread);
        QCOMPARE(kalt->state(), !before);
    }

    void raisingRouteIsReportedAndTheNextIsRouted()
    {
        QSignalSpy reports(Gui::instance(), &Gui::exception);
        // This payload makes the fixture's settings function raise a ValueError.
        Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(QStringLiteral("raise")));
        // Reports reach this thread with its next event.
        QTRY_COMPARE(reports.count(), 1);
        QCOMPARE(reports.first().first().toMap().value(QStringLiteral("type")).toString(), QStringLiteral("ValueError"));
        // The guard logs one critical line for the failure, holding the Python message.
        QCOMPARE(logged(QtCriticalMsg).size(), 1);
        QVERIFY(logged(QtCriticalMsg).first().contains(QStringLiteral("Einstellung kaputt")));
        // The site is the line in the worker's unit that calls the entry function.
        expectWorkerSite(logged(QtCriticalMsg).first(),
                         reports.first().first().toMap().value(QStringLiteral("text")).toString(),
                         QStringLiteral("callEntryFunction("));

        // The worker is not left broken: the next call is routed, and being blocking, it is
        // recorded by the time the emit returns.
        Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(3));
        QCOMPARE(records().last(), json(R"(["settings_from_cpp", "SettingsEnum:8", 3])"));
        // Flushed so a second report, had the success sent one, would be counted below.
        tavrik::handover::flushAll();
        QCOMPARE(reports.count(), 1);
    }

    void failingDialogReportsOpenNoChain()
    {
        QSignalSpy reports(Gui::instance(), &Gui::exception);
        // A payload with "fail" makes the controller's dialog handling raise.
        const QJSValue failing = js.toScriptValue(QVariantMap{{"fail", true}});
        // Each report as the GUI thread sees it, with what the controller answered.
        const auto report = [&](Gui::GuiValueEnum key, const QJSValue& value) {
            Q_EMIT Gui::instance()->toPy(key, value);
            // Each report is flushed right away, so the counts below are final after each call.
            tavrik::handover::flushAll();
        };

        report(Gui::DialogData, failing);
        report(Gui::DialogData, failing);
        report(Gui::PopupOpened, failing);
        // DialogData and PopupOpened share one streak: three failures, one report.
        QCOMPARE(reports.count(), 1); // the first of the streak only
        // Every failure is still logged as a critical line.
        QCOMPARE(logged(QtCriticalMsg).size(), 3);

        // A success ends the streak, so the next failure is reported again.
        report(Gui::DialogData, js.toScriptValue(QVariantMap{{"open", false}}));
        report(Gui::DialogData, failing);
        QCOMPARE(reports.count(), 2); // a new streak after a success

        // Other values of the route are reported every time.
        report(Gui::Ready, failing);
        report(Gui::Ready, failing);
        // Ready is outside the streak: each failure reports, giving 2 + 2 = 4.
        QCOMPARE(reports.count(), 4);
    }

    // Without tavrik imported the routes have no Python enum to pass: each action
    // logs the guard's cast error and nothing else; the worker goes on, and once
    // tavrik is imported the next action reaches the controller.
    void controllerWithoutTavrik()
    {
        QSignalSpy reports(Gui::instance(), &Gui::exception);
        Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(7));
        Q_EMIT Actuator::instance()->toggle(ActuatorEnums::MvKalt);
        Q_EMIT Wifi::instance()->toPy(Wifi::Scan, QJSValue());
        // Settings is routed blocking, but the other two are queued; draining makes all three have
        // run.
        QVERIFY(drainWorker());

        const QStringList lines = logged(QtCriticalMsg);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(QStringLiteral("py::cast_error:")) && lines[0].contains(QStringLiteral("SettingsEnum")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("py::cast_error:")) && lines[1].contains(QStringLiteral("ActuatorEnum")),
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("py::cast_error:")) && lines[2].contains(QStringLiteral("WifiAction")),
                 qPrintable(lines[2]));
        tavrik::handover::flushAll();
        QCOMPARE(reports.count(), 0);
        // Only init reached the controller; none of the three actions did.
        QCOMPARE(records(), QList<QJsonArray>{json(R"(["init", false])")});

        QVERIFY(importTavrik());
        Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(8));
        // After the import, the same route reaches the controller without any change on the C++
        // side.
        QCOMPARE(records().last(), json(R"(["settings_from_cpp", "SettingsEnum:8", 8])"));
        // Still three: neither the import nor the routed call added a critical line.
        QCOMPARE(logged(QtCriticalMsg).size(), 3);
    }

    void missingFunctionsAreLogged()
    {
        Q_EMIT Actuator::instance()->toggle(ActuatorEnums::MvKalt);
        Q_EMIT Sensor::instance()->stateChangeRequested(SensorEnums::StartBtn, false);
        Gui::instance()->deleteWarnings();
        Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(7));
        Q_EMIT Wifi::instance()->toPy(Wifi::Scan, QJSValue(QStringLiteral("wlan0")));
        Q_EMIT Wifi::instance()->toPy(Wifi::Connect, QJSValue(QStringLiteral("geheime Passphrase")));
        Q_EMIT Shell::instance()->toPy(Shell::ToggleTesting, QJSValue(QStringLiteral("Testpasswort")));
        // All seven routes run on the one worker, so their lines appear in emission order.
        QVERIFY(drainWorker());

        const QStringList lines = logged(QtCriticalMsg);
        // Wifi::Scan shows its payload, but Wifi::Connect and Shell::ToggleTesting, whose payloads
        // here are a passphrase and a password, show only their key.
        QCOMPARE(lines,
                 (QStringList{
                     "Python-Funktion actuator_toggle_from_cpp() nicht gefunden -  pyActuatorToggle ( ActuatorEnums::MvKalt ).",
                     "Python-Funktion sensor_value_from_cpp() nicht gefunden -  pyDInStateChange ( SensorEnums::StartBtn , false ).",
                     "Python-Funktion gui_value_from_cpp() nicht gefunden -  pyGuiValueQVar ( Gui::DeleteWarnings , QVariant(Invalid) ).",
                     "Python-Funktion settings_from_cpp() nicht gefunden -  pySettingsQJs ( Settings::SecsPump , \"7\" ).",
                     "Python-Funktion wifi_action_from_cpp() nicht gefunden -  pyWifiValue ( Wifi::Scan , \"wlan0\" ).",
                     "Python-Funktion wifi_action_from_cpp() nicht gefunden -  pyWifiValue ( Wifi::Connect ).",
                     "Python-Funktion shell_action_from_cpp() nicht gefunden -  pyShellValueQJs ( Shell::ToggleTesting ).",
                 }));
    }

    // Every route names its entry function, its slot and its key; the payload
    // only where it holds no secret and its route shows one.
    void everyRouteLogsItsMissingFunction_data()
    {
        QTest::addColumn<std::function<void()>>("emitAction");
        QTest::addColumn<QString>("line");
        // The two spaces after the dash match the log's format exactly.
        const auto missing = [](const char* function, const char* rest) {
            return QStringLiteral("Python-Funktion %1() nicht gefunden -  %2").arg(QLatin1String(function), QLatin1String(rest));
        };
        QTest::newRow("actuator") << std::function<void()>([] { Q_EMIT Actuator::instance()->toggle(ActuatorEnums::MvKalt); })
                                  << missing("actuator_toggle_from_cpp", "pyActuatorToggle ( ActuatorEnums::MvKalt ).");
        QTest::newRow("auto") << std::function<void()>([] { Q_EMIT Auto::instance()->toPy(Auto::ToggleAuto, QJSValue(true)); })
                              << missing("auto_value_from_cpp", "pyAutoValueQJs ( Auto::ToggleAuto , \"true\" ).");
        QTest::newRow("chart") << std::function<void()>([] {
            Q_EMIT Chart::instance()->toPy(Chart::ChartLoad, QJSValue(QStringLiteral("Kurve")));
        }) << missing("chart_action_from_cpp", "pyChartActionQJs ( Chart::ChartLoad ).");
        QTest::newRow("gui") << std::function<void()>([] { Q_EMIT Gui::instance()->toPy(Gui::Ready, QJSValue(1)); })
                             << missing("gui_value_from_cpp", "pyGuiValueQJs ( Gui::Ready , \"1\" ).");
        // _toPyQVar is emitted directly so the variant route carries an int, shown as
        // QVariant(int, 2).
        QTest::newRow("gui variant") << std::function<void()>([] { Q_EMIT Gui::instance()->_toPyQVar(Gui::FlashPico, 2); })
                                     << missing("gui_value_from_cpp", "pyGuiValueQVar ( Gui::FlashPico , QVariant(int, 2) ).");
        QTest::newRow("sensor") << std::function<void()>([] {
            Q_EMIT Sensor::instance()->stateChangeRequested(SensorEnums::StopBtn, true);
        }) << missing("sensor_value_from_cpp", "pyDInStateChange ( SensorEnums::StopBtn , true ).");
        QTest::newRow("settings") << std::function<void()>([] { Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(2.5)); })
                                  << missing("settings_from_cpp", "pySettingsQJs ( Settings::SecsPump , \"2.5\" ).");
        QTest::newRow("shell") << std::function<void()>([] {
            Q_EMIT Shell::instance()->toPy(Shell::Update, QJSValue(QStringLiteral("apt")));
        }) << missing("shell_action_from_cpp", "pyShellValueQJs ( Shell::Update ).");
        QTest::newRow("simulator") << std::function<void()>([] { Q_EMIT Simulator::instance()->toPy(Simulator::SimLw, QJSValue(50)); })
                                   << missing("simulator_value_from_cpp", "pySimulatorValueQJs ( Simulator::SimLw , \"50\" ).");
        QTest::newRow("wifi") << std::function<void()>([] {
            Q_EMIT Wifi::instance()->toPy(Wifi::Disconnect, QJSValue(QStringLiteral("wlan0")));
        }) << missing("wifi_action_from_cpp", "pyWifiValue ( Wifi::Disconnect , \"wlan0\" ).");
    }

    void everyRouteLogsItsMissingFunction()
    {
        QFETCH(std::function<void()>, emitAction);
        QFETCH(QString, line);
        emitAction();
        QVERIFY(drainWorker());
        // Exactly one line per action, and only that one.
        QCOMPARE(logged(QtCriticalMsg), QStringList{line});
    }

    void poweroffFailureIsReported()
    {
        // The fake poweroff exits with this code, which the message reports as 1.
        qputenv("LAVORIX_FAKE_EXIT_POWEROFF", "1");
        QSignalSpy message(Gui::instance(), &Gui::message);
        Gui::instance()->poweroff();
        // The command's result comes through the event loop.
        QTRY_COMPARE(message.count(), 1);
        // The stop comes before the command runs; the fake logs the command with a trailing space.
        QCOMPARE(fakeCommands(), (QStringList{"bridge stopped", "poweroff "}));
        QCOMPARE(message.first(), (QVariantList{"Poweroff", "'poweroff' hat den Fehlercode 1 zurückgegeben", "error", 0}));
        // A failed poweroff leaves the host stopped.
        QVERIFY(!_pyWorker);
        QVERIFY(!Py_IsInitialized());

        // The controller answers no more.
        const qsizetype calls = records().size();
        // With no worker, even a blocking route records nothing.
        Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(9));
        QCOMPARE(records().size(), calls);
    }

    void rebootThatCannotStartIsReported()
    {
        QTemporaryDir emptyPath;
        const QByteArray path = qgetenv("PATH");
        // With PATH pointing at an empty directory, the reboot command cannot be found.
        qputenv("PATH", emptyPath.path().toLocal8Bit());
        QSignalSpy message(Gui::instance(), &Gui::message);
        Gui::instance()->reboot();
        qputenv("PATH", path);
        QTRY_COMPARE(message.count(), 1);
        QCOMPARE(message.first(), (QVariantList{"Reboot", "'reboot' hat den Fehlercode -2 zurückgegeben", "error", 0}));
        // The stop's line alone: the stop ran, but no reboot command was logged.
        QCOMPARE(fakeCommands(), QStringList{"bridge stopped"});
    }

    void successfulPoweroffEndsTheEventLoop()
    {
        // Queued so poweroff runs once exec() has started the loop; a successful poweroff then
        // ends it with 0.
        QTimer::singleShot(0, Gui::instance(), &Gui::poweroff);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(fakeCommands(), (QStringList{"bridge stopped", "poweroff "}));
        // The interpreter was finalised before the loop ended.
        QVERIFY(!Py_IsInitialized());
    }
};

QTEST_MAIN(TestRouting)
#include "tst_routing.moc"
