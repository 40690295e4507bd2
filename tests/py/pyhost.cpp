/*
 * Hosts an embedded Python interpreter for tests on a worker thread named python. The program's
 * backend singletons, logging and exception reports are set up as at start-up. Each piece of
 * Python code runs through runPython: it blocks the caller until the worker has taken the GIL, run
 * the code and turned escaped or pending Python errors into a PyOutcome, and then flushes
 * handovers so the results reach the caller's objects. exec and eval share one namespace dict that
 * clear replaces; logs and exception reports collect under a mutex until clear. Only one host may
 * exist per process.
 */
#include "pyhost.h"

#include "core/handover.h"

#include "app/hostconnections.h"
#include "app/startup.h"
#include "core/log.h"
#include "host/interpr_worker.h"
#include "tavrik/gui/gui.h"

#include <pybind11/embed.h>


#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace py = pybind11;

namespace pytest {

namespace {

// Lets the static message handler find the live host; the constructor sets it and the destructor
// resets it to null.
PyHost* currentHost = nullptr;

QString typeAndText(const py::error_already_set& error)
{
    const QString type = QString::fromStdString(py::str(error.type().attr("__name__")).cast<std::string>());
    const QString text = QString::fromStdString(py::str(error.value()).cast<std::string>());
    return type + QStringLiteral(": ") + text;
}

} // namespace

QString PyHost::reprOrTypeError(const QString& call)
{
    // A TypeError becomes the text of outcome instead of escaping; any other exception escapes and
    // is returned through describe.
    const PyOutcome run = exec(QStringLiteral("try:\n    outcome = repr(%1)\n"
                                              "except TypeError as error:\n"
                                              "    outcome = 'TypeError: ' + str(error)")
                                   .arg(call));
    return run.succeeded() ? eval(QStringLiteral("outcome")).value : run.describe();
}

QString PyOutcome::describe() const
{
    QStringList parts;
    if (!ok)
        parts << QStringLiteral("escaped %1: %2").arg(errorType, errorText);
    if (!pendingError.isEmpty())
        parts << QStringLiteral("left pending: %1").arg(pendingError);
    return parts.isEmpty() ? QStringLiteral("ok") : parts.join(QStringLiteral("; "));
}

PyHost::PyHost(const QStringList& interpreterArguments)
{
    Q_ASSERT_X(!currentHost, "PyHost", "one host per process: the interpreter starts once");
    currentHost = this;

    // As the program: the backends belong to the main thread.
    startup::createBackendSingletons();
    startup::installLogging();
    startup::connectExceptionReports();
    captureLogs();

    connect(
        Gui::instance(), &Gui::exception, this,
        [this](const QVariantMap& report) {
            QMutexLocker lock(&m_mutex);
            m_reports.append(report);
        },
        Qt::DirectConnection);
    Gui::instance()->setReady();

    // '' comes first in sys.path: run in a folder of our own.
    m_previousDirectory = QDir::currentPath();
    QDir::setCurrent(m_directory.path());

    // The context object lives on the worker thread, so methods invoked on it run there; it is
    // deleted on that thread once the thread finishes.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("python"));
    m_thread.start();

    const QStringList arguments =
        interpreterArguments.isEmpty() ? QStringList{startup::interpreterProgram} : interpreterArguments;
    // The interpreter starts on the worker thread. That thread then releases the GIL and saves its
    // thread state so later runs there can take the GIL again. A failed start ends the process.
    onWorker([&] {
        try {
            initializeInterpreter(arguments);
        } catch (const std::exception& error) {
            qFatal("PyHost: %s", error.what());
        }
        m_savedThreadState = PyEval_SaveThread();
    });
    // Builds the first namespace, which needs the running interpreter.
    clear();
}

PyHost::~PyHost()
{
    // The namespace is released while the GIL is held. The saved thread state is then restored, so
    // finalisation runs on the thread that started the interpreter and that thread holds the GIL.
    onWorker([this] {
        {
            py::gil_scoped_acquire gil;
            Py_CLEAR(m_namespace);
        }
        PyEval_RestoreThread(static_cast<PyThreadState*>(m_savedThreadState));
        py::finalize_interpreter();
    });
    m_thread.quit();
    m_thread.wait();
    // Puts back the program's handler so that no message is routed to this host once it is gone.
    qInstallMessageHandler(&messageHandler);
    QDir::setCurrent(m_previousDirectory);
    currentHost = nullptr;
}

void PyHost::captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (PyHost* host = currentHost) {
        QMutexLocker lock(&host->m_mutex);
        host->m_logs.append({type, QString::fromUtf8(context.category), message});
    }
    // Captured messages are still passed on.
    messageHandler(type, context, message); // the program's own output on stderr
}

