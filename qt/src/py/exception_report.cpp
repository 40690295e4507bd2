#include "py/exception_report.h"

#include "core/log.h"
#include "py/text_conversion.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantList>
#include <QVariantMap>

#include <utility>

namespace py = pybind11;

namespace {

std::function<void(const QVariantMap&)> reportReceiver;

// str() of an object as Qt text; a text that cannot be encoded becomes the
// conversion error text, and its encoding error is dropped with it.
QString textOf(py::handle object)
{
    const py::str text(py::reinterpret_borrow<py::object>(object));
    const QString result = castPy2Qt<QString>(text);
    if (PyErr_Occurred())
        PyErr_Clear();
    return result;
}

QVariantMap frameMap(py::handle summary, const QDir& workingDirectory)
{
    const QString fileName = textOf(summary.attr("filename"));
    const QString pathAbs = QDir(fileName).absolutePath();
    const QString pathRel = workingDirectory.relativeFilePath(pathAbs);
    return {
        {QStringLiteral("lineNo"), py::int_(summary.attr("lineno")).cast<int>()},
        {QStringLiteral("lineStr"), textOf(summary.attr("line"))},
        {QStringLiteral("func"), textOf(summary.attr("name"))},
        {QStringLiteral("pathAbs"), pathAbs},
        {QStringLiteral("pathRel"), pathRel},
        {QStringLiteral("file"), pathRel.split(QLatin1Char('/')).last()},
    };
}

QVariantList traceFrames(py::handle traceback, const QDir& workingDirectory)
{
    QVariantList frames;
    const py::object summaries = py::module_::import("traceback").attr("extract_tb")(traceback);
    for (const py::handle summary : summaries)
        frames.append(frameMap(summary, workingDirectory));
    return frames;
}

QString messageOf(py::handle value, int line, const char* file)
{
    py::object args = value.attr("args");
    if (!py::isinstance<py::tuple>(args))
        args = py::tuple(args);
    QString text;
    try {
        text = textOf(py::reinterpret_borrow<py::tuple>(args)[0]);
    } catch (const std::exception& failure) {
        logWarning("Konnte den Fehlertext nicht aus args[0] bekommen: %s", failure.what());
        text = textOf(value);
    }
    if (file)
        text += QStringLiteral("\nZeile %1 in %2").arg(line).arg(QFileInfo(QString::fromUtf8(file)).fileName());
    return text;
}

} // namespace

void setExceptionReportReceiver(std::function<void(const QVariantMap&)> receiver)
{
    reportReceiver = std::move(receiver);
}

void handle_py_exception(py::error_already_set* error, int line, const char* file)
{
    py::object type;
    py::object value;
    py::object traceback;
    if (error) {
        type = error->type();
        value = error->value();
        traceback = error->trace();
    } else {
        PyObject* handledType = nullptr;
        PyObject* handledValue = nullptr;
        PyObject* handledTraceback = nullptr;
        PyErr_GetExcInfo(&handledType, &handledValue, &handledTraceback);
        type = py::reinterpret_steal<py::object>(handledType);
        value = py::reinterpret_steal<py::object>(handledValue);
        traceback = py::reinterpret_steal<py::object>(handledTraceback);
        const auto missing = [](const py::object& object) { return !object || object.is_none(); };
        if (missing(type) || missing(value) || missing(traceback)) {
            logWarning("handle_py_exception() wurde gerufen, obwohl keine Exception geworfen wurde");
            return;
        }
    }

    const QDir workingDirectory(QDir::currentPath());
    QVariantMap report;
    report.insert(QStringLiteral("root"), workingDirectory.absolutePath());
    const bool withTraceback = traceback && !traceback.is_none();
    report.insert(QStringLiteral("withTraceback"), withTraceback);
    if (withTraceback)
        report.insert(QStringLiteral("trace"), traceFrames(traceback, workingDirectory));
    report.insert(QStringLiteral("type"), textOf(type.attr("__name__")));
    report.insert(QStringLiteral("text"), messageOf(value, line, file));
    if (reportReceiver)
        reportReceiver(report);
}
