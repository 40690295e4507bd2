#include "host/interpr_worker.h"

#include "core/log.h"
#include "host/blocking_call.h"
#include "host/hoststop.h"
#include "py/error_guard.h"
#include "signals/interpreterguard.h"
#include "signals/panelsignals.h"
#include "tavrik/gui/gui.h"

#include <pybind11/embed.h>

#include <datetime.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace py = pybind11;

PyWorker* _pyWorker = nullptr;

namespace {

// Installed in __main__ during the start: the interpreter's standard streams
// go to the process's own through _std_redirects. What writes to their
// descriptors itself (faulthandler, a child process handed them) writes
// to the process's own as it is.
constexpr char redirectStreams[] = R"(
import sys
import _std_redirects

class _StdxxxCatcher:
    def __init__(self, write_function, descriptor):
        self._my_stream = write_function
        self._descriptor = descriptor

    def write(self, s):
        self._my_stream(s)

    def flush(self):
        pass

    def fileno(self):
        return self._descriptor

sys.stdout = _StdxxxCatcher(_std_redirects.stdout_redirect, 1)
sys.stderr = _StdxxxCatcher(_std_redirects.stderr_redirect, 2)
)";

constexpr char insertScriptDirectory[] =
    "import sys, os.path\n"
    "sys.path.insert(0, os.path.abspath(os.path.dirname(sys.argv[0])) "
    "if sys.argv and os.path.exists(sys.argv[0]) else '')\n";

// The worker takes the interpreter lock for every operator action, and the
// GUI thread waits for most of them: a controller thread that computes flat
// out holds the lock for at most this long at a time (Python's default is
// 5 ms, which several busy threads multiply into a wait an operator feels).
constexpr char shortSwitchInterval[] = "import sys\nsys.setswitchinterval(0.001)\n";

// The module's attribute, refused unless it can be called.
py::object callableAttribute(const py::object& module, const char* name)
{
    py::object attribute = module.attr(name);
    if (!PyCallable_Check(attribute.ptr()))
        throw py::cast_error(std::string("Das Attribut '") + name + "' ist nicht aufrufbar");
    return attribute;
}

void prependToSysPath(const std::vector<const char*>& directories)
{
    py::list path = py::module_::import("sys").attr("path");
    for (const char* directory : directories)
        path.insert(0, directory);
}

void redirectStandardStreams()
{
    py::exec(redirectStreams, py::module_::import("__main__").attr("__dict__"));
}

// The panel's signals stay blocked in the interpreter's threads and are
// unblocked in the processes it starts (signals/interpreterguard.h).
void keepPanelSignalsInPython()
{
    py::exec(interpreterGuardSource(), py::dict());
}

// With the interpreter lock held: the end of the interpreter, and the threads
// it waits for there (threading's threads that are no daemons).
std::string finalisationActivity()
{
    std::string activity = "das Ende des Interpreters";
    try {
        const py::dict modules = py::module_::import("sys").attr("modules");
        if (!modules.contains("threading"))
            return activity;
        const py::object threading = modules["threading"];
        const py::object current = threading.attr("current_thread")();
        const py::object main = threading.attr("main_thread")();
        std::string waitedFor;
        for (const py::handle thread : threading.attr("enumerate")()) {
            if (thread.is(current) || thread.is(main) || py::cast<bool>(thread.attr("daemon")))
                continue;
            waitedFor += (waitedFor.empty() ? "" : ", ") + py::cast<std::string>(py::repr(thread.attr("name")));
        }
        if (!waitedFor.empty())
            activity += ", das auf Python-Threads wartet, die keine Daemons sind: " + waitedFor;
    } catch (const std::exception& error) {
        activity += std::string(" (Python-Threads nicht lesbar: ") + error.what() + ")";
    }
    return activity;
}

// The entry function called with the arguments; a Python error raised by it
// is thrown as error_already_set.
void callEntryFunction(const py::object& function, const py::tuple& arguments)
{
    PyObject* result = PyObject_CallObject(function.ptr(), arguments.ptr());
    if (!result)
        throw py::error_already_set();
    Py_DECREF(result);
}

