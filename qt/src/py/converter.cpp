/*
 * Converts between Qt values and Python objects in both directions under one nesting limit. Qt to
 * Python: fromVariant dispatches on the variant type to list, dict, JSON and QML walkers, each
 * container passing depth + 1 and becoming None, with a critical log, past maxNestingDepth. Python
 * to Qt: toVariant runs convertToVariant, which tests object kinds in a fixed order and recurses
 * through toVariantMap and iterableToList, throwing type_error past the limit. Keys and
 * string-list items that are no str go through str() only after nestsTooDeep has ruled out deep or
 * cyclic containers. textErrorPending stops every loop once a text failed to encode.
 */
#include "py/converter.h"

#include "core/log.h"
#include "py/error_guard.h"

#include <QJSValueIterator>
#include <QMetaType>

namespace py = pybind11;

namespace {

// ---- Qt to Python ----------------------------------------------------------

// Every container conversion gets its nesting depth; the outermost is 1.
bool tooDeepForPython(int depth)
{
    // depth counts containers: a list inside a list is 2, so in a list that holds itself the 65th
    // level is the first refused.
    if (depth <= maxNestingDepth)
        return false;
    logCritical("castQt2Py: Verschachtelungstiefe über %d (zyklische Struktur?), der Wert wird zu None",
                maxNestingDepth);
    return true;
}

py::str strFromUtf8(const QByteArray& utf8)
{
    // A null error handler decodes strictly: bytes that are not valid UTF-8 leave a Python error,
    // thrown here; otherwise the new reference is owned by the returned str.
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
    // The list is made at its full size and filled by index; the convert callbacks pass depth + 1
    // on to nested containers.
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
    // Strings are no containers, so the items need no depth.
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
    // A null or empty document is neither object nor array and ends as None with a warning.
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
    // JSON keeps no integer type here, so every number becomes a float, e.g. 3 becomes 3.0.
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
    // Arrays are tested before objects because a JS array also answers isObject.
    if (value.isArray()) {
        if (tooDeepForPython(depth))
            return py::none();
        // A missing or negative length gives an empty list; holes read as undefined and become
        // None.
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
    // Types are matched by exact id; Float is widened to double and every integer kind becomes a
    // Python int.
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
    // Any other valid type that Qt can convert to QJSValue is walked by fromJs at the same depth,
    // since no container was entered.
    const QMetaType jsValueType = QMetaType::fromType<QJSValue>();
    if (value.isValid() && QMetaType::canConvert(value.metaType(), jsValueType)) {
        QJSValue converted;
        if (QMetaType::convert(value.metaType(), value.constData(), jsValueType, &converted))
            return fromJs(converted, depth);
    }
    // An invalid variant has no type name, so the warning gets an empty one and the value becomes
    // None.
    logWarning("Keine Konvertierung für QVariant-Typ %s implementiert", value.typeName() ? value.typeName() : "");
    return py::none();
}

// ---- Python to Qt ----------------------------------------------------------

// Only a hint for reserve(): a __len__ may claim anything.
constexpr Py_ssize_t reserveLimit = 1024;

// A text that could not be encoded has left its error set: stop converting.
bool textErrorPending() { return PyErr_Occurred() != nullptr; }

[[noreturn]] void refuseTooDeep()
{
    // Logs, then throws a type_error naming callback() and the limit; pybind11 hands it to Python
    // as TypeError.
    logCritical("castPy2Qt: Verschachtelungstiefe über %d (zyklische Struktur?), die Konvertierung wird abgebrochen",
                maxNestingDepth);
    throw py::type_error(QStringLiteral("Das an callback() übergebene Object ist tiefer als %1 Ebenen "
                                        "verschachtelt oder enthält sich selbst.")
                             .arg(maxNestingDepth)
                             .toStdString());
}

// Every container conversion gets its nesting depth; the outermost is 1.
void refuseTooDeep(int depth)
{
    // depth is the level of the container about to be converted, e.g. 65 throws where 64 is still
    // taken.
    if (depth > maxNestingDepth)
        refuseTooDeep();
}

// Whether `object`, taken to sit at `depth`, holds a built-in container
// (tuple, list, dict, set, frozenset) deeper than maxNestingDepth; a cycle
// does. str() and repr() of these walk every item, however deep, so a text
// is made of an object only after this check. Calls none of the objects'
// own methods.
bool nestsTooDeep(py::handle object, int depth)
{
    // The Check macros also accept subclasses, so a subclass of tuple, list, dict or set is walked
    // like the built-in.
    PyObject* raw = object.ptr();
    const bool sequence = PyTuple_Check(raw) || PyList_Check(raw);
    const bool mapping = !sequence && PyDict_Check(raw);
    // Anything but these containers ends the walk at once, however deep it sits; only a container
    // past the limit counts.
    if (!sequence && !mapping && !PyAnySet_Check(raw))
        return false;
    if (depth > maxNestingDepth)
        return true;
    if (sequence) {
        // Items held: a deeper check may allocate, and a collection then may run a finaliser.
        for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(raw); ++i) {
            const py::object item = py::reinterpret_borrow<py::object>(PySequence_Fast_GET_ITEM(raw, i));
            if (nestsTooDeep(item, depth + 1))
                return true;
        }
        return false;
    }
    if (mapping) {
        Py_ssize_t position = 0;
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        // PyDict_Next hands out borrowed pointers, taken as references so they stay alive while
        // the deeper check runs.
        while (PyDict_Next(raw, &position, &key, &value)) {
            const py::object keyRef = py::reinterpret_borrow<py::object>(key);
            const py::object valueRef = py::reinterpret_borrow<py::object>(value);
            if (nestsTooDeep(keyRef, depth + 1) || nestsTooDeep(valueRef, depth + 1))
                return true;
        }
        return false;
    }
    // The set's own iterator, also for a subclass that defines __iter__.
    const py::object items = py::reinterpret_steal<py::object>(PySet_Type.tp_iter(raw));
    if (!items)
        throw py::error_already_set();
    // PyIter_Next returns a new reference, stolen into the object; a null result is either the end
    // or an error, told apart by PyErr_Occurred.
    while (PyObject* next = PyIter_Next(items.ptr())) {
        if (nestsTooDeep(py::reinterpret_steal<py::object>(next), depth + 1))
            return true;
    }
    if (PyErr_Occurred())
        throw py::error_already_set();
    return false;
}

// The text of a dict key or a list item sitting at `depth`: a str as it is,
// anything else through str(), refused when it nests too deep.
QString textOfItem(py::handle item, int depth)
{
    // A str is converted as it is; anything else, e.g. the key (1, 2), becomes the text "(1, 2)"
    // through str().
    if (PyUnicode_Check(item.ptr()))
        return castPy2Qt<QString>(item);
    if (nestsTooDeep(item, depth))
        refuseTooDeep();
    return castPy2Qt<QString>(py::str(py::reinterpret_borrow<py::object>(item)));
}

Py_ssize_t sequenceSize(py::handle sequence)
{
    const Py_ssize_t size = PySequence_Size(sequence.ptr());
    if (size < 0)
        throw py::error_already_set();
    return size;
}

py::object sequenceItem(py::handle sequence, Py_ssize_t index)
{
    PyObject* item = PySequence_GetItem(sequence.ptr(), index);
    if (!item)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(item);
}

QString typeNameForMessage(py::handle object)
{
    return QStringLiteral("<Objekt vom Typ %1>").arg(QString::fromUtf8(Py_TYPE(object.ptr())->tp_name));
}

// repr() or str() of an object for an error text. An object whose text
// cannot be made (its __repr__ raises, or it nests deeper than Python's
// recursion limit) is named by its type, and the error is cleared; so is one
// that nests deeper than the converters go.
QString textForMessage(py::handle object, bool useRepr)
{
    // Starting at true makes a check that throws fall back to the type name as well; PyErr_Clear
    // then drops any error the check left.
    bool tooDeep = true;
    try {
        tooDeep = nestsTooDeep(object, 1);
    } catch (const py::error_already_set&) {
    }
    PyErr_Clear();
    if (tooDeep)
        return typeNameForMessage(object);
    PyObject* text = useRepr ? PyObject_Repr(object.ptr()) : PyObject_Str(object.ptr());
    if (text) {
        // Converting the text can leave an encoding error set, so it is cleared before returning.
        const QString result = castPy2Qt<QString>(text);
        Py_DECREF(text);
        PyErr_Clear();
        return result;
    }
    PyErr_Clear();
    return typeNameForMessage(object);
}

[[noreturn]] void refuseUnsupported(py::handle object, py::handle root)
{
    // The root is shown through str() and the object through repr(); the root part is left out
    // when both are the same object.
    const QString inside =
        object.is(root) ? QString() : QStringLiteral(" (enthalten in %1)").arg(textForMessage(root, false));
    // One arg() call fills both markers, so a "%2" inside the repr stays as it is.
    const QString text =
        QStringLiteral("Das an callback() übergebene Object darf nur einfache Typen wie int, float, str, bytes, "
                       "bytearray, bool, None, dict und einfache Iterables wie tuple, list, set aus diesen Typen "
                       "enthalten. Es wurde %1 übergeben%2.")
            .arg(textForMessage(object, true), inside);
    throw py::type_error(text.toStdString());
}

QVariant toVariant(py::handle object, py::handle root, int depth);

QVariantMap toVariantMap(py::handle object, int depth)
{
    QVariantMap map;
    // A null handle or a non-dict gives the empty map without an error, and no depth is charged.
    if (!object || !PyDict_Check(object.ptr()))
        return map;
    refuseTooDeep(depth);
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    // Each pass first checks for an encoding error left by an earlier key or value and stops
    // there.
    while (!textErrorPending() && PyDict_Next(object.ptr(), &position, &key, &value)) {
        // Held while Python code runs that might change the dict.
        const py::object keyRef = py::reinterpret_borrow<py::object>(key);
        const py::object valueRef = py::reinterpret_borrow<py::object>(value);
        const QString text = textOfItem(keyRef, depth + 1);
        // A key that failed to encode is not inserted; keys whose texts are equal, e.g. 1 and "1",
        // leave one entry, the later in dict order.
        if (textErrorPending())
            break;
        // Each value is its own root, so an error message names the value rather than the whole
        // dict.
        map.insert(text, toVariant(valueRef, valueRef, depth + 1));
    }
    return map;
}

QVariant bytesOf(py::handle object)
{
    char* data = nullptr;
    Py_ssize_t size = 0;
    // A failing read is cleared and logged, and the result is an empty byte array.
    if (PyBytes_AsStringAndSize(object.ptr(), &data, &size) < 0) {
        PyErr_Clear();
        logWarning("Konnte py::bytes nicht zu QByteArray konvertieren!");
        return QByteArray();
    }
    return QByteArray(data, size);
}

QVariant iterableToList(py::handle object, py::handle root, int depth, PyObject* iterator)
{
    // The iterator is taken over first, so it is released even when the depth check throws.
    const py::object items = py::reinterpret_steal<py::object>(iterator);
    refuseTooDeep(depth);
    // The size only serves reserve(), but an object without len(), such as a generator, throws
    // here.
    const Py_ssize_t size = PyObject_Size(object.ptr());
    if (size < 0)
        throw py::error_already_set();
    QVariantList list;
    list.reserve(std::min(size, reserveLimit));
    while (!textErrorPending()) {
        PyObject* next = PyIter_Next(items.ptr());
        if (!next) {
            // A null item is the end unless an error is set, which is thrown.
            if (PyErr_Occurred())
                throw py::error_already_set();
            break;
        }
        const py::object item = py::reinterpret_steal<py::object>(next);
        list.append(toVariant(item, root, depth + 1));
    }
    return list;
}

QVariant convertToVariant(py::handle object, py::handle root, int depth)
{
    PyObject* raw = object.ptr();
    // The order matters: str, dict, bytes and bytearray are iterable and must be caught before the
    // iterator case, and bool before int because bool is a subclass of int.
    if (PyUnicode_Check(raw))
        return castPy2Qt<QString>(object);
    // None becomes a variant holding nullptr, not an invalid QVariant.
    if (raw == Py_None)
        return QVariant::fromValue(nullptr);
    if (PyBool_Check(raw))
        return raw == Py_True;
    // py::cast<int> throws cast_error for an int outside 32 bits, e.g. 2**31.
    if (PyLong_Check(raw))
        return py::cast<int>(object);
    if (PyFloat_Check(raw))
        return PyFloat_AsDouble(raw);
    if (PyDict_Check(raw))
        return toVariantMap(object, depth);
    if (PyBytes_Check(raw))
        return bytesOf(object);
    if (PyByteArray_Check(raw))
        return QByteArray(PyByteArray_AsString(raw), PyByteArray_Size(raw));
    // The new reference from PyObject_GetIter is taken over by iterableToList.
    if (PyObject* iterator = PyObject_GetIter(raw))
        return iterableToList(object, root, depth, iterator);
    // The TypeError from a non-iterable is cleared so that refuseUnsupported raises its own.
    PyErr_Clear();
    refuseUnsupported(object, root);
}

QVariant toVariant(py::handle object, py::handle root, int depth)
{
    QVariant result;
    if (!object)
        return result;
    // result stays an empty QVariant unless the conversion assigns it.
    PY_ERROR_GUARD(result = convertToVariant(object, root, depth);)
    return result;
}

} // namespace

