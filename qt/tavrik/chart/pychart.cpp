/*
 * Builds the Python module tavrik.chart with pybind11. It binds the stored-chart entry and its
 * list, the request enum ChartEnum, and a LineEnum whose members come from the Qt meta-enum. It
 * also binds ChartLine and Chart with no-delete holders, so Python never destroys them. The
 * per-curve properties of Chart and the docs of LineEnum come from the TAVRIK_CHART_LINES macro
 * list. The Chart singleton and one wrapper per curve are then stored as module attributes.
 */
#include "py/binding.h"
#include "py/qlistbinding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/chart/chart.h"

#include <QMetaEnum>

#include <optional>
#include <string>

namespace py = pybind11;

namespace {

// None where the Chart has no such curve or stored chart.
template <typename T>
std::optional<T> optionalOf(T pointer)
{
    // A null pointer becomes an empty optional, which reaches Python as None.
    return pointer ? std::optional<T>(pointer) : std::nullopt;
}

// What a curve draws: `output` is the ActuatorEnum value of an output's
// curve, -1 for the others (named by `pythonName`).
std::string curveMeaning(const char* pythonName, int output)
{
    // A non-negative output names the actuator by its ActuatorEnum key.
    if (output >= 0)
        return std::string("the pulses of output ")
               + QMetaEnum::fromType<ActuatorEnums::ActuatorEnum>().valueToKey(output)
               + ": y = its level (the k-th of actuator_names) while on, 0 while off";
    // Only "p" and "lw" get their own text; any other name with output -1 gets the step text.
    const std::string name(pythonName);
    if (name == "p")
        return "pressure in bar: y against the left axis \"Druck in bar\"";
    if (name == "lw")
        return "conductivity in mS/cm: y against the left axis \"Leitwert in mS/cm\"";
    return "the step of the run: y = k stands at the k-th of step_names, drawn as a staircase";
}

std::string lineMeaning(Chart::LineEnum line)
{
// Expanded once per entry of TAVRIK_CHART_LINES: the entry whose enum value matches returns the
// Python name it is bound under.
#define TAVRIK_CHART_LINE_MEANING(property, pythonName, enumName, output)                                 \
    if (line == Chart::Line##enumName)                                                                     \
        return std::string("the curve Chart.") + #pythonName;
    TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_MEANING)
#undef TAVRIK_CHART_LINE_MEANING
    return "no curve";
}

} // namespace

// tavrik.chart: the process chart's curves and the catalogue of stored charts.
void initChartPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;
    // Returned objects stay owned by C++: Python holds references and never frees them.
    constexpr auto reference = py::return_value_policy::reference;

    // Module docs and the docstrings below are what Python's help shows.
    module.doc() = "The process chart: its 15 curves, its title and flags, and the catalogue of stored charts.";

    // The class handle is kept so its constructors and properties can be added after the enums.
    auto metaData = bindQListElement<ChartMetaData>(module, "ChartMetaData",
                                                    "One stored chart as the chart browser lists it.");
    bindQList<ChartMetaData>(module, "ChartMetaDataList", "The stored charts (Chart.meta_data_list).");

    // Each value's doc names the page action that sends it and what its accompanying value holds.
    py::enum_<Chart::ChartEnum>(module, "ChartEnum", "The chart pages' requests; chart_action_from_cpp gets one.")
        .value("Invalid", Chart::ChartInvalid, "never sent")
        .value("Save", Chart::ChartSave, "the save dialog was accepted: save the chart on screen; value the name (str)")
        .value("Load", Chart::ChartLoad, "\"laden\" in the browser: show that stored chart; value its name (str)")
        .value("Delete", Chart::ChartDelete, "\"löschen\" in the browser, confirmed; value the name (str)")
        .value("Rename", Chart::ChartRename,
               "\"umbenennen\" in the browser, accepted; value [old name, new name] (a list of two str)")
        .value("Hand", Chart::ChartHand,
               "the record button: start or stop recording manual operation; value None");

    // Members are not listed by hand but taken from the meta-enum, so they follow Chart::LineEnum.
    py::enum_<Chart::LineEnum> lineEnum(module, "LineEnum", "The 15 curves by number (Chart.line_from_line_enum).");
    const QMetaEnum lines = QMetaEnum::fromType<Chart::LineEnum>();
    // Skipping the length of "Line" drops that prefix from each key, so LineInvalid is registered
    // as Invalid.
    for (int i = 0; i < lines.keyCount(); ++i)
        lineEnum.value(lines.key(i) + qstrlen("Line"), Chart::LineEnum(lines.value(i)),
                       lineMeaning(Chart::LineEnum(lines.value(i))).c_str());

    // The five-argument constructor takes the name first, under the keyword filename.
    metaData.def(py::init<>(), "an entry with empty texts and duration 0")
        .def(py::init<const QString&, const QString&, const QString&, const QString&, int>(),
             "an entry with these values (the first is its name)", py::arg("filename"), py::arg("result"),
             py::arg("status"), py::arg("datetime_str"), py::arg("duration"))
        .def_property("name", &ChartMetaData::name, setter(&ChartMetaData::setName),
                      "the name the browser shows; Load, Delete and Rename carry it")
        .def_property("result", &ChartMetaData::result, setter(&ChartMetaData::setResult),
                      "\"success\", \"warning\" or \"error\" colours its header green, orange or red; "
                      "anything else light blue")
        .def_property("status", &ChartMetaData::status, setter(&ChartMetaData::setStatus),
                      "the text after its name in the header")
        .def_property("datetime_str", &ChartMetaData::dateTimeStr, setter(&ChartMetaData::setDateTimeStr),
                      "\"Datum/Zeit\", as the controller writes it")
        .def_property("duration", &ChartMetaData::duration, setter(&ChartMetaData::setDuration),
                      "\"Prozessdauer\" in seconds, shown in minutes and seconds");

    // No constructor: Python only ever sees the curves the Chart owns.
    py::class_<ChartLine, std::unique_ptr<ChartLine, py::nodelete>>(module, "ChartLineClass",
                                                                    "One curve of the chart (x: seconds).")
        .def_property("data", &ChartLine::data, setter(&ChartLine::setData),
                      "all its points as (x, y) tuples, a new list; assigning one redraws the curve whole")
        .def_property("name", &ChartLine::name, setter(&ChartLine::setName),
                      "a name for the controller's own use; only the log shows it")
        .def("add_point", &ChartLine::addPoint, "appends one point (x, y); the page draws it at once")
        .def("clear", &ChartLine::clear, "removes every point");

    // Per-curve read-only properties are added through the macro before the other members.
    py::class_<Chart, std::unique_ptr<Chart, py::nodelete>> chart(module, "ChartClass",
                                                                  "The chart on screen and the stored charts.");
