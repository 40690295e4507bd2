// _tavrik_test: a module that exists only in the test programs. It gives
// Python the boundary's pieces to call: the error guard, the exception report.

#include "py/error_guard.h"
#include "py/exception_report.h"

#include <pybind11/embed.h>

#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace {

int guardLine = 0;

bool guardedCall(const py::object& function)
{
    PY_ERROR_GUARD(guardLine = __LINE__; function();)
    return true; // the code after the guard ran
}

bool guardedThrow(const std::string& kind)
{
    PY_ERROR_GUARD(
        if (kind == "type") throw py::type_error("Typfehler aus C++");
        if (kind == "cast") throw py::cast_error("Besetzungsfehler");
        if (kind == "std") throw std::runtime_error("Kaputt");
        if (kind == "int") throw 7;
    )
    return true;
}

// int() of an object from C++: a failure has no Python frame, so no traceback.
bool guardedInt(const py::object& object)
{
    PY_ERROR_GUARD(py::int_ number(object); (void)number;)
    return true;
}

} // namespace

PYBIND11_EMBEDDED_MODULE(_tavrik_test, m)
{
    m.def("guarded_call", &guardedCall, "Calls the function inside PY_ERROR_GUARD; True when the code after it ran.");
    m.def("guard_line", [] { return guardLine; });
    m.def("guard_file", [] { return std::string(TAVRIK_SOURCE_FILE); });
    m.def("guarded_throw", &guardedThrow);
    m.def("guarded_int", &guardedInt);
    // The exception being handled, reported as tavrik.forward_exception does.
    m.def("report_handled", [] { handle_py_exception(nullptr, -1, nullptr); });
}
