#include "py/submodules.h"

// tavrik.auto
void initAutoPyModule(pybind11::module_& /*module*/)
{
}
