// The road of operator actions: backend signals to the controller's entry functions.

#include "core/log.h"
#include "py/converter.h"
#include "py/interpr_worker.h"
#include "tavrik/actuator/actuator.h"
#include "tavrik/sensor/sensor.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace {

// The critical line of a route whose entry function is missing:
// text, slot, "(", key[, ",", value], ").".
template <typename Enum>
QDebug missingFunction(const char* text, const char* slot, Enum key)
{
    // The stream goes back to the caller open, so each handler appends its own payload and the
    // closing ").". All of it lands in the one critical line before the returned stream is
    // destroyed.
    QDebug line = logCriticalStream();
    line << text << slot << "(" << key;
    return line;
}

} // namespace

void PyWorker::connectRoutes()
{
    // Queued connections copy their arguments through Qt's meta-type system, so these argument
    // types are registered before any connect below can deliver them.
    qRegisterMetaType<QJSValue>("QJSValue");
    qRegisterMetaType<QVariant>("QVariant");
    // With BlockingQueuedConnection the emitting thread waits until the slot has run in this
    // worker's thread. It would deadlock if a sender ran in the worker's own thread. The actuator
    // toggle, the QVariant GUI value and the sensor state change use the default connection and do
    // not wait.
    const auto blocking = Qt::BlockingQueuedConnection;
    connect(Actuator::instance(), &Actuator::toggle, this, &PyWorker::pyActuatorToggle);
    connect(Auto::instance(), &Auto::toPy, this, &PyWorker::pyAutoValueQJs, blocking);
    connect(Chart::instance(), &Chart::toPy, this, &PyWorker::pyChartActionQJs, blocking);
    connect(Gui::instance(), &Gui::toPy, this, &PyWorker::pyGuiValueQJs, blocking);
    connect(Gui::instance(), &Gui::_toPyQVar, this, &PyWorker::pyGuiValueQVar);
    connect(Sensor::instance(), &Sensor::stateChangeRequested, this, &PyWorker::pyDInStateChange);
    connect(Settings::instance(), &Settings::toPy, this, &PyWorker::pySettingsQJs, blocking);
    connect(Shell::instance(), &Shell::toPy, this, &PyWorker::pyShellValueQJs, blocking);
    connect(Simulator::instance(), &Simulator::toPy, this, &PyWorker::pySimulatorValueQJs, blocking);
    connect(Wifi::instance(), &Wifi::toPy, this, &PyWorker::pyWifiValue, blocking);
}

void PyWorker::pyActuatorToggle(ActuatorEnums::ActuatorEnum key)
{
    // A controller function that was not found drops the request. Nothing is sent to Python, and
    // only a critical line with the key names it.
    if (!m_functions.actuatorToggle) {
        missingFunction("Python-Funktion actuator_toggle_from_cpp() nicht gefunden - ", "pyActuatorToggle", key) << ").";
        return;
    }
    // key is captured by value, so the tuple-building callback does not depend on this frame's
    // locals.
    callController(m_functions.actuatorToggle, [key] { return py::make_tuple(key); });
}

void PyWorker::pyAutoValueQJs(Auto::AutoEnum key, const QJSValue& value)
{
    if (!m_functions.autoValue) {
        missingFunction("Python-Funktion auto_value_from_cpp() nicht gefunden - ", "pyAutoValueQJs", key)
            << "," << value.toString() << ").";
        return;
    }
    // The value is converted to a Python object inside the callback, not here.
    callController(m_functions.autoValue, [&] { return py::make_tuple(key, castQt2Py(value)); });
}

void PyWorker::pyChartActionQJs(Chart::ChartEnum key, const QJSValue& value)
{
    if (!m_functions.chartAction) {
        missingFunction("Python-Funktion chart_action_from_cpp() nicht gefunden - ", "pyChartActionQJs", key) << ").";
        return;
    }
    callController(m_functions.chartAction, [&] { return py::make_tuple(key, castQt2Py(value)); });
}

