/*
 * Exposes the Sensor singleton to Python as the module tavrik.sensor, through three enums, the
 * input classes DIn and AIn, SensorClass and the one module attribute Sensor. The holders are
 * py::nodelete and every returned input uses reference policy, so Python objects point into the
 * inputs Sensor owns and never delete them. Properties forward to Sensor's getters and setters,
 * and methods forward one to one to Sensor's methods. Their rules are therefore those of
 * sensor.cpp: offsets, refusal of non-finite values and the 250 ms pulse evaluation.
 */
#include "py/binding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/sensor/sensor.h"

namespace py = pybind11;

namespace pybind11::detail {
// Lets allDins, which returns std::array<DIn*, 3>, reach Python as the three inputs. The caster
// sits in pybind11::detail because pybind11 looks up type casters there.
TAVRIK_FIXED_LIST_CASTER(DIn*, 3);
} // namespace pybind11::detail

namespace {

// Every object of this module lives as long as the process: Python only borrows it.
constexpr auto byReference = py::return_value_policy::reference;

// With a py::nodelete holder, the C++ input stays when its last Python reference goes, because
// Sensor's unique_ptr members own it.
template <typename Input>
using InputClass = py::class_<Input, std::unique_ptr<Input, py::nodelete>>;

} // namespace

// tavrik.sensor: the machine's inputs and sensors for the controller package.
void initSensorPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    module.doc() = "The machine's inputs and sensors: buttons, level switch, pressure, conductivity.";

    // Only Start, Stop and Level map to an input in din_from_enum, and only AIn1 and AIn2 map to
    // one in ain_from_enum.
    py::enum_<SensorEnums::SensorEnum>(module, "SensorEnum",
                                       "Inputs and sensors; sensor_value_from_cpp gets Start, Stop or Level.")
        .value("Start", SensorEnums::StartBtn,
               "the start button (Sensor.start): the simulator's \"Taster grün\", True pressed, False released")
        .value("Stop", SensorEnums::StopBtn, "the stop button (Sensor.stop): the simulator's \"Taster rot\"")
        .value("Level", SensorEnums::SensorLevel,
               "the caustic tank's level switch (Sensor.level): the simulator's \"Schwimmer\", with the opposite "
               "of its state")
        .value("Lw", SensorEnums::SensorLw, "the conductivity; never sent")
        .value("P", SensorEnums::SensorP, "the pressure; never sent")
        .value("AIn1", SensorEnums::AIn1, "analogue input 1 (Sensor.ain1); never sent")
        .value("AIn2", SensorEnums::AIn2, "analogue input 2 (Sensor.ain2); never sent");

    py::enum_<SensorEnums::SensorLwEnum>(module, "SensorLwEnum", "The conductivity sensor fitted (Sensor.lw_type).")
        .value("Seli_SLI_03", SensorEnums::Seli_SLI_03,
               "Seli SLI-03: \"Sonstige Einstellungen\" offers its calibration")
        .value("ILFS_02_TK2", SensorEnums::ILFS_02_TK2, "ILFS-02-TK2; the value at start");

    // p_type picks the scale in p_change_from_simulator. With SMC_PSE564_02, 0 bar gives 20 % and
    // 5 bar gives 100 %; with the Gems sensor, 3 bar gives 50 %.
    py::enum_<SensorEnums::SensorPEnum>(module, "SensorPEnum", "The pressure sensor fitted (Sensor.p_type).")
        .value("SMC_PSE564_02", SensorEnums::SMC_PSE564_02, "SMC PSE564-02 (0 to 5 bar on 20 to 100 %); at start")
        .value("Gems_3500R0006G01B000", SensorEnums::Gems_3500R0006G01B000,
               "Gems 3500R0006G01B000 (0 to 6 bar on 0 to 100 %)");

    // No py::init is defined for either input class, so Python cannot construct an input and gets
    // one only from SensorClass.
    InputClass<DIn>(module, "DIn", "One digital input, written by the controller.")
        .def_property("name", &DIn::name, setter(&DIn::setName),
                      "a name for the controller (\"start\", \"stop\", \"level\"); not shown")
        .def_property("state", &DIn::state, setter(&DIn::setState), "active (True) or not")
        .def_property("num", &DIn::num, setter(&DIn::setNum),
                      "a number for the controller's own use (-1 at start); not shown")
        .def_property_readonly("enum", &DIn::id, "its SensorEnum member");

    // The num values 0 and 1 come from Sensor's constructor, which builds A-In-1 and A-In-2 with
    // them.
    InputClass<AIn>(module, "AIn", "One analogue input, written by the controller; not shown.")
        .def_property("name", &AIn::name, setter(&AIn::setName), "a name (\"A-In-1\", \"A-In-2\")")
        .def_property("value", &AIn::value, setter(&AIn::setValue), "its value, for the controller's own use")
        .def_property("num", &AIn::num, setter(&AIn::setNum),
                      "a number for the controller's own use (0 and 1 at start)")
        .def_property_readonly("enum", &AIn::id, "its SensorEnum member");

    // No constructor: the one instance is the module attribute Sensor.
    py::class_<Sensor, std::unique_ptr<Sensor, py::nodelete>>(
        module, "SensorClass", "The inputs and the two measurements the header shows.")
        .def_property_readonly("start", &Sensor::start, "the start button's input", byReference)
        .def_property_readonly("stop", &Sensor::stop, "the stop button's input", byReference)
        .def_property_readonly("level", &Sensor::level,
                               "the caustic tank's level switch: state True while the level is reached; manual "
                               "operation and the simulator's \"Schwimmer\" show it",
                               byReference)
        .def_property_readonly("all_dins", &Sensor::allDins, "[start, stop, level]", byReference)
        .def_property_readonly("ain1", &Sensor::aIn1, "analogue input 1", byReference)
        .def_property_readonly("ain2", &Sensor::aIn2, "analogue input 2", byReference)
        .def_property("lw_type", &Sensor::lwType, setter(&Sensor::setLwType),
                      "the conductivity sensor fitted: its calibration box is shown only for Seli_SLI_03")
        .def_property("p_type", &Sensor::pType, setter(&Sensor::setPType),
                      "the pressure sensor fitted; only p_change_from_simulator depends on it")
        .def_property_readonly("leitwert", &Sensor::leitwert,
                               "the conductivity in mS/cm the header shows (\"Leitwert\"), after the offset")
        .def_property_readonly("druck", &Sensor::druck,
                               "the pressure in bar the header shows (\"Druck\"), after the offset")
        .def_property_readonly("raw_leitwert", &Sensor::rawLeitwert, "the conductivity before the offset")
        .def_property_readonly("raw_druck", &Sensor::rawDruck, "the pressure before the offset")
        .def("din_from_enum", &Sensor::din_from_enum, "the input of Start, Stop or Level; None for the others",
             byReference)
        .def("ain_from_enum", &Sensor::ain_from_enum, "the input of AIn1 or AIn2; None for the others", byReference)
        .def("p_change_from_simulator", &Sensor::p_change_from_simulator,
             "sets druck to this pressure (no offset) and Simulator.a_in_0 to its percentage for p_type")
        .def("set_lw_and_apply_offset", &Sensor::set_lw_and_apply_offset,
             "reports a raw conductivity: raw_leitwert is it, leitwert it minus SettingsValues.lw_offset (returned)")
        .def("set_p_and_apply_offset", &Sensor::set_p_and_apply_offset,
             "reports a raw pressure: raw_druck is it, druck it minus SettingsValues.p_offset (returned)")
        .def("set_lw_without_offset", &Sensor::set_lw_without_offset, "sets leitwert and raw_leitwert to this value")
        .def("set_p_without_offset", &Sensor::set_p_without_offset, "sets druck and raw_druck to this value")
        .def("init_lw_timer", &Sensor::init_lw_timer,
             "evaluates the counted pulses every 250 ms from now: leitwert = (pulse rate in kHz)² - lw_offset, "
             "0 and lw_sensor_defective without pulses")
        .def("setup_lw_edge_detect", &Sensor::setup_lw_edge_detect,
             "counts the falling edges of this line of the open chip as conductivity pulses", py::arg("channel"))
        .def_property_readonly("lw_ticks", &Sensor::lwTicks, "the pulses counted since the last evaluation")
        .def_property("lw_sensor_defective", &Sensor::lwSensorDefective, setter(&Sensor::setLwSensorDefective),
                      "no conductivity signal: \"Automatik\" warns and refuses to start a run or test; the pulse "
                      "evaluation sets it every 250 ms");

    // Cast by reference, so the attribute points at the singleton itself and Python never frees it
    // when the attribute is replaced or the module goes.
    module.attr("Sensor") = py::cast(Sensor::instance(), byReference);
}