template <>
QColor castPy2Qt<QColor>(py::handle object)
{
    // Any object goes through the text conversion first, and QColor::fromString gives an invalid
    // colour for a text it cannot parse.
    return QColor::fromString(castPy2Qt<QString>(object));
}

template <>
QPointF castPy2Qt<QPointF>(py::handle object)
{
    if (!object || !PyTuple_Check(object.ptr())) {
        PyErr_Format(PyExc_TypeError, "Ein Punkt muss ein tuple aus zwei Zahlen sein, nicht %.200s",
                     object ? Py_TYPE(object.ptr())->tp_name : "NULL");
        throw py::error_already_set();
    }
    // PyTuple_GetItem sets IndexError for a short tuple; y is read only when x was, so the first
    // error stays; items past the second are ignored.
    PyObject* x = PyTuple_GetItem(object.ptr(), 0);
    PyObject* y = x ? PyTuple_GetItem(object.ptr(), 1) : nullptr;
    if (!x || !y)
        throw py::error_already_set();
    return QPointF(py::cast<double>(py::handle(x)), py::cast<double>(py::handle(y)));
}

template <>
QVariant castPy2Qt<QVariant>(py::handle object, py::handle root)
{
    return toVariant(object, root, 1);
}

template <>
QVariant castPy2Qt<QVariant>(py::handle object)
{
    // The object is its own root, so error messages name no containing object.
    return toVariant(object, object, 1);
}

