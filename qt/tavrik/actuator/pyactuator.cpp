#include "py/binding.h"
#include "py/error_guard.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/actuator/actuator.h"

#include <QByteArray>
#include <QMetaEnum>

#include <optional>
#include <string>

namespace py = pybind11;

namespace {

// An item of exactly type T, else the binding library's cast error. Without
// conversion None is refused like any other wrong item instead of becoming a
// null object.
template <typename T>
T exactly(py::handle item)
{
    py::detail::make_caster<T> caster;
    if (!caster.load(item, false)) {
        throw py::cast_error("Unable to cast Python instance of type " + std::string(py::str(py::type::handle_of(item)))
                             + " to C++ type '" + py::type_id<T>() + "'");
    }
    return py::detail::cast_op<T>(caster);
}

} // namespace

namespace pybind11::detail {

TAVRIK_FIXED_LIST_CASTER(DOut*, ActuatorEnums::outputCount);
TAVRIK_SET_CASTER(std::unordered_set<DOut*>, DOut*);
TAVRIK_SET_CASTER(Actuator::OutputSet, ActuatorEnums::ActuatorEnum);

// The outputs shown on the manual-operation page, from any iterable of DOut.
// A failure part way is logged (and a Python error reported); the outputs
// before it are kept and the call goes on. A non-iterable is a TypeError.
template <>
struct type_caster<QList<DOut*>>
{
    PYBIND11_TYPE_CASTER(QList<DOut*>, const_name("typing.Iterable[") + make_caster<DOut>::name + const_name("]"));

    bool load(handle source, bool)
    {
        value.clear();
        PY_ERROR_GUARD(appendItems(source);)
        return tavrik::py_types::loadSucceeded();
    }

private:
    void appendItems(handle source)
    {
        const object iterator = reinterpret_steal<object>(PyObject_GetIter(source.ptr()));
        if (!iterator) {
            PyErr_Clear();
            throw type_error(std::string("Object of type '") + Py_TYPE(source.ptr())->tp_name
                             + "' is not an instance of 'iterable'");
        }
        while (const object item = reinterpret_steal<object>(PyIter_Next(iterator.ptr())))
            value.append(exactly<DOut*>(item));
        if (PyErr_Occurred())
            throw error_already_set();
    }
};

} // namespace pybind11::detail

namespace {

// Python enum members named like the Qt ones, less `prefix`.
template <typename Enum>
void addQtEnumValues(py::enum_<Enum>& pythonEnum, const char* prefix = "")
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    const QByteArray strip(prefix);
    for (int i = 0; i < meta.keyCount(); ++i) {
        QByteArray name(meta.key(i));
        if (name.startsWith(strip))
            name.remove(0, strip.size());
        pythonEnum.value(name.constData(), Enum(meta.value(i)));
    }
}

// None for an enum value without output (ToggleManualHeating).
std::optional<DOut*> doutFromEnum(const Actuator& actuator, ActuatorEnums::ActuatorEnum id)
{
    DOut* dout = actuator.dout_from_enum(id);
    return dout ? std::optional<DOut*>(dout) : std::nullopt;
}

void setBlocked(Actuator& actuator, const py::iterable& items, bool blocked)
{
    for (py::handle item : items) {
        if (DOut* dout = actuator.dout_from_enum(exactly<ActuatorEnums::ActuatorEnum>(item)))
            dout->setBlocked(blocked);
    }
}

} // namespace

// tavrik.actuator: the outputs for the controller package.
void initActuatorPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;
    constexpr auto reference = py::return_value_policy::reference;

    py::enum_<ActuatorEnums::ActuatorEnum> actuatorEnum(module, "ActuatorEnum");
    addQtEnumValues(actuatorEnum);
    py::enum_<DOut::DOutTypeEnum> doutTypeEnum(module, "DOutTypeEnum");
    addQtEnumValues(doutTypeEnum, "Type");

    // No constructor: Python only ever sees the outputs Actuator owns.
    py::class_<DOut, std::unique_ptr<DOut, py::nodelete>>(module, "DOut")
        .def_property("name", &DOut::name, setter(&DOut::setName))
        .def_property("log_name", &DOut::logName, setter(&DOut::setLogName))
        .def_property("blocked", &DOut::blocked, setter(&DOut::setBlocked))
        .def_property("state", &DOut::state, setter(&DOut::setState))
        .def_property("num", &DOut::num, setter(&DOut::setNum))
        .def_property_readonly("enum", &DOut::id)
        .def_property_readonly("type_", &DOut::outputType)
        .def("__repr__", &DOut::toString);

    py::class_<Actuator, std::unique_ptr<Actuator, py::nodelete>> actuator(module, "ActuatorClass");

    // The outputs by their Python names, in enum order (the heater before the steam valve).
    std::array<const char*, ActuatorEnums::outputCount> outputNames{};
#define TAVRIK_OUTPUT_PYTHON_NAME(property, pythonName, id, name, logName, type)                                 \
    outputNames[ActuatorEnums::id] = #pythonName;
    TAVRIK_OUTPUTS_TABLE(TAVRIK_OUTPUT_PYTHON_NAME)
#undef TAVRIK_OUTPUT_PYTHON_NAME
    for (size_t i = 0; i < outputNames.size(); ++i)
        actuator.def_property_readonly(
            outputNames[i], [i](const Actuator& a) { return a.all_douts()[i]; }, reference);

    actuator.def_property_readonly("all_douts", &Actuator::all_douts, reference)
        .def_property_readonly("active_douts", &Actuator::active_douts, reference)
        .def_property("manual_heating_enabled", &Actuator::manualHeatingEnabled,
                      setter(&Actuator::setManualHeatingEnabled))
        .def("dout_from_enum", &doutFromEnum, reference)
        .def("block_all_except_of", &Actuator::block_all_except_of)
        .def("unblock_all_except_of", &Actuator::unblock_all_except_of)
        .def("add_blocked", [](Actuator& a, const py::iterable& items) { setBlocked(a, items, true); })
        .def("remove_blocked", [](Actuator& a, const py::iterable& items) { setBlocked(a, items, false); })
        .def("set_dout_model", &Actuator::set_dout_model);

    module.attr("Actuator") = py::cast(Actuator::instance(), reference);
}
