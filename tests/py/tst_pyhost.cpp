/*
 * Checks the test host itself: which interpreter runs and how it is started, which thread runs
 * Python, and that the interpreter lock is free between calls. It also checks how PyOutcome
 * describes raised, thrown and pending errors. init() empties the host and imports the modules the
 * tests use. The final test confirms that clear() also empties the captured log lines and reports.
 */
#include "pyhost.h"
#include "tavrik/gui/gui.h"

#include <QtTest>

namespace py = pybind11;

// The host itself: it must start the interpreter as the program does.
class TestPyHost : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

private Q_SLOTS:
    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("import os, signal, sys, threading"));
    }

    void interpreterIsDebiansPython311()
    {
        QCOMPARE(py.eval("sys.version_info[:2]").value, QStringLiteral("(3, 11)"));
        QCOMPARE(py.eval("sys.base_prefix").value, QStringLiteral("'/usr'"));
    }

    void startsLikeTheProgram()
    {
        QCOMPARE(py.eval("sys.argv").value, QStringLiteral("['/opt/tavrik/lx/py/venv/bin/python3']"));
        // An empty first path entry puts the working directory on the import path, and the working
        // directory must match the one the host reports.
        QCOMPARE(py.eval("sys.path[0]").value, QStringLiteral("''"));
        QCOMPARE(py.eval("os.getcwd()").value, QStringLiteral("'%1'").arg(py.workingDirectory()));
        QCOMPARE(py.eval("signal.getsignal(signal.SIGINT) is signal.default_int_handler").value, QStringLiteral("True"));
    }

    void pythonRunsOnTheWorkerThreadThatStartedIt()
    {
        bool onWorker = false;
        PY_VERIFY(py.call([&] { onWorker = QThread::currentThread() == py.workerThread(); }));
        QVERIFY(onWorker);
        // The worker counts as Python's main thread because the interpreter was started there.
        QCOMPARE(py.eval("threading.current_thread() is threading.main_thread()").value, QStringLiteral("True"));
    }

    // Between calls the worker holds no interpreter lock: another thread can take it.
    void lockIsFreeBetweenCalls()
    {
        int sum = 0;
        {
            // Acquiring the GIL on the test thread would block if the worker still held it after
            // its last call.
            py::gil_scoped_acquire gil;
            sum = py::eval("20 + 22").cast<int>();
        }
        QCOMPARE(sum, 42);
    }

    void outcomeTellsWhatEscapedAndWhatWasLeftPending()
    {
        const pytest::PyOutcome raised = py.exec("raise KeyError('k')");
        QVERIFY(!raised.ok);
        QCOMPARE(raised.errorType, QStringLiteral("KeyError"));
        QCOMPARE(raised.errorText, QStringLiteral("'k'"));

        // A C++ exception is labelled "C++" and keeps its what() text.
        const pytest::PyOutcome thrown = py.call([] { throw std::runtime_error("C++ kaputt"); });
        QCOMPARE(thrown.errorType, QStringLiteral("C++"));
        QCOMPARE(thrown.errorText, QStringLiteral("C++ kaputt"));

        // Setting an error without raising leaves the call ok, but succeeded() is false because
        // the error is still pending.
        const pytest::PyOutcome pending = py.call([] { PyErr_SetString(PyExc_ValueError, "offen"); });
        QVERIFY(pending.ok);
        QCOMPARE(pending.pendingError, QStringLiteral("ValueError: offen"));
        QVERIFY(!pending.succeeded());
        PY_VERIFY(py.call([] {})); // the host cleared it
    }

    void namespaceLastsUntilClear()
    {
        PY_VERIFY(py.exec("x = 5"));
        QCOMPARE(py.eval("x").value, QStringLiteral("5"));
        py.clear();
        QCOMPARE(py.eval("x").errorType, QStringLiteral("NameError"));
    }

    void capturesLogsAndReportsFromTheWorker()
    {
        PY_VERIFY(py.call([] {
            qCritical("kritisch");
            qWarning("Warnung");
            // A report posted from the worker thread must land in the host's report list.
            Gui::instance()->postException({{QStringLiteral("type"), QStringLiteral("T")}});
        }));
        QCOMPARE(py.messages(QtCriticalMsg), QStringList{"kritisch"});
        QCOMPARE(py.messages(QtWarningMsg), QStringList{"Warnung"});
        QCOMPARE(py.reports().size(), 1);
        QCOMPARE(py.reports()[0].value("type").toString(), QStringLiteral("T"));
        py.clear();
        QCOMPARE(py.logs().size(), 0);
        QCOMPARE(py.reports().size(), 0);
    }
};

QTEST_MAIN(TestPyHost)
#include "tst_pyhost.moc"
