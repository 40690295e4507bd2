#include "py/exception_report.h"

#include "core/log.h"
#include "core/textcut.h"
#include "py/text_conversion.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantList>
#include <QVariantMap>

#include <climits>
#include <utility>

namespace py = pybind11;

namespace {

std::function<void(const QVariantMap&)> reportReceiver;

// str() of an object as Qt text; a text that cannot be encoded becomes the
// conversion error text, and its encoding error is dropped with it.
QString fullTextOf(py::handle object)
{
    const py::str text(py::reinterpret_borrow<py::object>(object));
    const QString result = castPy2Qt<QString>(text);
    if (PyErr_Occurred())
        PyErr_Clear();
    return result;
}

// str() of an object as a plain text the panel shows (tavrik::cutText), taken
// by `convert`. Of a longer text only the beginning that can show is
// converted: a name of millions of characters, in each of a hundred frames,
// cost seconds. Where that beginning loses stacked marks and so falls short,
// it still ends with "…".
template <typename Convert>
QString boundedText(py::handle object, Convert convert)
{
    const py::str text(py::reinterpret_borrow<py::object>(object));
    if (PyUnicode_GetLength(text.ptr()) <= tavrik::plainTextLimit)
        return tavrik::cutText(convert(text));
    const auto start =
        py::reinterpret_steal<py::str>(PyUnicode_Substring(text.ptr(), 0, tavrik::plainTextLimit + 1));
    if (!start)
        throw py::error_already_set();
    const QString converted = convert(start);
    QString unstacked;
    const QStringView kept = tavrik::StackedMarks().kept(converted, unstacked, tavrik::plainTextLimit + 1);
    if (kept.size() > tavrik::plainTextLimit)
        return tavrik::cutText(converted);
    return kept.toString() + QChar(0x2026);
}

QString textOf(py::handle object) { return boundedText(object, fullTextOf); }

QVariantMap frameMap(py::handle summary, const QDir& workingDirectory)
{
    const py::object fullFileName = summary.attr("filename");
    const QString fileName = textOf(fullFileName);
    const QString pathAbs = tavrik::cutText(QDir(fileName).absolutePath());
    const QString pathRel = tavrik::cutText(workingDirectory.relativeFilePath(pathAbs));
    // No file has a name longer than a path can be. Looking for its line
    // would try the name in every folder of sys.path: a name of millions of
    // characters took a second a frame.
    const bool namesNoFile = py::len(py::str(fullFileName)) > PATH_MAX;
    return {
        {QStringLiteral("lineNo"), py::int_(summary.attr("lineno")).cast<int>()},
        {QStringLiteral("lineStr"), namesNoFile ? QString() : textOf(summary.attr("line"))},
        {QStringLiteral("func"), textOf(summary.attr("name"))},
        {QStringLiteral("pathAbs"), pathAbs},
        {QStringLiteral("pathRel"), pathRel},
        {QStringLiteral("file"), pathRel.split(QLatin1Char('/')).last()},
    };
}

// The innermost tracebackFrameLimit frames; `cut` tells whether there were more.
QVariantList traceFrames(py::handle traceback, const QDir& workingDirectory, bool* cut)
{
    qsizetype depth = 0;
    for (py::object entry = py::reinterpret_borrow<py::object>(traceback); !entry.is_none();
         entry = entry.attr("tb_next"))
        ++depth;
    *cut = depth > tracebackFrameLimit;
    py::object innermost = py::reinterpret_borrow<py::object>(traceback);
    for (qsizetype skipped = 0; skipped < depth - tracebackFrameLimit; ++skipped)
        innermost = innermost.attr("tb_next");
    QVariantList frames;
    // What traceback.extract_tb gives, but each frame's line is looked up
    // only when it is read, in frameMap.
    const py::module_ tracebackModule = py::module_::import("traceback");
    const py::object summaries = tracebackModule.attr("StackSummary").attr("extract")(
        tracebackModule.attr("walk_tb")(innermost), py::arg("lookup_lines") = false);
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
        text = fullTextOf(py::reinterpret_borrow<py::tuple>(args)[0]);
    } catch (const py::error_already_set& failure) {
        logWarning("Konnte den Fehlertext nicht aus args[0] bekommen: %s", qPrintable(describedError(failure)));
        text = fullTextOf(value);
    } catch (const std::exception& failure) {
        logWarning("Konnte den Fehlertext nicht aus args[0] bekommen: %s", failure.what());
        text = fullTextOf(value);
    }
    if (file)
        text += QStringLiteral("\nZeile %1 in %2").arg(line).arg(QFileInfo(QString::fromUtf8(file)).fileName());
    return tavrik::cutText(text);
}

} // namespace

QString describedError(const py::error_already_set& error)
{
    const auto* type = reinterpret_cast<PyTypeObject*>(error.type().ptr());
    // A name takes at most four bytes a character.
    QString text = tavrik::cutText(
        QString::fromUtf8(type->tp_name, qstrnlen(type->tp_name, 4 * (tavrik::plainTextLimit + 1))));
    const auto value = py::reinterpret_steal<py::object>(PyObject_Str(error.value().ptr()));
    QString message;
    if (value) {
        message = boundedText(value, escapedTextOf);
    } else {
        PyErr_Clear();
        message = QStringLiteral("<MESSAGE UNAVAILABLE DUE TO ANOTHER EXCEPTION>");
    }
    text += QStringLiteral(": ") + (message.isEmpty() ? QStringLiteral("<EMPTY MESSAGE>") : message);
    if (!error.trace())
        return text;
    auto* traceback = reinterpret_cast<PyTracebackObject*>(error.trace().ptr());
    while (traceback->tb_next)
        traceback = traceback->tb_next;
    text += QStringLiteral("\n\nAt:\n");
    // From the frame that raised outwards, through its callers.
    auto frame = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(traceback->tb_frame));
    for (qsizetype shown = 0; frame; ++shown) {
        if (shown == tracebackFrameLimit) {
            text += QStringLiteral("  \u2026\n");
            break;
        }
        auto* current = reinterpret_cast<PyFrameObject*>(frame.ptr());
        const auto code = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(PyFrame_GetCode(current)));
        const auto* codeObject = reinterpret_cast<PyCodeObject*>(code.ptr());
        text += QStringLiteral("  %1(%2): %3\n")
                    .arg(boundedText(codeObject->co_filename, escapedTextOf))
                    .arg(PyFrame_GetLineNumber(current))
                    .arg(boundedText(codeObject->co_name, escapedTextOf));
        frame = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(PyFrame_GetBack(current)));
    }
    return text;
}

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
    if (withTraceback) {
        bool cut = false;
        report.insert(QStringLiteral("trace"), traceFrames(traceback, workingDirectory, &cut));
        report.insert(QStringLiteral("traceCut"), cut);
    }
    report.insert(QStringLiteral("type"), textOf(type.attr("__name__")));
    report.insert(QStringLiteral("text"), messageOf(value, line, file));
    if (reportReceiver)
        reportReceiver(report);
}
