#include "py/submodules.h"

// tavrik.actuator
void initActuatorPyModule(pybind11::module_& /*module*/)
{
}
