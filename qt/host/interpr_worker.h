#pragma once

// The interpreter host: CPython on a worker thread of its own, with the
// controller package imported and its entry functions looked up.

#include "host/entryfunctions.h"
#include "tavrik/actuator/actuatorenums.h"
#include "tavrik/auto/auto.h"
#include "tavrik/chart/chart.h"
#include "tavrik/gui/gui.h"
#include "tavrik/sensor/sensorenums.h"
#include "tavrik/settings/settings.h"
#include "tavrik/shell/shell.h"
#include "tavrik/simulator/simulator.h"
#include "tavrik/wifi/wifi.h"

#include <pybind11/pybind11.h>

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BlockingCall;
class PyWorker;

// What the worker thread is busy with, as the worker records it while it
// can: a stop that cannot wait for it any longer names it from here, since it
// must not take the interpreter lock itself. Empty while the worker is idle.
class WorkerActivity
{
public:
    void set(std::string what);
    std::string get() const;

private:
    mutable std::mutex m_mutex;
    std::string m_what;
};

// Owns the worker thread; lives on the GUI thread from start-up to teardown.
class Bridge : public QObject
{
    Q_OBJECT

public:
    Bridge(const QStringList& interpreterArguments, bool makeStubs);
    ~Bridge() override;

    // False while a worker is alive.
    bool startInterpreter();
    // True when a running worker was stopped; runs the callbacks in any case.
    // Waits for the worker no longer than the stop's bound (host/hoststop.h),
    // except in stub mode, whose stop waits for the import that writes the
    // stubs. A worker still running then is left as it is, interpreter and
    // all, and never waited for again.
    bool stopInterpreter();
    void addPreStopCallback(const std::function<void()>& callback);
    void addPostStopCallback(const std::function<void()>& callback);

    // Run by the destructor when the worker thread still runs past the
    // stop's bound. The worker then still uses this object and the
    // singletons: the handler ends the process and does not return.
    // Without one the thread is left running.
    void setAbandonedWorkerHandler(const std::function<void()>& handler) { m_abandonedWorkerHandler = handler; }

    WorkerActivity& activity() { return m_activity; }

    bool debug() const { return false; }
    bool makeStubs() const { return m_makeStubs; }
    const QStringList& interpreterArguments() const { return m_interpreterArguments; }

private:
    bool waitForWorker();

    bool m_makeStubs;
    std::vector<std::function<void()>> m_preStopCallbacks;
    std::vector<std::function<void()>> m_postStopCallbacks;
    // Left undestroyed while it still runs.
    std::unique_ptr<QThread> m_thread = std::make_unique<QThread>();
    QPointer<PyWorker> m_worker;
    QStringList m_interpreterArguments;
    // The stop gave up on the worker, which still runs.
    bool m_workerAbandoned = false;
    std::function<void()> m_abandonedWorkerHandler;
    WorkerActivity m_activity;
};

// Lives on the worker thread: starts and finalises the interpreter and calls
// the controller package.
class PyWorker : public QObject
{
    Q_OBJECT

public:
    explicit PyWorker(Bridge* bridge);
    ~PyWorker() override;

    void prependPythonPath(const char* directory);
    void setModuleName(const std::string& name);

public Q_SLOTS:
    // The routes of operator actions to the controller's entry functions.
    void pyActuatorToggle(ActuatorEnums::ActuatorEnum key);
    void pyAutoValueQJs(Auto::AutoEnum key, const QJSValue& value);
    void pyChartActionQJs(Chart::ChartEnum key, const QJSValue& value);
    void pyDInStateChange(SensorEnums::SensorEnum key, bool state);
    void pyGuiValueQJs(Gui::GuiValueEnum key, const QJSValue& value);
    void pyGuiValueQVar(Gui::GuiValueEnum key, const QVariant& value);
    void pyShellValueQJs(Shell::ShellAction key, const QJSValue& value);
    void pySimulatorValueQJs(Simulator::SimEnum key, const QJSValue& value);
    void pySettingsQJs(Settings::SettingsEnum key, const QJSValue& value);
    void pyWifiValue(Wifi::WifiAction key, const QJSValue& value);

    // True after a complete start (and after a stub run).
    bool initInterpreter();

private:
    // The table of routes, one row each (routing.cpp).
    struct Routes;
    void connectRoutes();
    // The one body of the routing slots: calls the entry function of the slot's
    // route with the key and payload, or logs that the function is missing.
    // True when the call returned.
    template <typename Slot, typename Key, typename Payload>
    bool route(Slot slot, Key key, const Payload& payload, bool reportErrors = true);
    // Calls the entry function with the arguments built under the interpreter lock.
    // reportErrors false: a Python error is only logged, not shown. True when the call returned.
    bool callController(const pybind11::object& function, const std::function<pybind11::tuple()>& arguments,
                        bool reportErrors = true);
    // What a blocking route connects to the signal: it calls the slot on the
    // worker thread and waits for it, as a blocking queued connection does,
    // but no longer than the stop's bound once the host is stopping.
    template <typename Key, typename... Payload>
    auto blockingCaller(void (PyWorker::*slot)(Key, Payload...), const char* functionName);

    bool startInterpreter();
    void lookUpEntryFunctions();

    std::vector<const char*> m_prependedDirectories;
    Bridge* m_bridge;
    PyThreadState* m_savedThreadState = nullptr;
    std::string m_moduleName;
    pybind11::object m_module;

    EntryFunctions m_functions;
    // A failing dialog-state report is shown once per streak, not for every dialog it opens.
    bool m_dialogReportFailing = false;
    // The blocking call whose slot runs now, if any.
    BlockingCall* m_blockingCall = nullptr;
};

// Initialises CPython as the worker does (Python configuration, Python's own
// signal handlers, argv without parsing, then sys.path[0]); throws with the
// interpreter's status message when it cannot.
void initializeInterpreter(const QStringList& arguments);

// The current worker, or null.
extern PyWorker* _pyWorker;

// Where the controller package lives and what the interpreter's argv starts with.
inline constexpr char controllerPythonDirectory[] = "/opt/tavrik/lx/py";
