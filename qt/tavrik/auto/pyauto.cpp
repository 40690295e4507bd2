#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/auto/auto.h"

namespace py = pybind11;

// tavrik.auto: the state of the automatic run, written by the controller package.
void initAutoPyModule(py::module_& module)
{
    py::enum_<Auto::AutoEnum>(module, "AutoEnum")
        .value("Toggle", Auto::ToggleAuto)
        .value("ToggleLwTestSaure", Auto::ToggleLwTestSaure)
        .value("ToggleLwTestLauge", Auto::ToggleLwTestLauge);

    py::enum_<Auto::ProgressColor>(module, "ProgressColor")
        .value("Normal", Auto::ProgressNormal)
        .value("Success", Auto::ProgressSuccess)
        .value("Warning", Auto::ProgressWarning)
        .value("Error", Auto::ProgressError);

    // No constructor: the one instance is the module attribute Auto.
    py::class_<Auto, std::unique_ptr<Auto, py::nodelete>>(module, "AutoClass")
        .def_property("active", &Auto::active, &Auto::setActive)
        .def_property("lw_saure_active", &Auto::lwSaureActive, &Auto::setLwSaureActive)
        .def_property("lw_lauge_active", &Auto::lwLaugeActive, &Auto::setLwLaugeActive)
        .def_property("lw_saure_too_low", &Auto::lwSaureTooLow, &Auto::setLwSaureTooLow)
        .def_property("lw_lauge_too_low", &Auto::lwLaugeTooLow, &Auto::setLwLaugeTooLow)
        .def_property("lw_sp_reached", &Auto::lwSpReached, &Auto::setLwSpReached)
        .def_property("lw_saure_max", &Auto::lwSaureMax, &Auto::setLwSaureMax)
        .def_property("lw_saure_min", &Auto::lwSaureMin, &Auto::setLwSaureMin)
        .def_property("lw_saure_sp", &Auto::lwSaureSp, &Auto::setLwSaureSp)
        .def_property("lw_lauge_max", &Auto::lwLaugeMax, &Auto::setLwLaugeMax)
        .def_property("lw_lauge_min", &Auto::lwLaugeMin, &Auto::setLwLaugeMin)
        .def_property("lw_lauge_sp", &Auto::lwLaugeSp, &Auto::setLwLaugeSp)
        .def_property("intense_factor", &Auto::intenseFactor, &Auto::setIntenseFactor)
        .def_property("intense_cleaning", &Auto::intenseCleaning, &Auto::setIntenseCleaning)
        .def_property("progress", &Auto::progress, &Auto::setProgress)
        .def_property("progress_str", &Auto::progressStr, &Auto::setProgressStr)
        .def_property("progress_color", &Auto::progressColor, &Auto::setProgressColor);

    module.attr("Auto") = py::cast(Auto::instance(), py::return_value_policy::reference);
}
