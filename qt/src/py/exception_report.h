#pragma once

// The exception report: a Python exception as an ExceptionMap for the panel.
//
// ExceptionMap (QVariantMap): type, text, root (the working directory),
// withTraceback, and only with a traceback: trace, a QVariantList of
// TraceFrameMap (file, func, lineNo, lineStr, pathAbs, pathRel), outermost
// call first, and traceCut, true where outer frames were left out. The texts
// are Python's, each bounded as a plain text the panel shows
// (tavrik::cutText); the trace holds the innermost tracebackFrameLimit
// frames: a deep recursion has thousands, each laid out in the dialog.

#include <pybind11/pybind11.h>

#include <QVariantMap>

#include <functional>

inline constexpr qsizetype tracebackFrameLimit = 100;

// Where the reports go: start-up connects it to the panel before the
// interpreter starts. Without a receiver a report goes nowhere (the failure
// it reports is logged where it was caught).
void setExceptionReportReceiver(std::function<void(const QVariantMap&)> receiver);

// What a log line says of a Python error: the binding library's description
// ("Type: text", then "At:" and a line per frame from the one that raised
// through its callers), bounded as a report is: each text cut as a plain
// text, at most tracebackFrameLimit frames and a line "…" where more were
// left out. The library's own holds every name whole, also of a hundred
// frames. Needs the interpreter lock.
QString describedError(const pybind11::error_already_set& error);

// Builds the report and hands it to the receiver.
// error: the caught error, or null for the exception being handled right now
// (sys.exc_info() inside an except block). line/file: where the program caught
// it; file null means no position. The error itself is left as it is. Needs
// the interpreter lock; a failure while building leaves as an exception and
// posts nothing.
void handle_py_exception(pybind11::error_already_set* error, int line, const char* file);
