#pragma once

#include <pybind11/pybind11.h>

// A Python object kept as an attribute of a submodule, so that it goes with the
// interpreter (never in a C++ static); created by `make` on first use.
template <typename Make>
pybind11::object cachedInModule(const char* moduleName, const char* name, Make make)
{
    pybind11::module_ module = pybind11::module_::import(moduleName);
    if (!pybind11::hasattr(module, name))
        module.attr(name) = make();
    return module.attr(name);
}
