#pragma once

// Converters between Qt values and Python objects. They all need the
// interpreter lock and take no lock of their own.

#include "py/text_conversion.h"

#include <pybind11/pybind11.h>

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
inline constexpr int maxNestingDepth = 64;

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
