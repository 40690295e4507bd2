#include "py/submodules.h"
void initGuiPyModule(pybind11::module_&) {}
