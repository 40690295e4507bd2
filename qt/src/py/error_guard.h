#pragma once

// PY_ERROR_GUARD(statements): the one catch ladder around code that involves
// Python. Runs the statements; on failure, in this order:
//   pybind11::error_already_set  critical "py::error_already_set: <what> <file> <line>",
//                                then an exception report (handle_py_exception)
//   pybind11::type_error         rethrown: from a bound call Python gets TypeError
//   pybind11::cast_error         critical "py::cast_error: <what>"
//   std::exception               critical "Std-Error: <what>"
//   anything else                critical "sonst irgendein Fehler"
// and goes on after the guard. <file> is the guard's file relative to the
// project without extension ("./qt/src/py/types"), <line> the line on which
// PY_ERROR_GUARD is written: begin the guarded statement on that line.
//
//     PY_ERROR_GUARD(value = castPy2Qt<QString>(pybind11::str(source));)
//
// PY_ERROR_GUARD_REPORTING(report, statements) is the same guard; while
// `report` is false a Python error is logged only, without an exception report.

#include <cstddef>

#ifndef TAVRIK_SOURCE_ROOT
#define TAVRIK_SOURCE_ROOT ""
#endif

namespace tavrik {

template <std::size_t N>
struct SourcePath
{
    char text[N + 2] = {};
    constexpr const char* data() const { return text; }
};

// "<root>/qt/src/py/types.h" -> "./qt/src/py/types"; a file outside the root
// keeps its path and loses only its extension.
template <std::size_t N>
constexpr SourcePath<N> projectRelativePath(const char (&file)[N], const char* root)
{
    SourcePath<N> result;
    std::size_t rootLength = 0;
    while (root[rootLength] != '\0')
        ++rootLength;
    std::size_t begin = 0;
    std::size_t out = 0;
    bool inRoot = rootLength > 0 && rootLength < N - 1 && file[rootLength] == '/';
    for (std::size_t i = 0; inRoot && i < rootLength; ++i)
        inRoot = file[i] == root[i];
    if (inRoot) {
        begin = rootLength + 1;
        result.text[out++] = '.';
        result.text[out++] = '/';
    }
    std::size_t end = N - 1;
    for (std::size_t i = begin; i < N - 1; ++i) {
        if (file[i] == '/')
            end = N - 1;
        else if (file[i] == '.' && i > begin && file[i - 1] != '/')
            end = i;
    }
    for (std::size_t i = begin; i < end; ++i)
        result.text[out++] = file[i];
    return result;
}

// The catch ladder; call it only inside a catch handler. Rethrows the binding
// library's type error. `report` false: a Python error gets no exception report.
void handleGuardedException(const char* file, int line, bool report = true);

} // namespace tavrik

// The calling file relative to the project, fixed at compile time.
#define TAVRIK_SOURCE_FILE                                                                             \
    ([]() -> const char* {                                                                             \
        static constexpr auto path = ::tavrik::projectRelativePath(__FILE__, TAVRIK_SOURCE_ROOT);      \
        return path.data();                                                                            \
    }())

#define PY_ERROR_GUARD_REPORTING(report, ...)                                                          \
    try {                                                                                              \
        __VA_ARGS__                                                                                    \
    } catch (...) {                                                                                    \
        ::tavrik::handleGuardedException(TAVRIK_SOURCE_FILE, __LINE__, (report));                      \
    }

#define PY_ERROR_GUARD(...) PY_ERROR_GUARD_REPORTING(true, __VA_ARGS__)
