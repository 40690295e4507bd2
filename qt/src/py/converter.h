#pragma once

// Converters between Qt values and Python objects. They all need the
// interpreter lock and take no lock of their own.

#include "py/text_conversion.h"

#include <pybind11/pybind11.h>

#include <QColor>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

// Containers nested deeper than this (cycles included) are not converted.
// In the Python-to-Qt direction this counts the containers inside a dict key
// or a string-list item too: such a value is refused with pybind11::type_error
// before its str() is taken.
inline constexpr int maxNestingDepth = 64;

// castPy2Qt: a Python object as a Qt value (texts: text_conversion.h). Texts
// inside follow castPy2Qt<QString>; when one cannot be encoded, its
// UnicodeEncodeError stays set and nothing further is converted.

// QColor::fromString of the text; anything else gives an invalid colour.
template <>
QColor castPy2Qt<QColor>(pybind11::handle object);

// The first two items of a tuple, as floats. No tuple, or fewer than two
// items: error_already_set; an item that is no number: cast_error.
template <>
QPointF castPy2Qt<QPointF>(pybind11::handle object);

// str, None, bool, int (32 bits), float, dict, bytes, bytearray and sized
// iterables of these. Runs inside its own PY_ERROR_GUARD at every level: an
// element that fails becomes an empty QVariant and the rest is still
// converted. Anything else throws pybind11::type_error with a German text
// naming the object and, when it is not `root` itself, the root (by its type
// when the root nests too deep).
template <>
QVariant castPy2Qt<QVariant>(pybind11::handle object, pybind11::handle root);
template <>
QVariant castPy2Qt<QVariant>(pybind11::handle object);

// A dict's entries, keys through str(), each value its own root. No dict:
// the empty map.
template <>
QVariantMap castPy2Qt<QVariantMap>(pybind11::handle object);

// The list converters take any sequence; a failing item throws and nothing
// partial is returned.
template <>
QList<QVariantMap> castPy2Qt<QList<QVariantMap>>(pybind11::handle object); // items through dict()
template <>
QStringList castPy2Qt<QStringList>(pybind11::handle object); // items through str()
template <>
QList<QPointF> castPy2Qt<QList<QPointF>>(pybind11::handle object); // items through tuple()

// castQt2Py: a Qt value as a new Python object. Numbers from JSON and from
// QML (QJSValue) always become float. A value without a rule becomes None with
// a warning; so does a container nested deeper than maxNestingDepth, with a
// critical line. Failures of the interpreter itself are thrown.
pybind11::object castQt2Py(const QString& value);
pybind11::object castQt2Py(const QStringList& value);
pybind11::object castQt2Py(const QList<QPointF>& value);
pybind11::object castQt2Py(const QVariant& value);
pybind11::object castQt2Py(const QVariantList& value);
pybind11::object castQt2Py(const QVariantMap& value);
pybind11::object castQt2Py(const QVariantHash& value);
pybind11::object castQt2Py(const QList<QVariantMap>& value);
pybind11::object castQt2Py(const QJsonValue& value);
pybind11::object castQt2Py(const QJsonObject& value);
pybind11::object castQt2Py(const QJsonArray& value);
pybind11::object castQt2Py(const QJsonDocument& value);
pybind11::object castQt2Py(const QJSValue& value);