template <>
QVariantMap castPy2Qt<QVariantMap>(py::handle object)
{
    return toVariantMap(object, 1);
}

template <>
QList<QVariantMap> castPy2Qt<QList<QVariantMap>>(py::handle object)
{
    const Py_ssize_t size = sequenceSize(object);
    QList<QVariantMap> maps;
    maps.reserve(std::min(size, reserveLimit));
    for (Py_ssize_t i = 0; i < size && !textErrorPending(); ++i) {
        py::object item = sequenceItem(object, i);
        // Items that are no dict go through dict(), e.g. [("a", 1)] becomes {"a": 1}; a failure
        // there throws.
        if (!PyDict_Check(item.ptr()))
            item = py::dict(item);
        // Depth 2, as each map sits inside the outer sequence.
        maps.append(toVariantMap(item, 2));
    }
    return maps;
}

template <>
QStringList castPy2Qt<QStringList>(py::handle object)
{
    const Py_ssize_t size = sequenceSize(object);
    QStringList texts;
    texts.reserve(std::min(size, reserveLimit));
    for (Py_ssize_t i = 0; i < size && !textErrorPending(); ++i)
        texts.append(textOfItem(sequenceItem(object, i), 2));
    return texts;
}

template <>
QList<QPointF> castPy2Qt<QList<QPointF>>(py::handle object)
{
    const Py_ssize_t size = sequenceSize(object);
    QList<QPointF> points;
    points.reserve(std::min(size, reserveLimit));
    for (Py_ssize_t i = 0; i < size; ++i) {
        py::object item = sequenceItem(object, i);
        // An item like [1.0, 2.0] becomes a tuple first; no text is converted here, so no encoding
        // error is checked.
        if (!PyTuple_Check(item.ptr()))
            item = py::tuple(item);
        points.append(castPy2Qt<QPointF>(item));
    }
    return points;
}

