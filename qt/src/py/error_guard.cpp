#include "py/error_guard.h"

#include "core/log.h"
#include "py/exception_report.h"

#include <pybind11/pybind11.h>

#include <cxxabi.h>

namespace tavrik {

void handleGuardedException(const char* file, int line)
{
    try {
        throw;
    } catch (abi::__forced_unwind&) {
        throw; // thread cancellation must go on unwinding
    } catch (pybind11::error_already_set& error) {
        // Taking the error has already cleared it in the interpreter.
        logCritical("py::error_already_set: %s %s %d", error.what(), file, line);
        try {
            handle_py_exception(&error, line, file);
        } catch (const std::exception& failure) {
            logCritical("std::exception während handle_py_exception(): %s", failure.what());
        } catch (...) {
            logCritical("unknown exception während handle_py_exception: unerwarteteter Fehler");
        }
    } catch (const pybind11::type_error&) {
        throw;
    } catch (const pybind11::cast_error& error) {
        logCritical("py::cast_error: %s", error.what());
    } catch (const std::exception& error) {
        logCritical("Std-Error: %s", error.what());
    } catch (...) {
        logCritical("sonst irgendein Fehler");
    }
}

} // namespace tavrik
