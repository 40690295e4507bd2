/*
 * Exposes the Config object to Python as a submodule with two enums that mirror the C++ ones, and
 * a class with no constructor. Each setting becomes a read-write property plus a read-only
 * `<name>_default` twin. The module attribute Config refers to the one C++ instance. The holder's
 * py::nodelete and the reference cast together keep Python from deleting or copying that instance,
 * so a value set from Python is the value the pages read.
 */
#include "py/binding.h"
#include "py/submodules.h"
#include "tavrik/config/config.h"

#include <string>

namespace py = pybind11;

namespace {

using ConfigClass = py::class_<Config, std::unique_ptr<Config, py::nodelete>>;

// `name` read-write and its constant twin `name_default` read-only.
template <typename T>
void bindWithDefault(ConfigClass& config, const char* name, T (Config::*getter)() const,
                     bool (Config::*setter)(const T&), T (Config::*defaultGetter)() const, const char* meaning)
{
    // The setters take `const T&` and return bool, so they pass through tavrik::py_binding::setter
    // before becoming the property's write side; the getter is bound as it is.
    config.def_property(name, getter, tavrik::py_binding::setter(setter), meaning);
    // The twin's name is built by suffixing: "machine_version" gives the read-only
    // "machine_version_default", documented as "the value of machine_version at start".
    config.def_property_readonly((std::string(name) + "_default").c_str(), defaultGetter,
                                 ("the value of " + std::string(name) + " at start").c_str());
}

} // namespace

// tavrik.config: the machine variant, written by the controller package.
void initConfigPyModule(py::module_& module)
{
    module.doc() = "The variant of the machine: what the pages show or hide.";

    // The leading underscore in "_2024" is needed because a Python attribute name cannot begin
    // with a digit.
    py::enum_<Config::MachineVersion>(module, "MachineVersion", "The machine's generation (Config.machine_version).")
        .value("Legacy", Config::MachineVersionLegacy,
               "the older machine: its run has four circuit rinses more, with their settings (15 steps)")
        .value("_2024", Config::MachineVersion2024, "the 2024 machine (11 steps); the value at start");

    // Both display names begin with a digit, so both carry a leading underscore for the same
    // reason as "_2024".
    py::enum_<Config::DisplayType>(module, "DisplayType", "The display fitted (Config.display_type).")
        .value("_7_WSSKU_14628", Config::DisplayType_7_WSSKU_14628, "the display 7_WSSKU_14628")
        .value("_8_WSSKU_23741", Config::DisplayType_8_WSSKU_23741, "the display 8_WSSKU_23741; the value at start");

    // No constructor: the one instance is the module attribute Config.
    ConfigClass config(module, "ConfigClass", "The machine variant; the controller sets it in init.");
    // Each call binds one pair. The C++ getter, setter and default getter must share the
    // property's type T, or template deduction fails at compile time.
    bindWithDefault(config, "machine_version", &Config::machineVersion, &Config::setMachineVersion,
                    &Config::machineVersionDefault,
                    "which machine: Legacy shows the circuit rinses in \"Reinigungsprozess\" and numbers the steps "
                    "for them");
    bindWithDefault(config, "display_type", &Config::displayType, &Config::setDisplayType,
                    &Config::displayTypeDefault, "which display is fitted; no page reads it");
    bindWithDefault(config, "has_steam_valve", &Config::hasSteamValve, &Config::setHasSteamValve,
                    &Config::hasSteamValveDefault,
                    "the machine has a steam valve: the steam sterilisation's switches, warning and step are shown");
    bindWithDefault(config, "steam_pressure_sterilization", &Config::steamPressureSterilization,
                    &Config::setSteamPressureSterilization, &Config::steamPressureSterilizationDefault,
                    "the steam sterilisation works under pressure: the switch and the step's text say so");
    bindWithDefault(config, "has_level_switch", &Config::hasLevelSwitch, &Config::setHasLevelSwitch,
                    &Config::hasLevelSwitchDefault,
                    "the caustic tank has a level switch: the level check's switch and manual operation's level "
                    "line are shown");

    // The reference policy makes Python's Config point at the C++ instance itself without taking
    // ownership, so settings written from Python are seen by the C++ side.
    module.attr("Config") = py::cast(Config::instance(), py::return_value_policy::reference);
}
