#include "py/submodules.h"

// tavrik.sensor
void initSensorPyModule(pybind11::module_& /*module*/)
{
}
