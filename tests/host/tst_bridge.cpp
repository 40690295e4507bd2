/*
 * Runs the interpreter host through start-up scenarios, each with its own fixture controller
 * package. Each scenario checks what Gui shows, what the process logs, and which exception reports
 * wait for the window. start() creates the Bridge through startBridge and registers stop callbacks
 * that count preStops and postStops, so a test can tell how often a stop ran. Failure scenarios
 * expect exactly one critical line. Through expectWorkerSite they tie that line and the report to
 * the statement in the worker's unit that failed. cleanup() destroys the bridge after every
 * scenario.
 */
#include "bridgefixture.h"

using namespace bridgetest;

// Each function is one scenario with its own fixture package on PYTHONPATH;
// CTest runs them one per process.
class TestBridge : public QObject
{
    Q_OBJECT

    std::unique_ptr<Bridge> bridge;
    // Raised by the callbacks that start() registers. completeStart reads them both before and
    // after the bridge is destroyed.
    int preStops = 0;
    int postStops = 0;

    void start(bool stubMode = false)
    {
        // startBridge returns only after the worker has run everything queued, so the start's
        // effects on Gui and the log are complete when the checks below run.
        bridge = startBridge(stubMode);
        QVERIFY(bridge);
        // Registered after the start, so only stops count, never the start itself.
        bridge->addPreStopCallback([this] { ++preStops; });
        bridge->addPostStopCallback([this] { ++postStops; });
    }

    // One critical line of the guard in the worker's unit, holding `marker` and `text`.
    void expectOneGuardLine(const QString& marker, const QString& text)
    {
        // Exactly one: a second critical line would mean the start went on past the failure.
        const QStringList critical = logged(QtCriticalMsg);
        QCOMPARE(critical.size(), 1);
        QVERIFY2(critical.first().startsWith(marker), qPrintable(critical.first()));
        QVERIFY2(critical.first().contains(text), qPrintable(critical.first()));
    }

private Q_SLOTS:
    // Runs once per process, installing the log capture before any scenario logs.
    void initTestCase() { prepareProcess(); }

    void completeStart()
    {
        start();
        const Gui* gui = Gui::instance();
        QVERIFY(gui->controlsEnabled());
        QCOMPARE(gui->status(), QStringLiteral("init(False)"));
        QCOMPARE(gui->status2(), QStringLiteral("['/opt/tavrik/lx/py', '']"));
        QVERIFY(logged(QtInfoMsg).contains(QStringLiteral("TAVRIK_PY_DIR: /opt/tavrik/lx/py")));
        QVERIFY(logged(QtDebugMsg).contains(QStringLiteral("Interpreter mit Modul 'controller' initialisiert")));
        QCOMPARE(logged(QtCriticalMsg), QStringList());
        // The interpreter's program (sys.executable) is not installed here: named once.
        QCOMPARE(logged(QtWarningMsg).count(QStringLiteral(
                     "Python-Interpreter /opt/tavrik/lx/py/venv/bin/python3 (sys.executable) nicht gefunden: "
                     "multiprocessing kann mit 'spawn' und 'forkserver' keine Prozesse starten")),
                 1);
        // Reports wait in Gui until setReady. An empty release shows that a clean start queued
        // none.
        QVERIFY(releaseReports().isEmpty());

        // A second start is refused while the worker lives.
        QVERIFY(!bridge->startInterpreter());

        // Stopping twice: the callbacks run both times, the second finds no worker.
        QVERIFY(bridge->stopInterpreter());
        // A successful stop clears the worker pointer and finalises Python.
        QVERIFY(!_pyWorker);
        QVERIFY(!Py_IsInitialized());
        QCOMPARE(preStops, 1);
        QCOMPARE(postStops, 1);
        // Destroying the bridge stops once more. The callbacks run a second time with no worker
        // left, and that failed stop is what the destructor warns about below.
        bridge.reset();
        QCOMPARE(preStops, 2);
        QCOMPARE(postStops, 2);
        QVERIFY(logged(QtWarningMsg).contains(QStringLiteral("Interpreter wurde im Bridge-Destruktor nicht erfolgreich gestoppt")));
    }

