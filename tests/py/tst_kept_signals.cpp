/*
 * Checks `keepPanelSignals()`. After it runs, Python code that changes the handler of a panel
 * signal updates Python's own handler table, while the process's sigaction for that signal stays
 * as it was. Before each case, `init` installs the counting C handler `takeSignal` with SA_RESTART
 * on every panel signal. It then restores `_signal`'s original functions and calls
 * `keepPanelSignals()` again, and defines a Python `handler` that records into `ran`. Each case
 * compares the sigaction before and after a change, raises the signal, and checks that only the C
 * handler ran.
 */
#include "host/kept_signals.h"
#include "pyhost.h"

#include <QtTest>

#include <csignal>

namespace py = pybind11;

namespace {

// Stands in for the panel's handler: counts what it takes.
volatile std::sig_atomic_t taken[NSIG] = {};

extern "C" void takeSignal(int signal)
{
    // Written as a read and a store, because compound assignment to a volatile is deprecated since
    // C++20.
    taken[signal] = taken[signal] + 1;
}

struct Action
{
    quintptr handler = 0;
    int flags = 0;
};

Action actionOf(int signal)
{
    // Passing a null new action only reads the current disposition and changes nothing.
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    return {reinterpret_cast<quintptr>(action.sa_handler), action.sa_flags};
}

// Runs the Python handlers of signals that have come, as the interpreter's
// main thread does between two instructions.
void runPendingPythonHandlers()
{
    // A Python handler that raises leaves an error set and returns -1. Throwing
    // `error_already_set` lets `py.call` report that error as a failure.
    if (PyErr_CheckSignals() != 0)
        throw py::error_already_set();
}

} // namespace

// A controller changes the termination signals' handlers through Python's
// `signal` module: Python's table of handlers takes the change, the process
// keeps the panel's action (here the test's handler), and the first change is
// logged once.
class TestKeptSignals : public QObject
{
    Q_OBJECT
    pytest::PyHost py;
    // `_signal`'s own functions: each case wraps them afresh, as the program's start does.
    py::object m_signal;
    py::object m_siginterrupt;

private Q_SLOTS:
    void initTestCase()
    {
        // Taken once, before any case has wrapped them, so that every `init` can put back the
        // unwrapped functions.
        PY_VERIFY(py.call([this] {
            const py::module_ builtin = py::module_::import("_signal");
            m_signal = builtin.attr("signal");
            m_siginterrupt = builtin.attr("siginterrupt");
        }));
    }

    void cleanupTestCase()
    {
        PY_VERIFY(py.call([this] {
            // Released inside `py.call` so that the references are dropped while the interpreter
            // is usable.
            m_signal = py::object();
            m_siginterrupt = py::object();
        }));
    }

