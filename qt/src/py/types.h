#pragma once

// pybind11 casters for the Qt types that cross the Python boundary. Every
// load prepares the argument (str(), tuple(), dict() or list() of it), converts
// it through castPy2Qt inside PY_ERROR_GUARD and succeeds unless a Python
// error is still pending afterwards (loadSucceeded): a caught failure is
// logged and reported, and the bound code gets the empty value; a type error
// from the converters reaches Python as TypeError; a text that cannot be
// encoded makes the load fail, and pybind11 raises its TypeError for
// unsuitable arguments.

#include "py/converter.h"
#include "py/error_guard.h"

#include <pybind11/pybind11.h>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tavrik::py_types {

// Text to Python: UTF-8, bytes that do not decode are dropped.
inline pybind11::handle textToPython(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return PyUnicode_DecodeUTF8(utf8.constData(), utf8.size(), "ignore");
}

template <typename Prepared>
Prepared prepare(pybind11::handle source)
{
    return Prepared(pybind11::reinterpret_borrow<pybind11::object>(source));
}

// What a load returns: whether it succeeded. A failed load leaves no Python
// error pending, since pybind11 calls Python while it words its TypeError for
// a call with keyword arguments, and a pending error there ends the program.
inline bool loadSucceeded()
{
    if (!PyErr_Occurred())
        return true;
    PyErr_Clear();
    return false;
}

} // namespace tavrik::py_types

namespace pybind11::detail {

template <>
struct type_caster<QString>
{
    PYBIND11_TYPE_CASTER(QString, const_name("str"));

    bool load(handle source, bool)
    {
        value = QString();
        PY_ERROR_GUARD(value = castPy2Qt<QString>(tavrik::py_types::prepare<str>(source));)
        return tavrik::py_types::loadSucceeded();
    }

    static handle cast(const QString& text, return_value_policy, handle)
    {
        return tavrik::py_types::textToPython(text);
    }
};

template <>
struct type_caster<QColor>
{
    PYBIND11_TYPE_CASTER(QColor, const_name("str"));

    bool load(handle source, bool)
    {
        value = QColor();
        PY_ERROR_GUARD(value = castPy2Qt<QColor>(tavrik::py_types::prepare<str>(source));)
        return tavrik::py_types::loadSucceeded();
    }

    static handle cast(const QColor& color, return_value_policy, handle)
    {
        return tavrik::py_types::textToPython(color.name());
    }
};

// Loads only: no bound function returns a point.
template <>
struct type_caster<QPointF>
{
    PYBIND11_TYPE_CASTER(QPointF, const_name("tuple[float, float]"));

    bool load(handle source, bool)
    {
        value = QPointF();
        PY_ERROR_GUARD(value = castPy2Qt<QPointF>(tavrik::py_types::prepare<tuple>(source));)
        return tavrik::py_types::loadSucceeded();
    }
};

template <>
struct type_caster<QVariantMap>
{
    PYBIND11_TYPE_CASTER(QVariantMap, const_name("dict[str, typing.Any]"));

    bool load(handle source, bool)
    {
        value = QVariantMap();
        PY_ERROR_GUARD(value = castPy2Qt<QVariantMap>(tavrik::py_types::prepare<dict>(source));)
        return tavrik::py_types::loadSucceeded();
    }

    static handle cast(const QVariantMap& map, return_value_policy, handle)
    {
        return castQt2Py(map).release();
    }
};

template <>
struct type_caster<QStringList>
{
    PYBIND11_TYPE_CASTER(QStringList, const_name("list[str]"));

    bool load(handle source, bool)
    {
        value = QStringList();
        PY_ERROR_GUARD(value = castPy2Qt<QStringList>(tavrik::py_types::prepare<list>(source));)
        return tavrik::py_types::loadSucceeded();
    }

    static handle cast(const QStringList& texts, return_value_policy, handle)
    {
        return castQt2Py(texts).release();
    }
};

template <>
struct type_caster<QList<QPointF>>
{
    PYBIND11_TYPE_CASTER(QList<QPointF>, const_name("list[tuple[float, float]]"));

    bool load(handle source, bool)
    {
        value = QList<QPointF>();
        PY_ERROR_GUARD(value = castPy2Qt<QList<QPointF>>(tavrik::py_types::prepare<list>(source));)
        return tavrik::py_types::loadSucceeded();
    }

    static handle cast(const QList<QPointF>& points, return_value_policy, handle)
    {
        return castQt2Py(points).release();
    }
};

template <>
struct type_caster<QList<QVariantMap>>
{
    PYBIND11_TYPE_CASTER(QList<QVariantMap>, const_name("list[dict[str, typing.Any]]"));

    bool load(handle source, bool)
    {
        value = QList<QVariantMap>();
        PY_ERROR_GUARD(value = castPy2Qt<QList<QVariantMap>>(tavrik::py_types::prepare<list>(source));)
        return tavrik::py_types::loadSucceeded();
    }

    static handle cast(const QList<QVariantMap>& maps, return_value_policy, handle)
    {
        return castQt2Py(maps).release();
    }
};

} // namespace pybind11::detail
