// The two modules that exist only inside the embedded interpreter.

#include "core/log.h"
#include "py/exception_report.h"
#include "py/submodules.h"
#include "py/text_conversion.h"

#include <pybind11/embed.h>

#include <QMessageLogger>
#include <QStringDecoder>

namespace py = pybind11;

namespace {

// What Python writes to a standard stream: a str, escaped where UTF-8 cannot
// carry it, or (as the binding always took) bytes read as UTF-8.
struct WrittenText
{
    QString text;
};

} // namespace

namespace pybind11::detail {

template <>
struct type_caster<WrittenText>
{
    PYBIND11_TYPE_CASTER(WrittenText, const_name("str"));

    bool load(handle source, bool)
    {
        if (PyUnicode_Check(source.ptr())) {
            value.text = escapedTextOf(source);
            return true;
        }
        if (PyBytes_Check(source.ptr())) {
            // A leading U+FEFF is text here, not a byte order mark.
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            const QByteArrayView bytes(PyBytes_AS_STRING(source.ptr()), PyBytes_GET_SIZE(source.ptr()));
            value.text = decoder.decode(bytes);
            return true;
        }
        return false;
    }
};

} // namespace pybind11::detail

namespace {

// The category the message handler marks with "[Py]".
constexpr char pythonLogCategory[] = "py";

struct Logger
{
};

void logFromPython(QtMsgType type, const py::str& message)
{
    const char* text = castPy2Qt<const char*>(message);
    // A text that cannot be encoded is logged as the conversion error; Python sees nothing.
    PyErr_Clear();
    const QMessageLogger logger(nullptr, 0, nullptr, pythonLogCategory);
    switch (type) {
    case QtDebugMsg: logger.debug("%s", text); break;
    case QtInfoMsg: logger.info("%s", text); break;
    case QtWarningMsg: logger.warning("%s", text); break;
    case QtCriticalMsg: logger.critical("%s", text); break;
    case QtFatalMsg: logger.fatal("%s", text);
    }
}

void forwardException()
{
    try {
        handle_py_exception(nullptr, -1, nullptr);
    } catch (const py::error_already_set& error) {
        logWarning("\nforward_exception failed with: %s\n\n", qPrintable(describedError(error)));
    } catch (const std::exception& error) {
        logWarning("\nforward_exception failed with: %s\n\n", error.what());
    } catch (...) {
        logWarning("\nforward_exception failed with unknown exception!!!\n\n");
    }
}

} // namespace

// The standard error is also the log's stream: what Python writes there (and
// to its standard output, which may be joined with it) can never pass for a
// log entry or carry a raw control character.
PYBIND11_EMBEDDED_MODULE(_std_redirects, module)
{
    module.doc() = "Where sys.stdout and sys.stderr write: the program's own standard output and error.";
    module.def(
        "stdout_redirect", [](const WrittenText& written) { writePythonText(StandardStream::Output, written.text); },
        "writes the text to the program's standard output (what print and sys.stdout.write call)");
    module.def(
        "stderr_redirect", [](const WrittenText& written) { writePythonText(StandardStream::Error, written.text); },
        "writes the text to the program's standard error (what sys.stderr.write calls)");
}

PYBIND11_EMBEDDED_MODULE(tavrik, module)
{
    module.doc() = "The panel as the controller package sees it: the log, exception reports and one submodule per "
                   "part of the panel.";
    module.def("forward_exception", &forwardException,
               "inside an except block: shows the exception being handled as an exception report and logs it");

    py::class_<Logger> logger(module, "Logger", "The program's log on standard error; each entry is marked [Py].");
    const auto bindLevel = [&logger](const char* name, QtMsgType type, const char* meaning) {
        logger.def_static(
            name, [type](const py::str& msg, bool) { logFromPython(type, msg); }, meaning, py::arg("msg"),
            py::arg("w_trace") = false);
    };
    bindLevel("debug", QtDebugMsg, "logs msg at debug level (w_trace changes nothing)");
    bindLevel("info", QtInfoMsg, "logs msg at info level");
    bindLevel("warning", QtWarningMsg, "logs msg at warning level");
    bindLevel("critical", QtCriticalMsg, "logs msg at critical level");
    bindLevel("fatal", QtFatalMsg, "logs msg at fatal level and ends the program at once with exit code 1");

    using InitFunction = void (*)(py::module_&);
#define TAVRIK_PY_SUBMODULE_ROW(name, init) {#name, init},
    const std::pair<const char*, InitFunction> submodules[] = {TAVRIK_PY_SUBMODULES(TAVRIK_PY_SUBMODULE_ROW)};
#undef TAVRIK_PY_SUBMODULE_ROW
    for (const auto& [name, init] : submodules) {
        py::module_ submodule = module.def_submodule(name);
        init(submodule);
    }
}
