#include "py/submodules.h"

// tavrik.config
void initConfigPyModule(pybind11::module_& /*module*/)
{
}
