#include "py/binding.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/auto/auto.h"

namespace py = pybind11;

// tavrik.auto: the state of the automatic run, written by the controller package.
void initAutoPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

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
        .def_property("active", &Auto::active, setter(&Auto::setActive))
        .def_property("lw_saure_active", &Auto::lwSaureActive, setter(&Auto::setLwSaureActive))
        .def_property("lw_lauge_active", &Auto::lwLaugeActive, setter(&Auto::setLwLaugeActive))
        .def_property("lw_saure_too_low", &Auto::lwSaureTooLow, setter(&Auto::setLwSaureTooLow))
        .def_property("lw_lauge_too_low", &Auto::lwLaugeTooLow, setter(&Auto::setLwLaugeTooLow))
        .def_property("lw_sp_reached", &Auto::lwSpReached, setter(&Auto::setLwSpReached))
        .def_property("lw_saure_max", &Auto::lwSaureMax, setter(&Auto::setLwSaureMax))
        .def_property("lw_saure_min", &Auto::lwSaureMin, setter(&Auto::setLwSaureMin))
        .def_property("lw_saure_sp", &Auto::lwSaureSp, setter(&Auto::setLwSaureSp))
        .def_property("lw_lauge_max", &Auto::lwLaugeMax, setter(&Auto::setLwLaugeMax))
        .def_property("lw_lauge_min", &Auto::lwLaugeMin, setter(&Auto::setLwLaugeMin))
        .def_property("lw_lauge_sp", &Auto::lwLaugeSp, setter(&Auto::setLwLaugeSp))
        .def_property("intense_factor", &Auto::intenseFactor, setter(&Auto::setIntenseFactor))
        .def_property("intense_cleaning", &Auto::intenseCleaning, setter(&Auto::setIntenseCleaning))
        .def_property("progress", &Auto::progress, setter(&Auto::setProgress))
        .def_property("progress_str", &Auto::progressStr, setter(&Auto::setProgressStr))
        .def_property("progress_color", &Auto::progressColor, setter(&Auto::setProgressColor));

    module.attr("Auto") = py::cast(Auto::instance(), py::return_value_policy::reference);
}
