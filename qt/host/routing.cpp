// The road of operator actions: backend signals to the controller's entry functions.

#include "core/log.h"
#include "host/blocking_call.h"
#include "host/interpr_worker.h"
#include "py/converter.h"
#include "tavrik/actuator/actuator.h"
#include "tavrik/sensor/sensor.h"

#include <pybind11/pybind11.h>

#include <QByteArray>
#include <QThread>

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace py = pybind11;

namespace {

constexpr Qt::ConnectionType automatic = Qt::AutoConnection;
constexpr Qt::ConnectionType blocking = Qt::BlockingQueuedConnection;

// Which payloads the line of a missing entry function shows.
constexpr auto payloadShown = [](auto) { return true; };
constexpr auto payloadHidden = [](auto) { return false; };
// The login data of Connect carries the WLAN passphrase.
constexpr auto payloadHiddenOnConnect = [](Wifi::WifiAction key) { return key != Wifi::Connect; };

// The payload of a route whose signal carries only the key.
struct NoPayload
{
};

// One route: the backend's signal, the slot that takes it on the worker
// thread, the entry function that slot calls, and which payloads the line of
// a missing entry function shows. Signal and slot share their parameters.
template <typename Sender, typename Shown, typename Key, typename... Payload>
struct Route
{
    using Slot = void (PyWorker::*)(Key, Payload...);

    constexpr Route(void (Sender::*signal)(Key, Payload...), Qt::ConnectionType connection,
                    void (PyWorker::*slot)(Key, Payload...), const char* slotName, EntryField function,
                    Shown showsPayload)
        : signal(signal), connection(connection), slot(slot), slotName(slotName), function(function),
          functionName(entryFunctionName(function)), showsPayload(showsPayload)
    {
    }

    static Sender* sender() { return Sender::instance(); }

    void (Sender::*signal)(Key, Payload...);
    Qt::ConnectionType connection;
    Slot slot;
    const char* slotName;
    EntryField function;
    const char* functionName;
    Shown showsPayload;
};

template <typename Key>
py::tuple pythonArguments(Key key, NoPayload)
{
    return py::make_tuple(key);
}

template <typename Key>
py::tuple pythonArguments(Key key, bool state)
{
    return py::make_tuple(key, py::bool_(state));
}

template <typename Key, typename Payload>
py::tuple pythonArguments(Key key, const Payload& value)
{
    return py::make_tuple(key, castQt2Py(value));
}

// The entry function in flight, recorded for a stop that cannot wait for it.
class EntryCallInFlight
{
public:
    EntryCallInFlight(WorkerActivity& activity, const char* functionName) : m_activity(activity)
    {
        m_activity.set(std::string(functionName) + "() des Controllers");
    }
    ~EntryCallInFlight() { m_activity.set({}); }
    EntryCallInFlight(const EntryCallInFlight&) = delete;
    EntryCallInFlight& operator=(const EntryCallInFlight&) = delete;

private:
    WorkerActivity& m_activity;
};

// A QJSValue is logged by its string form, anything else by Qt's debug form.
QString shownInLog(const QJSValue& value) { return value.toString(); }

template <typename Payload>
const Payload& shownInLog(const Payload& value)
{
    return value;
}

} // namespace

struct PyWorker::Routes
{
    // In the order of connection.
    static constexpr auto table = std::make_tuple(
        Route{&Actuator::toggle, automatic, &PyWorker::pyActuatorToggle, "pyActuatorToggle",
              &EntryFunctions::actuatorToggle, payloadHidden},
        Route{&Auto::toPy, blocking, &PyWorker::pyAutoValueQJs, "pyAutoValueQJs", &EntryFunctions::autoValue,
              payloadShown},
        Route{&Chart::toPy, blocking, &PyWorker::pyChartActionQJs, "pyChartActionQJs", &EntryFunctions::chartAction,
              payloadHidden},
        Route{&Gui::toPy, blocking, &PyWorker::pyGuiValueQJs, "pyGuiValueQJs", &EntryFunctions::guiValue,
              payloadShown},
        Route{&Gui::_toPyQVar, automatic, &PyWorker::pyGuiValueQVar, "pyGuiValueQVar", &EntryFunctions::guiValue,
              payloadShown},
        Route{&Sensor::stateChangeRequested, automatic, &PyWorker::pyDInStateChange, "pyDInStateChange",
              &EntryFunctions::sensorValue, payloadShown},
        Route{&Settings::toPy, blocking, &PyWorker::pySettingsQJs, "pySettingsQJs", &EntryFunctions::settings,
              payloadShown},
        // Only the request: a ToggleTesting payload is the testing password.
        Route{&Shell::toPy, blocking, &PyWorker::pyShellValueQJs, "pyShellValueQJs", &EntryFunctions::shellAction,
              payloadHidden},
        Route{&Simulator::toPy, blocking, &PyWorker::pySimulatorValueQJs, "pySimulatorValueQJs",
              &EntryFunctions::simulatorValue, payloadShown},
        Route{&Wifi::toPy, blocking, &PyWorker::pyWifiValue, "pyWifiValue", &EntryFunctions::wifiAction,
              payloadHiddenOnConnect});

    using Table = std::remove_const_t<decltype(table)>;
    static constexpr std::size_t count = std::tuple_size_v<Table>;

