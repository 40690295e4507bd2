#include "py/submodules.h"

// tavrik.gpio
void initGpioPyModule(pybind11::module_& /*module*/)
{
}
