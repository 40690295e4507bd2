#include "py/submodules.h"

// tavrik.settings
void initSettingsPyModule(pybind11::module_& /*module*/)
{
}
