#pragma once

// The init functions of tavrik's submodules, one per backend module; each
// fills the submodule it is given.

#include <pybind11/pybind11.h>

void initActuatorPyModule(pybind11::module_& module);
void initAutoPyModule(pybind11::module_& module);
void initGpioPyModule(pybind11::module_& module);
void initGuiPyModule(pybind11::module_& module);
void initChartPyModule(pybind11::module_& module);
void initConfigPyModule(pybind11::module_& module);
void initSensorPyModule(pybind11::module_& module);
void initShellPyModule(pybind11::module_& module);
void initSettingsPyModule(pybind11::module_& module);
void initSimulatorPyModule(pybind11::module_& module);
void initWifiPyModule(pybind11::module_& module);
