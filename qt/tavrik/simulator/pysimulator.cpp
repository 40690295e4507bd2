#include "py/binding.h"
#include "py/module_cache.h"
#include "py/submodules.h"
#include "tavrik/simulator/simulator.h"

namespace py = pybind11;
using tavrik::py_binding::StrObjectDict;
using tavrik::py_binding::StrSet;

namespace {

// Holds no data: the key names for the controller's stored simulator values.
struct SimKeys
{
};

const char* const simKeys[] = {"enabled",    "enabled_default", "a_in_0",         "a_in_0_min",
                               "a_in_0_max", "a_in_0_default",  "a_in_1",         "a_in_1_min",
                               "a_in_1_max", "a_in_1_default",  "scale_factor",   "scale_factor_default"};

// The same dictionary on every call; filled again only once the caller has emptied it.
StrObjectDict defaultValues(const Simulator& simulator)
{
    StrObjectDict values = cachedInModule("tavrik.simulator", "_default_values", [] { return py::dict(); });
    if (values.empty()) {
        values["enabled"] = simulator.enabledDefault();
        values["scale_factor"] = simulator.simScaleFactorDefault();
    }
    return values;
}

// The same set on every call, never refilled.
StrSet minMaxKeys(const Simulator&)
{
    return cachedInModule("tavrik.simulator", "_min_max_keys", [] {
        py::set keys;
        for (const char* key : {"a_in_0_min", "a_in_0_max", "a_in_1_min", "a_in_1_max"})
            keys.add(py::str(key));
        return keys;
    });
}

} // namespace

// tavrik.simulator: the simulation mode for the controller package.
void initSimulatorPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    // No constructor: the one instance is the module attribute Simulator.
    py::class_<Simulator, std::unique_ptr<Simulator, py::nodelete>>(module, "SimulatorClass")
        .def_property("enabled", &Simulator::enabled, setter(&Simulator::setEnabled))
        .def_property_readonly("enabled_default", &Simulator::enabledDefault)
        .def_property("a_in_0", &Simulator::simAIn0, setter(&Simulator::setSimAIn0))
        .def_property("a_in_0_min", &Simulator::simAIn0Min, setter(&Simulator::setSimAIn0Min))
        .def_property("a_in_0_max", &Simulator::simAIn0Max, setter(&Simulator::setSimAIn0Max))
        .def_property_readonly("a_in_0_default", &Simulator::simAIn0Default)
        .def_property("a_in_1", &Simulator::simAIn1, setter(&Simulator::setSimAIn1))
        .def_property("a_in_1_min", &Simulator::simAIn1Min, setter(&Simulator::setSimAIn1Min))
        .def_property("a_in_1_max", &Simulator::simAIn1Max, setter(&Simulator::setSimAIn1Max))
        .def_property_readonly("a_in_1_default", &Simulator::simAIn1Default)
        .def_property("scale_factor", &Simulator::simScaleFactor, setter(&Simulator::setSimScaleFactor))
        .def_property_readonly("scale_factor_default", &Simulator::simScaleFactorDefault)
        .def_property("p_inc_rate", &Simulator::pIncRate, &Simulator::changePIncRate)
        .def_property("p_dec_rate", &Simulator::pDecRate, &Simulator::changePDecRate)
        .def("get_default_values", &defaultValues)
        .def("get_min_max_keys", &minMaxKeys);

    module.attr("Simulator") = py::cast(Simulator::instance(), py::return_value_policy::reference);

    py::class_<SimKeys> keys(module, "SimKeys");
    keys.def(py::init<>());
    for (const char* key : simKeys)
        keys.def_property_readonly_static(key, [key](const py::object&) { return key; });

    py::enum_<Simulator::SimEnum>(module, "SimuEnum")
        .value("Enabled", Simulator::SimEnabled)
        .value("AIn0", Simulator::SimAIn0)
        .value("AIn1", Simulator::SimAIn1)
        .value("Lw", Simulator::SimLw);
}