void PyHost::captureLogs()
{
    // Qt Test installs its own handler when the run starts, after this host exists.
    qInstallMessageHandler(&PyHost::captureMessage);
}

void PyHost::onWorker(const std::function<void()>& work)
{
    // Blocks until the work has run on the worker; it must not be called from the python thread
    // itself, because a blocking queued call to its own thread never returns.
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
    // What the code wrote reaches this thread's objects as at the next event here.
    tavrik::handover::flushAll();
}

PyOutcome PyHost::runPython(const std::function<void(PyOutcome&)>& work)
{
    // Installed again before every run so this run's messages are captured even after the test
    // framework has put in its own handler.
    captureLogs();
    PyOutcome outcome;
    onWorker([&] {
        py::gil_scoped_acquire gil;
        try {
            work(outcome);
        } catch (py::error_already_set& error) {
            outcome.ok = false;
            outcome.errorType = QString::fromStdString(py::str(error.type().attr("__name__")).cast<std::string>());
            outcome.errorText = QString::fromStdString(py::str(error.value()).cast<std::string>());
        } catch (const std::exception& error) {
            outcome.ok = false;
            outcome.errorType = QStringLiteral("C++");
            outcome.errorText = QString::fromUtf8(error.what());
        }
        // An error indicator set without a thrown exception is taken here, so it is reported and
        // does not carry into the next run.
        if (PyErr_Occurred()) {
            const py::error_already_set pending; // takes and clears it
            outcome.pendingError = typeAndText(pending);
        }
    });
    return outcome;
}

PyOutcome PyHost::exec(const QString& code)
{
    return runPython([&](PyOutcome&) {
        // Code is dedented first, so tests may pass indented text; it runs with the shared
        // namespace as its globals.
        const py::object dedent = py::module_::import("textwrap").attr("dedent");
        py::exec(py::str(dedent(code.toStdString())), py::reinterpret_borrow<py::dict>(m_namespace));
    });
}

PyOutcome PyHost::eval(const QString& expression)
{
    return runPython([&](PyOutcome& outcome) {
        const py::object result = py::eval(py::str(expression.toStdString()), py::reinterpret_borrow<py::dict>(m_namespace));
        // value is the repr of the result: eval of "1+1" gives "2", and a string result comes back
        // quoted.
        outcome.value = QString::fromStdString(py::repr(result).cast<std::string>());
    });
}

PyOutcome PyHost::call(const std::function<void()>& code)
{
    return runPython([&](PyOutcome&) { code(); });
}

// Returns the namespace of the moment; after clear, exec and eval use a new dict instead.
py::dict PyHost::scope() const { return py::reinterpret_borrow<py::dict>(m_namespace); }

QString PyHost::writeFile(const QString& relativePath, const QString& content)
{
    const QString path = QDir(m_directory.path()).absoluteFilePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Failing to open or write the file ends the process.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content.toUtf8()) < 0)
        qFatal("PyHost: cannot write %s", qPrintable(path));
    file.close();
    // Import caches are invalidated so the next import finds a module written here, even in a
    // directory Python has already scanned.
    runPython([](PyOutcome&) { py::module_::import("importlib").attr("invalidate_caches")(); });
    return path;
}

QString PyHost::workingDirectory() const { return m_directory.path(); }

QList<LogEntry> PyHost::logs() const
{
    QMutexLocker lock(&m_mutex);
    return m_logs;
}

QStringList PyHost::messages(QtMsgType type) const
{
    QMutexLocker lock(&m_mutex);
    QStringList texts;
    // Keeps log order and returns only the texts of the given type.
    for (const LogEntry& entry : m_logs) {
        if (entry.type == type)
            texts << entry.text;
    }
    return texts;
}

QList<QVariantMap> PyHost::reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

void PyHost::clear()
{
    // A fresh dict holding the builtins and a fixed __name__ replaces the old namespace, whose
    // reference is dropped; Py_XDECREF also accepts the null namespace of the first call.
    runPython([this](PyOutcome&) {
        py::dict fresh;
        fresh["__builtins__"] = py::module_::import("builtins");
        fresh["__name__"] = "__tavrik_test__";
        Py_XDECREF(m_namespace);
        m_namespace = fresh.release().ptr();
    });
    // Logs and reports are emptied after the Python run, so messages that run produced are dropped
    // too.
    QMutexLocker lock(&m_mutex);
    m_logs.clear();
    m_reports.clear();
}

} // namespace pytest