    void importFails()
    {
        start();
        // A failed import leaves the controls disabled.
        QVERIFY(!Gui::instance()->controlsEnabled());
        expectOneGuardLine(QStringLiteral("py::error_already_set:"), QStringLiteral("./qt/host/interpr_worker"));
        QVERIFY(logged(QtCriticalMsg).first().contains(QStringLiteral("controller")));
        const QList<QVariantMap> reports = releaseReports();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().value(QStringLiteral("type")).toString(), QStringLiteral("ModuleNotFoundError"));
        // The report's last line and the critical line must name the same line of the worker's
        // unit, and that line must hold the import call.
        expectWorkerSite(logged(QtCriticalMsg).first(), reports.first().value(QStringLiteral("text")).toString(),
                         QStringLiteral("py::module_::import("));
        QVERIFY(!logged(QtDebugMsg).contains(QStringLiteral("Interpreter mit Modul 'controller' initialisiert")));
        // The worker keeps serving its thread; the stop finalises the interpreter.
        bridge.reset();
        // Even after a failed start, the destructor's stop finalises the interpreter.
        QVERIFY(!Py_IsInitialized());
    }

    void initRaises()
    {
        start();
        // A raising init also leaves the controls disabled.
        QVERIFY(!Gui::instance()->controlsEnabled());
        // One line only: after the failed init no entry function is looked up.
        expectOneGuardLine(QStringLiteral("py::error_already_set:"), QStringLiteral("init kaputt"));
        const QList<QVariantMap> reports = releaseReports();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().value(QStringLiteral("type")).toString(), QStringLiteral("RuntimeError"));
        QVERIFY(reports.first().value(QStringLiteral("text")).toString().startsWith(QStringLiteral("init kaputt")));
        // The site is the look-up of init, the statement the guard's line points to.
        expectWorkerSite(logged(QtCriticalMsg).first(), reports.first().value(QStringLiteral("text")).toString(),
                         QStringLiteral("callableAttribute(m_module, \"init\")"));
    }

    void initNotCallable()
    {
        start();
        QVERIFY(!Gui::instance()->controlsEnabled());
        // A non-callable init yields a cast error rather than a Python exception, so no report
        // waits in Gui.
        expectOneGuardLine(QStringLiteral("py::cast_error:"), QStringLiteral("'init'"));
        QVERIFY(releaseReports().isEmpty());
    }

    void entryMissing()
    {
        start();
        // A missing entry function does not undo init: the controls stay enabled and init's status
        // stays shown.
        QVERIFY(Gui::instance()->controlsEnabled());
        QCOMPARE(Gui::instance()->status(), QStringLiteral("init(False)"));
        expectOneGuardLine(QStringLiteral("py::error_already_set:"), QStringLiteral("wifi_action_from_cpp"));
        const QList<QVariantMap> reports = releaseReports();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().value(QStringLiteral("type")).toString(), QStringLiteral("AttributeError"));
        // The look-up's line serves every entry function; the text names the one missing.
        expectWorkerSite(logged(QtCriticalMsg).first(), reports.first().value(QStringLiteral("text")).toString(),
                         QStringLiteral("callableAttribute(m_module, entry.name)"));
    }

    void entryNotCallable()
    {
        start();
        QVERIFY(Gui::instance()->controlsEnabled());
        // As with init, a non-callable entry function is a cast error and produces no report.
        expectOneGuardLine(QStringLiteral("py::cast_error:"), QStringLiteral("'wifi_action_from_cpp'"));
        QVERIFY(releaseReports().isEmpty());
    }

    void stubMode()
    {
        QTemporaryDir stubs;
        // The stub writer's directory points at a temporary one, which is removed when the
        // scenario ends.
        qputenv("LAVORIX_STUB_DIR", stubs.path().toLocal8Bit());
        start(true);
        QFile stubFile(stubs.filePath(QStringLiteral("tavrik.pyi")));
        QVERIFY(stubFile.open(QIODevice::ReadOnly));
        const QByteArray stub = stubFile.readAll();
        // The stub file must open with this exact first line.
        QVERIFY(stub.startsWith("# TAVRIK_MAKE_PY_STUBS=1\n"));
        QVERIFY(stub.contains("Logger: ...\n"));
        QVERIFY(stub.contains("gui: ...\n"));
        // No init, no change to Gui, no start line.
        QCOMPARE(Gui::instance()->status(), QStringLiteral("Python Backend nicht initialisiert"));
        // In stub mode the controller is never initialised, so Gui keeps its initial status and
        // disabled controls.
        QVERIFY(!Gui::instance()->controlsEnabled());
        QVERIFY(!logged(QtDebugMsg).contains(QStringLiteral("Interpreter mit Modul 'controller' initialisiert")));
        QCOMPARE(logged(QtCriticalMsg), QStringList());
    }

    void cleanup()
    {
        // Destroying the bridge here stops any interpreter a scenario left running.
        bridge.reset();
    }
};

QTEST_MAIN(TestBridge)
#include "tst_bridge.moc"
