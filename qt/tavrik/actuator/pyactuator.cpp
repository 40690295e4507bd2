/*
 * Binds Actuator, DOut and the two enums into the Python module tavrik.actuator. Custom casters
 * convert the output lists and sets, and exactly() loads single items with no conversion. Enum
 * members come from the Qt metaobject, and their docs come from the outputs table. Objects are
 * held with nodelete and returned by reference, so Python never frees them; the module's Actuator
 * attribute is the singleton.
 */
#include "py/binding.h"
#include "py/error_guard.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/actuator/actuator.h"

#include <QByteArray>
#include <QMetaEnum>

#include <array>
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
    // Loading with convert set to false turns off implicit conversions, so only an instance of the
    // bound type loads.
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
        // Cleared first, so no output from an earlier load stays in the value.
        value.clear();
        PY_ERROR_GUARD(appendItems(source);)
        return tavrik::py_types::loadSucceeded();
    }

private:
    void appendItems(handle source)
    {
        // reinterpret_steal takes over the new reference; a null result means the object is not
        // iterable, and its Python error is cleared before the TypeError is thrown.
        const object iterator = reinterpret_steal<object>(PyObject_GetIter(source.ptr()));
        if (!iterator) {
            PyErr_Clear();
            throw type_error(std::string("Object of type '") + Py_TYPE(source.ptr())->tp_name
                             + "' is not an instance of 'iterable'");
        }
        // PyIter_Next returns null at the end and on error alike; PyErr_Occurred tells the two
        // apart, and error_already_set carries the pending error.
        while (const object item = reinterpret_steal<object>(PyIter_Next(iterator.ptr())))
            value.append(exactly<DOut*>(item));
        if (PyErr_Occurred())
            throw error_already_set();
    }
};

} // namespace pybind11::detail

