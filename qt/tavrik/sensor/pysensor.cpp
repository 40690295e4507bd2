#include "py/binding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/sensor/sensor.h"

namespace py = pybind11;

namespace pybind11::detail {
TAVRIK_FIXED_LIST_CASTER(DIn*, 3);
} // namespace pybind11::detail

namespace {

// Every object of this module lives as long as the process: Python only borrows it.
constexpr auto byReference = py::return_value_policy::reference;

template <typename Input>
using InputClass = py::class_<Input, std::unique_ptr<Input, py::nodelete>>;

} // namespace

// tavrik.sensor: the machine's inputs and sensors for the controller package.
void initSensorPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    py::enum_<SensorEnums::SensorEnum>(module, "SensorEnum")
        .value("Start", SensorEnums::StartBtn)
        .value("Stop", SensorEnums::StopBtn)
        .value("Level", SensorEnums::SensorLevel)
        .value("Lw", SensorEnums::SensorLw)
        .value("P", SensorEnums::SensorP)
        .value("AIn1", SensorEnums::AIn1)
        .value("AIn2", SensorEnums::AIn2);

    py::enum_<SensorEnums::SensorLwEnum>(module, "SensorLwEnum")
        .value("Seli_SLI_03", SensorEnums::Seli_SLI_03)
        .value("ILFS_02_TK2", SensorEnums::ILFS_02_TK2);

    py::enum_<SensorEnums::SensorPEnum>(module, "SensorPEnum")
        .value("SMC_PSE564_02", SensorEnums::SMC_PSE564_02)
        .value("Gems_3500R0006G01B000", SensorEnums::Gems_3500R0006G01B000);

    InputClass<DIn>(module, "DIn")
        .def_property("name", &DIn::name, setter(&DIn::setName))
        .def_property("state", &DIn::state, setter(&DIn::setState))
        .def_property("num", &DIn::num, setter(&DIn::setNum))
        .def_property_readonly("enum", &DIn::id);

    InputClass<AIn>(module, "AIn")
        .def_property("name", &AIn::name, setter(&AIn::setName))
        .def_property("value", &AIn::value, setter(&AIn::setValue))
        .def_property("num", &AIn::num, setter(&AIn::setNum))
        .def_property_readonly("enum", &AIn::id);

    // No constructor: the one instance is the module attribute Sensor.
    py::class_<Sensor, std::unique_ptr<Sensor, py::nodelete>>(module, "SensorClass")
        .def_property_readonly("start", &Sensor::start, byReference)
        .def_property_readonly("stop", &Sensor::stop, byReference)
        .def_property_readonly("level", &Sensor::level, byReference)
        .def_property_readonly("all_dins", &Sensor::allDins, byReference)
        .def_property_readonly("ain1", &Sensor::aIn1, byReference)
        .def_property_readonly("ain2", &Sensor::aIn2, byReference)
        .def_property("lw_type", &Sensor::lwType, setter(&Sensor::setLwType))
        .def_property("p_type", &Sensor::pType, setter(&Sensor::setPType))
        .def_property_readonly("leitwert", &Sensor::leitwert)
        .def_property_readonly("druck", &Sensor::druck)
        .def_property_readonly("raw_leitwert", &Sensor::rawLeitwert)
        .def_property_readonly("raw_druck", &Sensor::rawDruck)
        .def("din_from_enum", &Sensor::din_from_enum, byReference)
        .def("ain_from_enum", &Sensor::ain_from_enum, byReference)
        .def("p_change_from_simulator", &Sensor::p_change_from_simulator)
        .def("set_lw_and_apply_offset", &Sensor::set_lw_and_apply_offset)
        .def("set_p_and_apply_offset", &Sensor::set_p_and_apply_offset)
        .def("set_lw_without_offset", &Sensor::set_lw_without_offset)
        .def("set_p_without_offset", &Sensor::set_p_without_offset)
        .def("init_lw_timer", &Sensor::init_lw_timer)
        .def("setup_lw_edge_detect", &Sensor::setup_lw_edge_detect, py::arg("channel"))
        .def_property_readonly("lw_ticks", &Sensor::lwTicks)
        .def_property("lw_sensor_defective", &Sensor::lwSensorDefective, setter(&Sensor::setLwSensorDefective));

    module.attr("Sensor") = py::cast(Sensor::instance(), byReference);
}
