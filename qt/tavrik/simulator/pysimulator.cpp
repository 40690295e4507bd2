/*
 * Builds the Python module tavrik.simulator: the Simulator singleton with its properties, two
 * helpers returning containers cached in the module, a SimKeys class whose static attributes give
 * the value names as text, and SimuEnum for the simulator window's requests. The singleton is
 * attached once as the module attribute Simulator, by reference and with a nodelete holder, so
 * Python never frees it. The p_inc_rate and p_dec_rate properties write through changePIncRate and
 * changePDecRate rather than the shared setter wrapper.
 */
#include "py/binding.h"
#include "py/module_cache.h"
#include "py/submodules.h"
#include "tavrik/simulator/simulator.h"

#include <string>

namespace py = pybind11;
using tavrik::py_binding::StrObjectDict;
using tavrik::py_binding::StrSet;

namespace {

// Holds no data: the key names for the controller's stored simulator values.
struct SimKeys
{
};

// Twelve names, each turned into one static attribute of SimKeys below; the pointers are to string
// literals, so they stay valid for the getters captured later.
const char* const simKeys[] = {"enabled",    "enabled_default", "a_in_0",         "a_in_0_min",
                               "a_in_0_max", "a_in_0_default",  "a_in_1",         "a_in_1_min",
                               "a_in_1_max", "a_in_1_default",  "scale_factor",   "scale_factor_default"};

// The same dictionary on every call; filled again only once the caller has emptied it.
StrObjectDict defaultValues(const Simulator& simulator)
{
    // The factory only makes the empty dict to cache; the values are filled below. A dict that
    // still holds any key, even without "enabled", comes back as it is, and an emptied one is
    // filled with the defaults read at that call.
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
    // The set holds only the four limit names, the min and max entries of simKeys; changes a
    // caller makes to it stay in the cached set.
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

    module.doc() = "Simulation mode: the simulator window stands in for the machine's inputs.";

    // No constructor: the one instance is the module attribute Simulator.
    py::class_<Simulator, std::unique_ptr<Simulator, py::nodelete>>(
        module, "SimulatorClass", "Simulation mode and the simulator window's values.")
        .def_property("enabled", &Simulator::enabled, setter(&Simulator::setEnabled),
                      "simulation mode: the simulator window and the gear button at the bottom right show while True")
        .def_property_readonly("enabled_default", &Simulator::enabledDefault, "the value of enabled at start")
        .def_property("a_in_0", &Simulator::simAIn0, setter(&Simulator::setSimAIn0),
                      "the window's slider \"A-In 0\" in percent, held within a_in_0_min and a_in_0_max")
        .def_property("a_in_0_min", &Simulator::simAIn0Min, setter(&Simulator::setSimAIn0Min),
                      "the least value of a_in_0: a write below is raised to it")
        .def_property("a_in_0_max", &Simulator::simAIn0Max, setter(&Simulator::setSimAIn0Max),
                      "the greatest value of a_in_0: a write above is lowered to it")
        .def_property_readonly("a_in_0_default", &Simulator::simAIn0Default, "the value of a_in_0 at start")
        .def_property("a_in_1", &Simulator::simAIn1, setter(&Simulator::setSimAIn1),
                      "the window's slider \"A-In 1\" in percent, held within a_in_1_min and a_in_1_max")
        .def_property("a_in_1_min", &Simulator::simAIn1Min, setter(&Simulator::setSimAIn1Min),
                      "the least value of a_in_1: a write below is raised to it")
        .def_property("a_in_1_max", &Simulator::simAIn1Max, setter(&Simulator::setSimAIn1Max),
                      "the greatest value of a_in_1: a write above is lowered to it")
        .def_property_readonly("a_in_1_default", &Simulator::simAIn1Default, "the value of a_in_1 at start")
        .def_property("scale_factor", &Simulator::simScaleFactor, setter(&Simulator::setSimScaleFactor),
                      "the scale of the window's controls, drawn within 0.1 to 10")
        .def_property_readonly("scale_factor_default", &Simulator::simScaleFactorDefault,
                               "the value of scale_factor at start")
        .def_property("p_inc_rate", &Simulator::pIncRate, &Simulator::changePIncRate,
                      "\"Drucksteigerungsrate\" in bar/s for a simulated leak test; the window's slider sets it")
        .def_property("p_dec_rate", &Simulator::pDecRate, &Simulator::changePDecRate,
                      "\"Druckabfallrate\" in bar/s for a simulated leak test; the window's slider sets it")
        .def("get_default_values", &defaultValues,
             "enabled and scale_factor at start by name (the same dict on every call, filled again once emptied)")
        .def("get_min_max_keys", &minMaxKeys, "the names of the four limit properties (the same set on every call)");

    // Needs SimulatorClass registered above for the cast; the reference policy keeps ownership in
    // C++.
    module.attr("Simulator") = py::cast(Simulator::instance(), py::return_value_policy::reference);

    // SimKeys carries no state, so its default constructor is enough for Python to make an
    // instance.
    py::class_<SimKeys> keys(module, "SimKeys", "The names of the simulator's values, as text.");
    keys.def(py::init<>(), "an object with the same attributes");
    // Each getter captures its own `key` and returns that text whether read from the class or an
    // instance.
    for (const char* key : simKeys)
        // A static property keeps no doc string of its own: its getter carries it.
        keys.def_property_readonly_static(key, py::cpp_function([key](const py::object&) { return key; },
                                                                (std::string("the text \"") + key + "\"").c_str()));

    // Only AIn0 and AIn1 carry a value; the two marked never sent exist so every
    // Simulator::SimEnum number has a name.
    py::enum_<Simulator::SimEnum>(module, "SimuEnum",
                                  "The simulator window's requests; simulator_value_from_cpp gets one.")
        .value("Enabled", Simulator::SimEnabled, "never sent")
        .value("AIn0", Simulator::SimAIn0, "the slider \"A-In 0\" moved; value the percentage (a float)")
        .value("AIn1", Simulator::SimAIn1, "the slider \"A-In 1\" moved; value the percentage (a float)")
        .value("Lw", Simulator::SimLw, "never sent");
}