// The interpreter's program (its sys.executable) is what multiprocessing
// starts for "spawn" and "forkserver".
void warnIfNoInterpreterProgram(const QString& program)
{
    if (program.isEmpty() || QFileInfo(program).isExecutable())
        return;
    logWarning("Python-Interpreter %s (sys.executable) nicht gefunden: multiprocessing kann mit 'spawn' und "
               "'forkserver' keine Prozesse starten",
               qUtf8Printable(program));
}

} // namespace

void initializeInterpreter(const QStringList& arguments)
{
    std::vector<QByteArray> utf8;
    for (const QString& argument : arguments)
        utf8.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& argument : utf8)
        argv.push_back(argument.data());

    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.install_signal_handlers = 1;
    config.parse_argv = 0;
    PyStatus status = PyConfig_SetBytesArgv(&config, static_cast<Py_ssize_t>(argv.size()), argv.data());
    if (PyStatus_Exception(status)) {
        PyConfig_Clear(&config);
        throw std::runtime_error(status.err_msg ? status.err_msg : "Failed to prepare CPython");
    }
    status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
        throw std::runtime_error(status.err_msg ? status.err_msg : "Failed to init CPython");
    PyRun_SimpleString(insertScriptDirectory);
    PyRun_SimpleString(shortSwitchInterval);
    PyDateTime_IMPORT;
}

void WorkerActivity::set(std::string what)
{
    const std::lock_guard lock(m_mutex);
    m_what = std::move(what);
}

std::string WorkerActivity::get() const
{
    const std::lock_guard lock(m_mutex);
    return m_what;
}

Bridge::Bridge(const QStringList& interpreterArguments, bool makeStubs)
    : m_makeStubs(makeStubs), m_interpreterArguments(interpreterArguments)
{
    startInterpreter();
}

Bridge::~Bridge()
{
    if (!stopInterpreter())
        logWarningStream() << "Interpreter wurde im Bridge-Destruktor nicht erfolgreich gestoppt";
    // A finished thread may go; a running one would abort the process.
    if (m_workerAbandoned && !m_thread->wait(QDeadlineTimer(0))) {
        if (m_abandonedWorkerHandler)
            m_abandonedWorkerHandler();
        (void)m_thread.release();
    }
}

bool Bridge::startInterpreter()
{
    if (m_worker)
        return false;
    auto* worker = new PyWorker(this);
    m_worker = worker;
    logInfoStream() << "TAVRIK_PY_DIR:" << controllerPythonDirectory;
    warnIfNoInterpreterProgram(m_interpreterArguments.value(0));
    worker->prependPythonPath(controllerPythonDirectory);
    worker->setModuleName("controller");
    worker->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::started, worker, &PyWorker::initInterpreter);
    connect(m_thread.get(), &QThread::finished, worker, &QObject::deleteLater);
    m_thread->start();
    return true;
}

bool Bridge::stopInterpreter()
{
    hoststop::begin();
    for (const auto& callback : m_preStopCallbacks)
        callback();
    bool stopped = false;
    if (!m_workerAbandoned && m_worker) {
        m_thread->requestInterruption();
        m_thread->quit();
        if (waitForWorker()) {
            m_worker = nullptr;
            stopped = true;
            hoststop::reset();
        } else {
            m_workerAbandoned = true;
            const std::string running = m_activity.get();
            logCritical("Python-Interpreter nach %lld s nicht beendet, er bleibt ungestoppt. Es läuft noch: %s",
                        static_cast<long long>(hoststop::bound.count()),
                        running.empty() ? "nichts, was der Interpreter-Thread angemeldet hat" : running.c_str());
        }
    }
    for (const auto& callback : m_postStopCallbacks)
        callback();
    return stopped;
}

bool Bridge::waitForWorker()
{
    if (m_makeStubs)
        return m_thread->wait();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(hoststop::remaining());
    return m_thread->wait(QDeadlineTimer(left.count()));
}

void Bridge::addPreStopCallback(const std::function<void()>& callback) { m_preStopCallbacks.push_back(callback); }

void Bridge::addPostStopCallback(const std::function<void()>& callback) { m_postStopCallbacks.push_back(callback); }

PyWorker::PyWorker(Bridge* bridge) : m_bridge(bridge)
{
    _pyWorker = this;
    connectRoutes();
}