// Each property returns the curve by reference, with a doc from curveMeaning built from the same
// macro entry.
#define TAVRIK_CHART_LINE_GETTER(property, pythonName, enumName, output)                               \
    chart.def_property_readonly(#pythonName, &Chart::property, curveMeaning(#pythonName, output).c_str(), reference);
    TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_GETTER)
#undef TAVRIK_CHART_LINE_GETTER
    chart
        .def_property("active", &Chart::active, setter(&Chart::setActive),
                      "a recording runs: the record button reads \"Aufzeichnung beenden\", the browser is disabled")
        .def_property("savable", &Chart::savable, setter(&Chart::setSavable), "\"Speichern\" is enabled")
        .def_property("current_name", &Chart::currentName, setter(&Chart::setCurrentName),
                      "the chart's title and the name the save dialog offers (\"Kein Chart geladen\" at start)")
        .def_property("assigned_names", &Chart::assignedNames, setter(&Chart::setAssignedNames),
                      "names already taken: the save dialog refuses them ignoring letter case, the rename dialog "
                      "as written")
        .def_property("meta_data_list", py::cpp_function(&Chart::metaDataListRef, reference),
                      setter(&Chart::setMetaDataList),
                      "the stored charts the browser lists: edits in place show after emit_meta_data_list_changed(), "
                      "an assigned list at once")
        .def_property("step_names", &Chart::stepNames, setter(&Chart::setStepNames),
                      "the step axis' labels: the k-th stands at y = k")
        .def_property("actuator_names", &Chart::actuatorNames, setter(&Chart::setActuatorNames),
                      "the actuator axis' labels: the k-th stands at y = k")
        .def(
            "find_meta_data_by_name",
            [](const Chart& c, const QString& name) { return optionalOf(c.findMetaDataByName(name)); },
            "the stored chart of that exact name (the element itself: changes to it are kept), or None", reference)
        .def(
            "line_from_actuator_enum",
            [](const Chart& c, ActuatorEnums::ActuatorEnum output) { return optionalOf(c.lineFromActuatorEnum(output)); },
            "the curve of an output; None for Heat1 and ToggleManualHeating", reference)
        .def(
            "line_from_line_enum",
            [](const Chart& c, Chart::LineEnum line) { return optionalOf(c.lineFromLineEnum(line)); },
            "the curve of a LineEnum member; None for Invalid", reference)
        .def("clear", &Chart::clear, "removes every point of the 15 curves")
        .def("emit_meta_data_list_changed", &Chart::emitMetaDataListChanged,
             "the browser shows meta_data_list again, after edits in place")
        .def("sort_and_emit_meta_data_list_changed", &Chart::sortAndEmitMetaDataListChanged,
             "sorts meta_data_list by name (letter case ignored), then shows it again");

    // The singleton is exposed by reference, so Python's Chart is the object the pages use.
    module.attr("Chart") = py::cast(Chart::instance(), reference);
    // One wrapper per curve for the interpreter's life: every access returns it.
    py::list curves;
    // Follows the order of Chart::lines(); the tuple is kept as a module attribute.
    for (ChartLine* line : Chart::instance()->lines())
        curves.append(py::cast(line, reference));
    module.attr("_curves") = py::tuple(curves);
}
