// _tavrik_test: a module that exists only in the test programs. It gives
// Python the boundary's pieces to call: the error guard, the exception report,
// the converters and the casters.

#include "py/converter.h"
#include "py/error_guard.h"
#include "py/exception_report.h"
#include "py/types.h"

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

// A QVariant as text that tells the types apart: "int:1", "bool:true",
// "[int:1, invalid]", "{a: str:x}".
QString describe(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: return QStringLiteral("invalid");
    case QMetaType::Nullptr: return QStringLiteral("nullptr");
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("bool:true") : QStringLiteral("bool:false");
    case QMetaType::Int: return QStringLiteral("int:") + QString::number(value.toInt());
    case QMetaType::Double: return QStringLiteral("double:") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString: return QStringLiteral("str:") + value.toString();
    case QMetaType::QByteArray: return QStringLiteral("bytes:") + QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant& item : value.toList())
            items << describe(item);
        return QStringLiteral("[%1]").arg(items.join(QStringLiteral(", ")));
    }
    case QMetaType::QVariantMap: {
        QStringList items;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            items << it.key() + QStringLiteral(": ") + describe(it.value());
        return QStringLiteral("{%1}").arg(items.join(QStringLiteral(", ")));
    }
    default: return QStringLiteral("other:") + QString::fromLatin1(value.typeName());
    }
}

// Throws what a conversion left pending, as a caster's caller would see it.
QString describeChecked(const QVariant& value)
{
    if (PyErr_Occurred())
        throw py::error_already_set();
    return describe(value);
}

int boundCalls = 0; // calls that got past the casters

template <typename T>
T echo(const T& value)
{
    ++boundCalls;
    return value;
}

struct Holder
{
    QString text;
    QColor color;
};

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

    // The converters, described on the C++ side.
    m.def("describe_variant", [](const py::object& object) { return describeChecked(castPy2Qt<QVariant>(object)); });
    m.def("describe_map", [](const py::object& object) { return describeChecked(castPy2Qt<QVariantMap>(object)); });

    // The casters, both ways where they have both.
    m.def("echo_str", &echo<QString>);
    m.def("echo_color", &echo<QColor>);
    m.def("echo_map", &echo<QVariantMap>);
    m.def("echo_str_list", &echo<QStringList>);
    m.def("echo_points", &echo<QList<QPointF>>);
    m.def("echo_map_list", &echo<QList<QVariantMap>>);
    m.def("echo_str_named", &echo<QString>, py::arg("text"));
    m.def("echo_map_named", &echo<QVariantMap>, py::arg("map"));
    m.def("point", [](const QPointF& point) {
        ++boundCalls;
        return py::make_tuple(point.x(), point.y());
    });
    m.def("bound_calls", [] { return boundCalls; });
    py::class_<Holder>(m, "Holder")
        .def(py::init<>())
        .def_readwrite("text", &Holder::text)
        .def_readwrite("color", &Holder::color);
}