    void init()
    {
        struct sigaction action = {};
        action.sa_handler = takeSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        // Resets each count so that a case sees only the signals it raised itself.
        for (const int signal : panelSignals) {
            sigaction(signal, &action, nullptr);
            taken[signal] = 0;
        }
        py.clear();
        PY_VERIFY(py.call([this] {
            py::module_ builtin = py::module_::import("_signal");
            // Restores the originals before wrapping. `signal` keeps its own reference to
            // `siginterrupt`, so that reference is restored separately.
            builtin.attr("signal") = m_signal;
            builtin.attr("siginterrupt") = m_siginterrupt;
            py::module_::import("signal").attr("siginterrupt") = m_siginterrupt;
            keepPanelSignals();
        }));
        PY_VERIFY(py.exec(R"(
            import signal, _signal
            ran = []
            def handler(number, frame):
                ran.append(number)
        )"));
    }

    void firstChangeIsLoggedOnce()
    {
        // `siginterrupt` on SIGINT and `signal` on SIGUSR2, which is not a panel signal, log
        // nothing.
        PY_VERIFY(py.exec(R"(
            signal.siginterrupt(signal.SIGINT, True)
            signal.signal(signal.SIGUSR2, handler)
            signal.signal(signal.SIGUSR2, signal.SIG_DFL)
        )"));
        QVERIFY(py.messages(QtWarningMsg).isEmpty());

        PY_VERIFY(py.exec(R"(
            signal.signal(signal.SIGHUP, handler)
            signal.signal(signal.SIGTERM, signal.SIG_IGN)
            signal.signal(signal.SIGHUP, signal.SIG_DFL)
        )"));
        // Changes to SIGHUP, then SIGTERM, then SIGHUP again give one warning in total, naming
        // only the first signal changed.
        const QStringList warnings = py.messages(QtWarningMsg);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first(),
                 QStringLiteral("Der Controller ändert den Handler für SIGHUP; das Programm behält seinen eigenen: "
                                "SIGTERM, SIGINT und SIGHUP beenden es wie das Schließen des Fensters. Weitere "
                                "Änderungen werden nicht gemeldet."));
    }

    void actionStays_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("pythonsTable"); // true after the change
        QTest::addColumn<QString>("undo");

        QTest::newRow("SIGTERM ignored") << SIGTERM << "signal.signal(signal.SIGTERM, signal.SIG_IGN)"
                                         << "signal.getsignal(signal.SIGTERM) == signal.SIG_IGN" << "";
        QTest::newRow("SIGHUP to the default") << SIGHUP << "signal.signal(signal.SIGHUP, signal.SIG_DFL)"
                                               << "signal.getsignal(signal.SIGHUP) == signal.SIG_DFL" << "";
        QTest::newRow("SIGINT to a handler") << SIGINT << "signal.signal(signal.SIGINT, handler)"
                                             << "signal.getsignal(signal.SIGINT) is handler" << "";
        QTest::newRow("through _signal") << SIGTERM << "_signal.signal(15, handler)"
                                         << "_signal.getsignal(15) is handler" << "";
        // `siginterrupt(sig, True)` would clear SA_RESTART, so the flags comparison is what this
        // row checks. Its Python check is just "True".
        QTest::newRow("made interrupting") << SIGTERM << "signal.siginterrupt(signal.SIGTERM, True)" << "True"
                                           << "";
        // asyncio installs its own no-op Python handler. The undo step closes the loop afterwards.
        QTest::newRow("asyncio's handler")
            << SIGTERM
            << "import asyncio\nloop = asyncio.new_event_loop()\n"
               "loop.add_signal_handler(signal.SIGTERM, ran.append, 'asyncio')"
            << "signal.getsignal(signal.SIGTERM).__name__ == '_sighandler_noop'" << "loop.close()";
    }

    void actionStays()
    {
        QFETCH(int, signal);
        QFETCH(QString, change);
        QFETCH(QString, pythonsTable);
        QFETCH(QString, undo);
        const Action before = actionOf(signal);

        PY_VERIFY(py.exec(change));

        const Action after = actionOf(signal);
        // Both handler and flags must be unchanged. A change of SA_RESTART alone would fail the
        // flags check.
        QCOMPARE(after.handler, before.handler);
        QCOMPARE(after.flags, before.flags);
        QCOMPARE(py.eval(pythonsTable).value, QStringLiteral("True"));
        // The signal reaches the test's C handler exactly once. Even after pending Python handlers
        // run, `ran` stays empty, so the Python handler never saw it.
        std::raise(signal);
        QCOMPARE(int(taken[signal]), 1);
        PY_VERIFY(py.call(runPendingPythonHandlers));
        QCOMPARE(py.eval("ran").value, QStringLiteral("[]"));
        if (!undo.isEmpty())
            PY_VERIFY(py.exec(undo));
    }

    // The panel keeps only its own signals: any other is Python's as usual.
    void otherSignalsAreLeftToPython()
    {
        PY_VERIFY(py.exec("signal.signal(signal.SIGUSR1, handler)"));
        // For a non-panel signal Python's handler gets the signal number, so `ran` becomes
        // [SIGUSR1]. No warning is logged.
        std::raise(SIGUSR1);
        PY_VERIFY(py.call(runPendingPythonHandlers));
        QCOMPARE(py.eval("ran").value, QStringLiteral("[%1]").arg(SIGUSR1));
        PY_VERIFY(py.exec("signal.signal(signal.SIGUSR1, signal.SIG_DFL)"));
        QVERIFY(py.messages(QtWarningMsg).isEmpty());
    }

    // A call that Python refuses raises as it would, changes nothing and is not logged.
    void refusedCallChangesNothing_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("raised");
        QTest::newRow("no handler") << "signal.signal(signal.SIGTERM, None)" << "TypeError";
        // Python allows `signal.signal` only in the main thread. The worker keeps the ValueError,
        // and the main thread raises it again so that `exec` fails with that type.
        QTest::newRow("from another thread") << R"(
            import threading
            refused = []
            def change():
                try:
                    signal.signal(signal.SIGTERM, signal.SIG_IGN)
                except ValueError as error:
                    refused.append(error)
            worker = threading.Thread(target=change)
            worker.start()
            worker.join()
            raise refused[0]
        )" << "ValueError";
    }

    void refusedCallChangesNothing()
    {
        QFETCH(QString, call);
        QFETCH(QString, raised);
        const Action before = actionOf(SIGTERM);
        PY_VERIFY(py.exec("before = signal.getsignal(signal.SIGTERM)"));

        // Not wrapped in `PY_VERIFY`, because this call is expected to fail and its outcome is
        // checked.
        const pytest::PyOutcome outcome = py.exec(call);

        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.errorType, raised);
        // Neither the process's action nor Python's table changed, and no warning was logged.
        QCOMPARE(actionOf(SIGTERM).handler, before.handler);
        QCOMPARE(py.eval("signal.getsignal(signal.SIGTERM) is before").value, QStringLiteral("True"));
        QVERIFY(py.messages(QtWarningMsg).isEmpty());
    }
};

QTEST_MAIN(TestKeptSignals)
#include "tst_kept_signals.moc"
