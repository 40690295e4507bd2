#include "py/binding.h"
#include "py/qlistbinding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/chart/chart.h"

#include <QMetaEnum>

#include <optional>

namespace py = pybind11;

namespace {

// None where the Chart has no such curve or stored chart.
template <typename T>
std::optional<T> optionalOf(T pointer)
{
    return pointer ? std::optional<T>(pointer) : std::nullopt;
}

} // namespace

// tavrik.chart: the process chart's curves and the catalogue of stored charts.
void initChartPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;
    constexpr auto reference = py::return_value_policy::reference;

    auto metaData = bindQListElement<ChartMetaData>(module, "ChartMetaData");
    bindQList<ChartMetaData>(module, "ChartMetaDataList");

    py::enum_<Chart::ChartEnum>(module, "ChartEnum")
        .value("Invalid", Chart::ChartInvalid)
        .value("Save", Chart::ChartSave)
        .value("Load", Chart::ChartLoad)
        .value("Delete", Chart::ChartDelete)
        .value("Rename", Chart::ChartRename)
        .value("Hand", Chart::ChartHand);

    py::enum_<Chart::LineEnum> lineEnum(module, "LineEnum");
    const QMetaEnum lines = QMetaEnum::fromType<Chart::LineEnum>();
    for (int i = 0; i < lines.keyCount(); ++i)
        lineEnum.value(lines.key(i) + qstrlen("Line"), Chart::LineEnum(lines.value(i)));

    metaData.def(py::init<>())
        .def(py::init<const QString&, const QString&, const QString&, const QString&, int>(), py::arg("filename"),
             py::arg("result"), py::arg("status"), py::arg("datetime_str"), py::arg("duration"))
        .def_property("name", &ChartMetaData::name, setter(&ChartMetaData::setName))
        .def_property("result", &ChartMetaData::result, setter(&ChartMetaData::setResult))
        .def_property("status", &ChartMetaData::status, setter(&ChartMetaData::setStatus))
        .def_property("datetime_str", &ChartMetaData::dateTimeStr, setter(&ChartMetaData::setDateTimeStr))
        .def_property("duration", &ChartMetaData::duration, setter(&ChartMetaData::setDuration));

    // No constructor: Python only ever sees the curves the Chart owns.
    py::class_<ChartLine, std::unique_ptr<ChartLine, py::nodelete>>(module, "ChartLineClass")
        .def_property("data", &ChartLine::data, setter(&ChartLine::setData))
        .def_property("name", &ChartLine::name, setter(&ChartLine::setName))
        .def("add_point", &ChartLine::addPoint)
        .def("clear", &ChartLine::clear);

    py::class_<Chart, std::unique_ptr<Chart, py::nodelete>> chart(module, "ChartClass");
#define TAVRIK_CHART_LINE_GETTER(property, pythonName, enumName, output)                               \
    chart.def_property_readonly(#pythonName, &Chart::property, reference);
    TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_GETTER)
#undef TAVRIK_CHART_LINE_GETTER
    chart.def_property("active", &Chart::active, setter(&Chart::setActive))
        .def_property("savable", &Chart::savable, setter(&Chart::setSavable))
        .def_property("current_name", &Chart::currentName, setter(&Chart::setCurrentName))
        .def_property("assigned_names", &Chart::assignedNames, setter(&Chart::setAssignedNames))
        .def_property("meta_data_list", py::cpp_function(&Chart::metaDataListRef, reference),
                      setter(&Chart::setMetaDataList))
        .def_property("step_names", &Chart::stepNames, setter(&Chart::setStepNames))
        .def_property("actuator_names", &Chart::actuatorNames, setter(&Chart::setActuatorNames))
        .def(
            "find_meta_data_by_name",
            [](const Chart& c, const QString& name) { return optionalOf(c.findMetaDataByName(name)); }, reference)
        .def(
            "line_from_actuator_enum",
            [](const Chart& c, ActuatorEnums::ActuatorEnum output) { return optionalOf(c.lineFromActuatorEnum(output)); },
            reference)
        .def(
            "line_from_line_enum",
            [](const Chart& c, Chart::LineEnum line) { return optionalOf(c.lineFromLineEnum(line)); }, reference)
        .def("clear", &Chart::clear)
        .def("emit_meta_data_list_changed", &Chart::emitMetaDataListChanged)
        .def("sort_and_emit_meta_data_list_changed", &Chart::sortAndEmitMetaDataListChanged);

    module.attr("Chart") = py::cast(Chart::instance(), reference);
    // One wrapper per curve for the interpreter's life: every access returns it.
    py::list curves;
    for (ChartLine* line : Chart::instance()->lines())
        curves.append(py::cast(line, reference));
    module.attr("_curves") = py::tuple(curves);
}
