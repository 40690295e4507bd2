/*
 * Builds the Python module that exposes the Auto singleton to the controller. The two enums mirror
 * the C++ enums, and the class wraps the single C++ instance with snake_case read/write
 * properties. The class is held through std::unique_ptr with py::nodelete and binds no
 * constructor, so Python never creates or deletes an Auto. The only way in is the module attribute
 * Auto that is set last, so that assignment must stay after the class registration. The setter
 * helper wraps each C++ setter so that a Python assignment goes through the same setter QML uses.
 */
#include "py/binding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/auto/auto.h"

namespace py = pybind11;

// tavrik.auto: the state of the automatic run, written by the controller package.
void initAutoPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    // The docstrings name what the page "Automatik" shows, so Python users read each flag by its
    // effect on the screen.
    module.doc() = "The automatic run and the two conductivity tests as the page \"Automatik\" shows them.";

    // The Python member names need not match the C++ ones: ToggleAuto is exposed as "Toggle". The
    // integer values stay those of the C++ enum, so a key emitted by toPy maps to the member of
    // the same value.
    py::enum_<Auto::AutoEnum>(module, "AutoEnum",
                              "The hold buttons of the page \"Automatik\"; auto_value_from_cpp gets one.")
        .value("Toggle", Auto::ToggleAuto,
               "the start button, held a second: start the automatic run or abort the one that runs; value None")
        .value("ToggleLwTestSaure", Auto::ToggleLwTestSaure,
               "the acid box's button, held a second: start, complete or abort the acid tank's conductivity test; "
               "value None")
        .value("ToggleLwTestLauge", Auto::ToggleLwTestLauge,
               "the caustic box's button, held a second: start, complete or abort the caustic tank's test; value None");

    // progress_color takes and returns members of this enum, so Python sets the colour by name
    // rather than by a bare number.
    py::enum_<Auto::ProgressColor>(module, "ProgressColor", "The colour of the progress text (Auto.progress_color).")
        .value("Normal", Auto::ProgressNormal, "the theme's text colour")
        .value("Success", Auto::ProgressSuccess, "green")
        .value("Warning", Auto::ProgressWarning, "orange")
        .value("Error", Auto::ProgressError, "red");

    // No constructor: the one instance is the module attribute Auto.
    py::class_<Auto, std::unique_ptr<Auto, py::nodelete>>(module, "AutoClass",
                                                          "What the page \"Automatik\" shows of a run and the tests.")
        .def_property("active", &Auto::active, setter(&Auto::setActive),
                      "an automatic run is in progress: the start button reads \"abbrechen\", the switches, the "
                      "tests and the heater's manual controls are disabled")
        .def_property("lw_saure_active", &Auto::lwSaureActive, setter(&Auto::setLwSaureActive),
                      "the acid tank's test runs: its button reads \"Überprüfung abbrechen\", the start button and "
                      "the caustic test are disabled")
        .def_property("lw_lauge_active", &Auto::lwLaugeActive, setter(&Auto::setLwLaugeActive),
                      "the caustic tank's test runs (as lw_saure_active)")
        .def_property("lw_saure_too_low", &Auto::lwSaureTooLow, setter(&Auto::setLwSaureTooLow),
                      "the acid box is drawn in the warning colour (its conductivity is below its minimum)")
        .def_property("lw_lauge_too_low", &Auto::lwLaugeTooLow, setter(&Auto::setLwLaugeTooLow),
                      "the caustic box is drawn in the warning colour")
        .def_property("lw_sp_reached", &Auto::lwSpReached, setter(&Auto::setLwSpReached),
                      "the running test has held its setpoint: its button reads \"Überprüfung abschließen\"")
        .def_property("lw_saure_max", &Auto::lwSaureMax, setter(&Auto::setLwSaureMax),
                      "\"Aktueller Höchstwert\" of the acid box in mS/cm, shown with two decimals")
        .def_property("lw_saure_min", &Auto::lwSaureMin, setter(&Auto::setLwSaureMin),
                      "the acid minimum in mS/cm the box shows while a run is active (otherwise the setting's)")
        .def_property("lw_saure_sp", &Auto::lwSaureSp, setter(&Auto::setLwSaureSp),
                      "the acid setpoint in mS/cm the box shows while a run is active (otherwise the setting's)")
        .def_property("lw_lauge_max", &Auto::lwLaugeMax, setter(&Auto::setLwLaugeMax),
                      "\"Aktueller Höchstwert\" of the caustic box in mS/cm")
        .def_property("lw_lauge_min", &Auto::lwLaugeMin, setter(&Auto::setLwLaugeMin),
                      "the caustic minimum the box shows while a run is active")
        .def_property("lw_lauge_sp", &Auto::lwLaugeSp, setter(&Auto::setLwLaugeSp),
                      "the caustic setpoint the box shows while a run is active")
        .def_property("intense_factor", &Auto::intenseFactor, setter(&Auto::setIntenseFactor),
                      "the intense-cleaning factor the run uses; not shown")
        .def_property("intense_cleaning", &Auto::intenseCleaning, setter(&Auto::setIntenseCleaning),
                      "while a run is active: it is an intense cleaning (the button reads \"Intensivreinigung "
                      "abbrechen\")")
        .def_property("progress", &Auto::progress, setter(&Auto::setProgress),
                      "the progress bar, 0 to 100; below 0 the bar runs without an end")
        .def_property("progress_str", &Auto::progressStr, setter(&Auto::setProgressStr),
                      "the large text above the bar (\"0 %\" at start), plain text")
        .def_property("progress_color", &Auto::progressColor, setter(&Auto::setProgressColor),
                      "the colour of that text");

    // The reference policy hands Python the instance that Auto::instance() returns without taking
    // ownership. Together with py::nodelete, this leaves the object's lifetime on the C++ side.
    module.attr("Auto") = py::cast(Auto::instance(), py::return_value_policy::reference);
}
