#include "py/error_guard.h"

#include "core/log.h"
#include "py/exception_report.h"

#include <pybind11/pybind11.h>

#include <cxxabi.h>

namespace tavrik {

namespace {

// A binding-layer failure can leave a Python error set (pybind11 sets one for
// an unregistered type before it throws cast_error). The guard has reported
// the failure, so it must not reach the next, unrelated call.
void clearLeftoverPythonError()
{
    if (Py_IsInitialized() && PyGILState_Check())
        PyErr_Clear();
}

} // namespace

void handleGuardedException(const char* file, int line, bool report)
{
    try {
        throw;
    } catch (abi::__forced_unwind&) {
        throw; // thread cancellation must go on unwinding
    } catch (pybind11::error_already_set& error) {
        // Taking the error has already cleared it in the interpreter.
        logCritical("py::error_already_set: %s %s %d", qPrintable(describedError(error)), file, line);
        if (!report)
            return;
        try {
            handle_py_exception(&error, line, file);
        } catch (const pybind11::error_already_set& failure) {
            logCritical("std::exception während handle_py_exception(): %s", qPrintable(describedError(failure)));
        } catch (const std::exception& failure) {
            logCritical("std::exception während handle_py_exception(): %s", failure.what());
        } catch (...) {
            logCritical("unknown exception während handle_py_exception: unerwarteteter Fehler");
        }
    } catch (const pybind11::type_error&) {
        throw;
    } catch (const pybind11::cast_error& error) {
        logCritical("py::cast_error: %s", error.what());
        clearLeftoverPythonError();
    } catch (const std::exception& error) {
        logCritical("Std-Error: %s", error.what());
        clearLeftoverPythonError();
    } catch (...) {
        logCritical("sonst irgendein Fehler");
        clearLeftoverPythonError();
    }
}

} // namespace tavrik
