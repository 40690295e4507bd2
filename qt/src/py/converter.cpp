#include "py/converter.h"

#include "core/log.h"

#include <QJSValueIterator>
#include <QMetaType>

namespace py = pybind11;

namespace {

// ---- Qt to Python ----------------------------------------------------------

// Every container conversion gets its nesting depth; the outermost is 1.
bool tooDeepForPython(int depth)
{
    if (depth <= maxNestingDepth)
        return false;
    logCritical("castQt2Py: Verschachtelungstiefe über %d (zyklische Struktur?), der Wert wird zu None",
                maxNestingDepth);
    return true;
}

py::str strFromUtf8(const QByteArray& utf8)
{
    PyObject* text = PyUnicode_DecodeUTF8(utf8.constData(), utf8.size(), nullptr);
    if (!text)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

py::object fromVariant(const QVariant& value, int depth);
py::object fromJson(const QJsonValue& value, int depth);
py::object fromJs(const QJSValue& value, int depth);

template <typename Container, typename Convert>
py::object listOf(const Container& items, int depth, Convert convert)
{
    if (tooDeepForPython(depth))
        return py::none();
    py::list list(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        list[static_cast<size_t>(i)] = convert(items.at(i));
    return std::move(list);
}

// Maps and hashes: keys as str, in the container's own order.
template <typename Map, typename Convert>
py::object dictOf(const Map& map, int depth, Convert convert)
{
    if (tooDeepForPython(depth))
        return py::none();
    py::dict dict;
    for (auto it = map.begin(); it != map.end(); ++it)
        dict[strFromUtf8(it.key().toUtf8())] = convert(it.value());
    return std::move(dict);
}

py::object fromVariantList(const QVariantList& list, int depth)
{
    return listOf(list, depth, [depth](const QVariant& item) { return fromVariant(item, depth + 1); });
}

py::object fromVariantMap(const QVariantMap& map, int depth)
{
    return dictOf(map, depth, [depth](const QVariant& item) { return fromVariant(item, depth + 1); });
}

py::object fromVariantHash(const QVariantHash& hash, int depth)
{
    return dictOf(hash, depth, [depth](const QVariant& item) { return fromVariant(item, depth + 1); });
}

py::object fromStringList(const QStringList& list, int depth)
{
    return listOf(list, depth, [](const QString& item) { return strFromUtf8(item.toUtf8()); });
}

py::object fromJsonArray(const QJsonArray& array, int depth)
{
    return listOf(array, depth, [depth](const QJsonValue& item) { return fromJson(item, depth + 1); });
}

py::object fromJsonObject(const QJsonObject& object, int depth)
{
    return dictOf(object, depth, [depth](const QJsonValue& item) { return fromJson(item, depth + 1); });
}

py::object fromJsonDocument(const QJsonDocument& document, int depth)
{
    if (document.isObject())
        return fromJsonObject(document.object(), depth);
    if (document.isArray())
        return fromJsonArray(document.array(), depth);
    logWarningStream() << "Es wurde ein invalides QJsonDocument an _castQt2Py übergeben:" << document;
    return py::none();
}

py::object fromJson(const QJsonValue& value, int depth)
{
    switch (value.type()) {
    case QJsonValue::Null: return py::none();
    case QJsonValue::Bool: return py::bool_(value.toBool());
    case QJsonValue::Double: return py::float_(value.toDouble());
    case QJsonValue::String: return strFromUtf8(value.toString().toUtf8());
    case QJsonValue::Array: return fromJsonArray(value.toArray(), depth);
    case QJsonValue::Object: return fromJsonObject(value.toObject(), depth);
    case QJsonValue::Undefined: break;
    }
    logWarning("Das an castQt2Py übergebene QJsonValue hat einen unbekannten Typ");
    return py::none();
}

py::object fromJs(const QJSValue& value, int depth)
{
    if (value.isArray()) {
        if (tooDeepForPython(depth))
            return py::none();
        const int length = value.property(QStringLiteral("length")).toInt();
        py::list list(length > 0 ? length : 0);
        for (int i = 0; i < length; ++i)
            list[static_cast<size_t>(i)] = fromJs(value.property(static_cast<quint32>(i)), depth + 1);
        return std::move(list);
    }
    if (value.isBool())
        return py::bool_(value.toBool());
    if (value.isNull() || value.isUndefined())
        return py::none();
    if (value.isNumber())
        return py::float_(value.toNumber());
    if (value.isObject()) {
        if (tooDeepForPython(depth))
            return py::none();
        py::dict dict;
        QJSValueIterator it(value);
        while (it.hasNext()) {
            it.next();
            dict[strFromUtf8(it.name().toUtf8())] = fromJs(it.value(), depth + 1);
        }
        return std::move(dict);
    }
    if (value.isString())
        return strFromUtf8(value.toString().toUtf8());
    // Only a JS symbol is left here, and QJSValue::toVariant crashes on one.
    logWarning("Keine Konvertierung für QVariant-Typ QJSValue implementiert");
    return py::none();
}

py::object fromVariant(const QVariant& value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return py::bool_(value.toBool());
    case QMetaType::Int: return py::int_(value.value<int>());
    case QMetaType::UInt: return py::int_(value.value<uint>());
    case QMetaType::LongLong: return py::int_(value.value<qlonglong>());
    case QMetaType::Long: return py::int_(value.value<long>());
    case QMetaType::ULongLong: return py::int_(value.value<qulonglong>());
    case QMetaType::ULong: return py::int_(value.value<ulong>());
    case QMetaType::Double: return py::float_(value.value<double>());
    case QMetaType::Float: return py::float_(static_cast<double>(value.value<float>()));
    case QMetaType::QString: return strFromUtf8(value.toString().toUtf8());
    case QMetaType::QStringList: return fromStringList(value.toStringList(), depth);
    case QMetaType::QVariantList: return fromVariantList(value.toList(), depth);
    case QMetaType::QVariantMap: return fromVariantMap(value.toMap(), depth);
    case QMetaType::QVariantHash: return fromVariantHash(value.toHash(), depth);
    case QMetaType::QJsonValue: return fromJson(value.toJsonValue(), depth);
    case QMetaType::QJsonObject: return fromJsonObject(value.toJsonObject(), depth);
    case QMetaType::QJsonArray: return fromJsonArray(value.toJsonArray(), depth);
    case QMetaType::QJsonDocument: return fromJsonDocument(value.toJsonDocument(), depth);
    default: break;
    }
    const QMetaType jsValueType = QMetaType::fromType<QJSValue>();
    if (value.isValid() && QMetaType::canConvert(value.metaType(), jsValueType)) {
        QJSValue converted;
        if (QMetaType::convert(value.metaType(), value.constData(), jsValueType, &converted))
            return fromJs(converted, depth);
    }
    logWarning("Keine Konvertierung für QVariant-Typ %s implementiert", value.typeName() ? value.typeName() : "");
    return py::none();
}

} // namespace

py::object castQt2Py(const QString& value) { return strFromUtf8(value.toUtf8()); }
py::object castQt2Py(const QStringList& value) { return fromStringList(value, 1); }

py::object castQt2Py(const QList<QPointF>& value)
{
    return listOf(value, 1, [](const QPointF& point) { return py::make_tuple(point.x(), point.y()); });
}

py::object castQt2Py(const QVariant& value) { return fromVariant(value, 1); }
py::object castQt2Py(const QVariantList& value) { return fromVariantList(value, 1); }
py::object castQt2Py(const QVariantMap& value) { return fromVariantMap(value, 1); }
py::object castQt2Py(const QVariantHash& value) { return fromVariantHash(value, 1); }

py::object castQt2Py(const QList<QVariantMap>& value)
{
    return listOf(value, 1, [](const QVariantMap& map) { return fromVariantMap(map, 2); });
}

py::object castQt2Py(const QJsonValue& value) { return fromJson(value, 1); }
py::object castQt2Py(const QJsonObject& value) { return fromJsonObject(value, 1); }
py::object castQt2Py(const QJsonArray& value) { return fromJsonArray(value, 1); }
py::object castQt2Py(const QJsonDocument& value) { return fromJsonDocument(value, 1); }
py::object castQt2Py(const QJSValue& value) { return fromJs(value, 1); }
