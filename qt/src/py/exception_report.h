#pragma once

// The exception report: a Python exception as an ExceptionMap for the panel.
//
// ExceptionMap (QVariantMap): type, text, root (the working directory),
// withTraceback, and only with a traceback: trace, a QVariantList of
// TraceFrameMap (file, func, lineNo, lineStr, pathAbs, pathRel), outermost
// call first. The texts are raw Python texts.

#include <pybind11/pybind11.h>

#include <QVariantMap>

#include <functional>

// Where the reports go: start-up connects it to the panel before the
// interpreter starts. Without a receiver a report goes nowhere (the failure
// it reports is logged where it was caught).
void setExceptionReportReceiver(std::function<void(const QVariantMap&)> receiver);

// Builds the report and hands it to the receiver.
// error: the caught error, or null for the exception being handled right now
// (sys.exc_info() inside an except block). line/file: where the program caught
// it; file null means no position. The error itself is left as it is. Needs
// the interpreter lock; a failure while building leaves as an exception and
// posts nothing.
void handle_py_exception(pybind11::error_already_set* error, int line, const char* file);
