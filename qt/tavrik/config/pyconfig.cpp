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
                     bool (Config::*setter)(const T&), T (Config::*defaultGetter)() const)
{
    config.def_property(name, getter, tavrik::py_binding::setter(setter));
    config.def_property_readonly((std::string(name) + "_default").c_str(), defaultGetter);
}

} // namespace

// tavrik.config: the machine variant, written by the controller package.
void initConfigPyModule(py::module_& module)
{
    py::enum_<Config::MachineVersion>(module, "MachineVersion")
        .value("Legacy", Config::MachineVersionLegacy)
        .value("_2024", Config::MachineVersion2024);

    py::enum_<Config::DisplayType>(module, "DisplayType")
        .value("_7_WSSKU_14628", Config::DisplayType_7_WSSKU_14628)
        .value("_8_WSSKU_23741", Config::DisplayType_8_WSSKU_23741);

    // No constructor: the one instance is the module attribute Config.
    ConfigClass config(module, "ConfigClass");
    bindWithDefault(config, "machine_version", &Config::machineVersion, &Config::setMachineVersion,
                    &Config::machineVersionDefault);
    bindWithDefault(config, "display_type", &Config::displayType, &Config::setDisplayType,
                    &Config::displayTypeDefault);
    bindWithDefault(config, "has_steam_valve", &Config::hasSteamValve, &Config::setHasSteamValve,
                    &Config::hasSteamValveDefault);
    bindWithDefault(config, "steam_pressure_sterilization", &Config::steamPressureSterilization,
                    &Config::setSteamPressureSterilization, &Config::steamPressureSterilizationDefault);
    bindWithDefault(config, "has_level_switch", &Config::hasLevelSwitch, &Config::setHasLevelSwitch,
                    &Config::hasLevelSwitchDefault);

    module.attr("Config") = py::cast(Config::instance(), py::return_value_policy::reference);
}