    template <typename Slot, std::size_t from = 0>
    static constexpr std::size_t indexOf()
    {
        if constexpr (from == count)
            return count;
        else if constexpr (std::is_same_v<typename std::tuple_element_t<from, Table>::Slot, Slot>)
            return from;
        else
            return indexOf<Slot, from + 1>();
    }

    // The row of the slot's route, found by the slot's type: no two slots take the same parameters.
    template <typename Slot>
    static constexpr const auto& rowOf()
    {
        constexpr std::size_t index = indexOf<Slot>();
        static_assert(index < count, "no route has this slot");
        static_assert(indexOf<Slot, index + 1>() == count, "two routes have slots of the same type");
        return std::get<index>(table);
    }
};

template <typename Key, typename... Payload>
auto PyWorker::blockingCaller(void (PyWorker::*slot)(Key, Payload...), const char* functionName)
{
    return [this, slot, functionName](Key key, Payload... payload) {
        if (QThread::currentThread() == thread()) {
            (this->*slot)(key, payload...);
            return;
        }
        auto call = std::make_shared<BlockingCall>();
        // The payload by reference, as a blocking queued connection passes
        // it: it stays in this frame while the call may read it.
        QMetaObject::invokeMethod(
            this,
            [this, call, slot, key, &payload...] {
                BlockingCall* outer = std::exchange(m_blockingCall, call.get());
                (this->*slot)(key, payload...);
                m_blockingCall = outer;
                call->finish();
            },
            Qt::QueuedConnection);
        if (!call->wait())
            logWarning("%s() hat bis zum Ende der Frist des Stopps nicht zurückgegeben, der Aufruf wird aufgegeben",
                       functionName);
    };
}

void PyWorker::connectRoutes()
{
    qRegisterMetaType<QJSValue>("QJSValue");
    qRegisterMetaType<QVariant>("QVariant");
    const auto connectRoute = [this](const auto& row) {
        if (row.connection == blocking)
            connect(row.sender(), row.signal, this, blockingCaller(row.slot, row.functionName), Qt::DirectConnection);
        else
            connect(row.sender(), row.signal, this, row.slot, row.connection);
    };
    std::apply([&](const auto&... row) { (connectRoute(row), ...); }, Routes::table);
}

template <typename Slot, typename Key, typename Payload>
bool PyWorker::route(Slot, Key key, const Payload& payload, bool reportErrors)
{
    const auto& row = Routes::rowOf<Slot>();
    const py::object& function = m_functions.*row.function;
    if (!function) {
        const BlockingCall::ArgumentsHold payloadShown(m_blockingCall);
        if (!payloadShown)
            return false;
        // Without the interpreter lock: text, slot, "(", key[, ",", payload], ").".
        const QByteArray text = "Python-Funktion " + QByteArray(row.functionName) + "() nicht gefunden - ";
        QDebug line = logCriticalStream();
        line << text.constData() << row.slotName << "(" << key;
        if constexpr (!std::is_same_v<Payload, NoPayload>) {
            if (row.showsPayload(key))
                line << "," << shownInLog(payload);
        }
        line << ").";
        return false;
    }
    const EntryCallInFlight inFlight(m_bridge->activity(), row.functionName);
    return callController(function, [&] { return pythonArguments(key, payload); }, reportErrors);
}

void PyWorker::pyActuatorToggle(ActuatorEnums::ActuatorEnum key)
{
    route(&PyWorker::pyActuatorToggle, key, NoPayload());
}

void PyWorker::pyAutoValueQJs(Auto::AutoEnum key, const QJSValue& value)
{
    route(&PyWorker::pyAutoValueQJs, key, value);
}

void PyWorker::pyChartActionQJs(Chart::ChartEnum key, const QJSValue& value)
{
    route(&PyWorker::pyChartActionQJs, key, value);
}

void PyWorker::pyDInStateChange(SensorEnums::SensorEnum key, bool state)
{
    route(&PyWorker::pyDInStateChange, key, state);
}

void PyWorker::pyGuiValueQJs(Gui::GuiValueEnum key, const QJSValue& value)
{
    // A failing dialog-state report is shown once per streak, not for every dialog it opens.
    const bool dialogReport = key == Gui::DialogData || key == Gui::PopupOpened;
    const bool called = route(&PyWorker::pyGuiValueQJs, key, value, !(dialogReport && m_dialogReportFailing));
    if (dialogReport)
        m_dialogReportFailing = !called;
}

void PyWorker::pyGuiValueQVar(Gui::GuiValueEnum key, const QVariant& value)
{
    route(&PyWorker::pyGuiValueQVar, key, value);
}

void PyWorker::pyShellValueQJs(Shell::ShellAction key, const QJSValue& value)
{
    route(&PyWorker::pyShellValueQJs, key, value);
}

void PyWorker::pySimulatorValueQJs(Simulator::SimEnum key, const QJSValue& value)
{
    route(&PyWorker::pySimulatorValueQJs, key, value);
}

void PyWorker::pySettingsQJs(Settings::SettingsEnum key, const QJSValue& value)
{
    route(&PyWorker::pySettingsQJs, key, value);
}

void PyWorker::pyWifiValue(Wifi::WifiAction key, const QJSValue& value)
{
    route(&PyWorker::pyWifiValue, key, value);
}