py::object castQt2Py(const QString& value) { return strFromUtf8(value.toUtf8()); }
py::object castQt2Py(const QStringList& value) { return fromStringList(value, 1); }

py::object castQt2Py(const QList<QPointF>& value)
{
    // Each point becomes a tuple of two floats.
    return listOf(value, 1, [](const QPointF& point) { return py::make_tuple(point.x(), point.y()); });
}

py::object castQt2Py(const QVariant& value) { return fromVariant(value, 1); }
py::object castQt2Py(const QVariantList& value) { return fromVariantList(value, 1); }
py::object castQt2Py(const QVariantMap& value) { return fromVariantMap(value, 1); }
py::object castQt2Py(const QVariantHash& value) { return fromVariantHash(value, 1); }

py::object castQt2Py(const QList<QVariantMap>& value)
{
    // Maps sit inside the list, so they start at depth 2.
    return listOf(value, 1, [](const QVariantMap& map) { return fromVariantMap(map, 2); });
}

py::object castQt2Py(const QJsonValue& value) { return fromJson(value, 1); }
py::object castQt2Py(const QJsonObject& value) { return fromJsonObject(value, 1); }
py::object castQt2Py(const QJsonArray& value) { return fromJsonArray(value, 1); }
py::object castQt2Py(const QJsonDocument& value) { return fromJsonDocument(value, 1); }
py::object castQt2Py(const QJSValue& value) { return fromJs(value, 1); }