namespace {

// Python enum members named like the Qt ones, less `prefix`, each with its
// meaning from `meaningOf`.
template <typename Enum, typename Meaning>
void addQtEnumValues(py::enum_<Enum>& pythonEnum, const char* prefix, Meaning meaningOf)
{
    // Keys go in metaobject order; with prefix "Type", TypeMv becomes "Mv" and TypePv3 "Pv3", and
    // with "" every name stays as in Qt.
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    const QByteArray strip(prefix);
    for (int i = 0; i < meta.keyCount(); ++i) {
        QByteArray name(meta.key(i));
        if (name.startsWith(strip))
            name.remove(0, strip.size());
        pythonEnum.value(name.constData(), Enum(meta.value(i)), meaningOf(Enum(meta.value(i))).c_str());
    }
}

// An output's display name and Python name, by its enum value.
struct OutputNames
{
    const char* shown = "";
    const char* python = "";
};

const std::array<OutputNames, ActuatorEnums::outputCount>& outputNames()
{
    // Built once, at first call; a function-local static's initialisation runs only once even with
    // several threads.
    static const std::array<OutputNames, ActuatorEnums::outputCount> names = [] {
        std::array<OutputNames, ActuatorEnums::outputCount> table{};
// #pythonName turns the identifier into text, and the enum index puts heat_1 at 11 and mv_steam at
// 12.
#define TAVRIK_OUTPUT_NAMES(property, pythonName, id, name, logName, type)                                       \
    table[ActuatorEnums::id] = OutputNames{name, #pythonName};
        TAVRIK_OUTPUTS_TABLE(TAVRIK_OUTPUT_NAMES)
#undef TAVRIK_OUTPUT_NAMES
        return table;
    }();
    return names;
}

std::string actuatorMeaning(ActuatorEnums::ActuatorEnum id)
{
    if (id == ActuatorEnums::ToggleManualHeating)
        return "the switch \"Heizungs-Handbetrieb\": manual heating on or off (no output)";
    // Only metaobject keys come here, and the one without an output is handled above, so the index
    // is 0..12.
    const OutputNames& names = outputNames()[id];
    return std::string("the output \"") + names.shown + "\" (Actuator." + names.python + ")";
}

std::string outputTypeMeaning(DOut::DOutTypeEnum type)
{
    // All seven enumerators are handled; the empty string after the switch is only for a value
    // outside them.
    switch (type) {
    case DOut::TypeMv: return "a valve";
    case DOut::TypePv3: return "a three-way valve (the drain)";
    case DOut::TypeHeating: return "the heater";
    case DOut::TypePump: return "the pump";
    case DOut::TypeSv:
    case DOut::TypeLed:
    case DOut::TypeSpare: return "a kind no output of this machine has";
    }
    return "";
}

// None for an enum value without output (ToggleManualHeating).
std::optional<DOut*> doutFromEnum(const Actuator& actuator, ActuatorEnums::ActuatorEnum id)
{
    DOut* dout = actuator.dout_from_enum(id);
    // An empty optional becomes None in Python.
    return dout ? std::optional<DOut*>(dout) : std::nullopt;
}

void setBlocked(Actuator& actuator, const py::iterable& items, bool blocked)
{
    // Each item must be an ActuatorEnum member; ToggleManualHeating has no output and is skipped,
    // and an item of another type throws after earlier items have changed.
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
    // Returned pointers give Python no ownership.
    constexpr auto reference = py::return_value_policy::reference;

    module.doc() = "The machine's digital outputs: valves, pump, steam valve, heater.";

    py::enum_<ActuatorEnums::ActuatorEnum> actuatorEnum(
        module, "ActuatorEnum",
        "The outputs by number, and the manual-heating switch; actuator_toggle_from_cpp gets one.");
    // Prefix "" keeps the Qt names; the output kinds below drop "Type".
    addQtEnumValues(actuatorEnum, "", actuatorMeaning);
    py::enum_<DOut::DOutTypeEnum> doutTypeEnum(module, "DOutTypeEnum", "The kind of an output (DOut.type_).");
    addQtEnumValues(doutTypeEnum, "Type", outputTypeMeaning);

    // No constructor: Python only ever sees the outputs Actuator owns.
    py::class_<DOut, std::unique_ptr<DOut, py::nodelete>>(
        module, "DOut", "One digital output. The panel never switches it: only the controller writes its state.")
        .def_property("name", &DOut::name, setter(&DOut::setName),
                      "the text of its button in manual operation and of its lamp in the simulator window")
        .def_property("log_name", &DOut::logName, setter(&DOut::setLogName),
                      "a short name for the controller (its chart curve's name; empty for the heater); not shown")
        .def_property("blocked", &DOut::blocked, setter(&DOut::setBlocked),
                      "a flag for the controller's own use; the panel neither shows nor checks it")
        .def_property("state", &DOut::state, setter(&DOut::setState),
                      "on (True) or off: its button is green and its simulator lamp lit while True")
        .def_property("num", &DOut::num, setter(&DOut::setNum),
                      "a number for the controller's own use, such as its GPIO line (-1 at start); not shown")
        .def_property_readonly("enum", &DOut::id, "its ActuatorEnum member")
        .def_property_readonly("type_", &DOut::outputType, "its kind (DOutTypeEnum); nothing depends on it")
        .def("__repr__", &DOut::toString, "DOut(name=..., num=..., state=0|1, blocked=0|1)");

    // The nodelete holder means Python never deletes the singleton.
    py::class_<Actuator, std::unique_ptr<Actuator, py::nodelete>> actuator(
        module, "ActuatorClass", "The machine's 13 outputs and the permission to heat by hand.");

    // The outputs by their Python names, in enum order (the heater before the steam valve).
    for (size_t i = 0; i < outputNames().size(); ++i)
        actuator.def_property_readonly(
            outputNames()[i].python, [i](const Actuator& a) { return a.all_douts()[i]; },
            (std::string("the output \"") + outputNames()[i].shown + "\"").c_str(), reference);

    actuator
        .def_property_readonly("all_douts", &Actuator::all_douts,
                               "the 13 outputs in ActuatorEnum order (the heater at index 11, the steam valve at 12)",
                               reference)
        .def_property_readonly("active_douts", &Actuator::active_douts, "the outputs that are on now", reference)
        .def_property("manual_heating_enabled", &Actuator::manualHeatingEnabled,
                      setter(&Actuator::setManualHeatingEnabled),
                      "whether the operator may switch the heater: the switch \"Heizungs-Handbetrieb\" shows it, "
                      "the heater's button is enabled only while True and no run is active")
        .def("dout_from_enum", &doutFromEnum, "the output of an ActuatorEnum member; None for ToggleManualHeating",
             reference)
        .def("block_all_except_of", &Actuator::block_all_except_of,
             "clears `blocked` of the outputs in the set and sets it on every other one")
        .def("unblock_all_except_of", &Actuator::unblock_all_except_of,
             "sets `blocked` of the outputs in the set and clears it on every other one")
        .def(
            "add_blocked", [](Actuator& a, const py::iterable& items) { setBlocked(a, items, true); },
            "sets `blocked` of the outputs of these ActuatorEnum members")
        .def(
            "remove_blocked", [](Actuator& a, const py::iterable& items) { setBlocked(a, items, false); },
            "clears `blocked` of the outputs of these ActuatorEnum members")
        .def("set_dout_model", &Actuator::set_dout_model,
             "the outputs manual operation shows as buttons, in this order (none until called)");

    // Cast by reference, so the module attribute does not own the singleton.
    module.attr("Actuator") = py::cast(Actuator::instance(), reference);
}