PyWorker::~PyWorker()
{
    if (_pyWorker == this)
        _pyWorker = nullptr;
    else
        logCriticalStream() << "[~PyWorker()] _pyWorker != this";

    if (Py_IsInitialized()) {
        {
            py::gil_scoped_acquire gil;
            m_module = py::object();
            m_functions = EntryFunctions();
            m_bridge->activity().set(finalisationActivity());
        }
        PyEval_RestoreThread(m_savedThreadState);
        py::finalize_interpreter();
    }
}

void PyWorker::prependPythonPath(const char* directory) { m_prependedDirectories.push_back(directory); }

void PyWorker::setModuleName(const std::string& name) { m_moduleName = name; }

bool PyWorker::initInterpreter()
{
    if (Py_IsInitialized()) {
        Q_EMIT Gui::instance()->message(QStringLiteral("Python Interpreter"),
                                        QStringLiteral("Interpreter wurde bereits initialisiert"),
                                        QStringLiteral("warning"), 0);
        return false;
    }
    if (m_bridge->makeStubs())
        qputenv("TAVRIK_MAKE_PY_STUBS", "1");
    // Signals other than the panel's reach this thread and the threads the
    // interpreter starts, as the only thread of a plain python3.
    unblockOtherSignals();

    m_bridge->activity().set("der Start des Interpreters");
    try {
        initializeInterpreter(m_bridge->interpreterArguments());
    } catch (const std::exception& error) {
        // No interpreter: an orderly failed start, as when a later step fails.
        logCriticalStream() << "Python-Interpreter konnte nicht gestartet werden:" << error.what();
        m_bridge->activity().set({});
        Gui::instance()->setControlsEnabled(false);
        return false;
    }

    bool started = false;
    try {
        started = startInterpreter();
    } catch (const std::exception& error) {
        // The guard passes the binding layer's type errors on; here nobody above could take one.
        logCriticalStream() << "Std-Error:" << error.what();
    }
    m_bridge->activity().set({});
    if (!started) {
        m_module = py::object(); // dropped while the lock is still held
        m_savedThreadState = PyEval_SaveThread();
        Gui::instance()->setControlsEnabled(false);
        return false;
    }
    if (m_bridge->makeStubs()) {
        m_savedThreadState = PyEval_SaveThread();
        return true;
    }
    m_savedThreadState = PyEval_SaveThread();
    Gui::instance()->setControlsEnabled(true);
    logDebug("Interpreter mit Modul '%s' initialisiert", m_moduleName.c_str());
    return true;
}

// The guarded steps of the start, with the interpreter lock held; false when
// one of them failed. Each guard reports the line of its step.
bool PyWorker::startInterpreter()
{
    bool pathReady = false;
    PY_ERROR_GUARD(prependToSysPath(m_prependedDirectories); pathReady = true;)
    if (!pathReady)
        return false;

    bool streamsRedirected = false;
    PY_ERROR_GUARD(redirectStandardStreams(); streamsRedirected = true;)
    if (!streamsRedirected)
        return false;

    // A failure is reported, and the start goes on.
    PY_ERROR_GUARD(keepPanelSignalsInPython();)

    m_bridge->activity().set("der Import des Pakets '" + m_moduleName + "'");
    PY_ERROR_GUARD(m_module = py::module_::import(m_moduleName.c_str());)
    if (!m_module)
        return false;
    if (m_bridge->makeStubs())
        return true;

    m_bridge->activity().set("init() des Controllers");
    bool initialised = false;
    PY_ERROR_GUARD(callableAttribute(m_module, "init")(m_bridge->debug()); initialised = true;)
    if (!initialised)
        return false;

    lookUpEntryFunctions();
    return true;
}

// Each in a guard of its own: a failed look-up costs only its routes.
void PyWorker::lookUpEntryFunctions()
{
    for (const EntryFunction& entry : entryFunctions)
        PY_ERROR_GUARD(m_functions.*entry.field = callableAttribute(m_module, entry.name);)
}

// In this unit, so that a failing call is reported with the worker's file and
// the line of the call.
bool PyWorker::callController(const py::object& function, const std::function<py::tuple()>& arguments,
                              bool reportErrors)
{
    py::gil_scoped_acquire gil;
    // The payload of a blocking call is read only while its caller still waits.
    BlockingCall::ArgumentsHold payload(m_blockingCall);
    if (!payload)
        return false;
    bool called = false;
    PY_ERROR_GUARD_REPORTING(reportErrors, callEntryFunction(function, payload.read(arguments)); called = true;)
    return called;
}