void PyWorker::pyDInStateChange(SensorEnums::SensorEnum key, bool state)
{
    if (!m_functions.sensorValue) {
        missingFunction("Python-Funktion sensor_value_from_cpp() nicht gefunden - ", "pyDInStateChange", key)
            << "," << state << ").";
        return;
    }
    // [=] copies key and state; state goes to Python as bool_ rather than as an integer.
    callController(m_functions.sensorValue, [=] { return py::make_tuple(key, py::bool_(state)); });
}

void PyWorker::pyGuiValueQJs(Gui::GuiValueEnum key, const QJSValue& value)
{
    if (!m_functions.guiValue) {
        missingFunction("Python-Funktion gui_value_from_cpp() nicht gefunden - ", "pyGuiValueQJs", key)
            << "," << value.toString() << ").";
        return;
    }
    // Dialog data and popup reports share one failure flag. After one of them returns false from
    // callController, the next one passes false as the third argument. For example, a failing
    // DialogData sets the flag, the next PopupOpened is called with false, and if that call
    // succeeds the flag clears and later ones pass true again.
    const bool dialogReport = key == Gui::DialogData || key == Gui::PopupOpened;
    const bool called = callController(
        m_functions.guiValue, [&] { return py::make_tuple(key, castQt2Py(value)); },
        !(dialogReport && m_dialogReportFailing));
    // Only these two keys read or change m_dialogReportFailing; other GUI values always pass true.
    if (dialogReport)
        m_dialogReportFailing = !called;
}

void PyWorker::pyGuiValueQVar(Gui::GuiValueEnum key, const QVariant& value)
{
    if (!m_functions.guiValue) {
        missingFunction("Python-Funktion gui_value_from_cpp() nicht gefunden - ", "pyGuiValueQVar", key)
            << "," << value << ").";
        return;
    }
    // This path carries a QVariant instead of a QJSValue from Gui's _toPyQVar signal. It ends in
    // the same guiValue function but never touches the dialog failure flag.
    callController(m_functions.guiValue, [&] { return py::make_tuple(key, castQt2Py(value)); });
}

void PyWorker::pyShellValueQJs(Shell::ShellAction key, const QJSValue& value)
{
    if (!m_functions.shellAction) {
        // Only the request: a ToggleTesting payload is the testing password.
        missingFunction("Python-Funktion shell_action_from_cpp() nicht gefunden - ", "pyShellValueQJs", key) << ").";
        return;
    }
    callController(m_functions.shellAction, [&] { return py::make_tuple(key, castQt2Py(value)); });
}

void PyWorker::pySimulatorValueQJs(Simulator::SimEnum key, const QJSValue& value)
{
    if (!m_functions.simulatorValue) {
        missingFunction("Python-Funktion simulator_value_from_cpp() nicht gefunden - ", "pySimulatorValueQJs", key)
            << "," << value.toString() << ").";
        return;
    }
    callController(m_functions.simulatorValue, [&] { return py::make_tuple(key, castQt2Py(value)); });
}

void PyWorker::pySettingsQJs(Settings::SettingsEnum key, const QJSValue& value)
{
    if (!m_functions.settings) {
        missingFunction("Python-Funktion settings_from_cpp() nicht gefunden - ", "pySettingsQJs", key)
            << "," << value.toString() << ").";
        return;
    }
    callController(m_functions.settings, [&] { return py::make_tuple(key, castQt2Py(value)); });
}

void PyWorker::pyWifiValue(Wifi::WifiAction key, const QJSValue& value)
{
    if (!m_functions.wifiAction) {
        // The stream is kept in a named variable because whether the value is appended depends on
        // the key.
        QDebug line = missingFunction("Python-Funktion wifi_action_from_cpp() nicht gefunden - ", "pyWifiValue", key);
        // The login data of Connect carries the passphrase.
        if (key != Wifi::Connect)
            line << "," << value.toString();
        // Both branches close the line the same way, with or without the value.
        line << ").";
        return;
    }
    callController(m_functions.wifiAction, [&] { return py::make_tuple(key, castQt2Py(value)); });
}
