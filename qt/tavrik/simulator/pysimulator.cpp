#include "py/submodules.h"

// tavrik.simulator
void initSimulatorPyModule(pybind11::module_& /*module*/)
{
}
