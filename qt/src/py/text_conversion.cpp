#include "py/text_conversion.h"

#include <QByteArray>
#include <QStringDecoder>

#include <array>

namespace {

// The UTF-8 form of a str up to its first NUL byte; false when the object is
// no str or cannot be encoded (the encoding error then stays set).
bool utf8Of(pybind11::handle object, QByteArray& text)
{
    if (!object || !PyUnicode_Check(object.ptr()))
        return false;
    PyObject* bytes = PyUnicode_AsUTF8String(object.ptr());
    if (!bytes)
        return false;
    text = QByteArray(PyBytes_AS_STRING(bytes)); // stops at the first NUL
    Py_DECREF(bytes);
    return true;
}

} // namespace

namespace {

QString decodedUtf8(QByteArrayView bytes)
{
    // QString::fromUtf8 would drop a leading U+FEFF as a byte order mark.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

template <>
QString castPy2Qt<QString>(pybind11::handle object)
{
    QByteArray text;
    if (!utf8Of(object, text))
        return QString::fromLatin1(conversionErrorText);
    return decodedUtf8(text);
}

template <>
const char* castPy2Qt<const char*>(pybind11::handle object)
{
    thread_local std::array<QByteArray, textRingSize> ring;
    thread_local std::size_t next = 0;
    QByteArray& text = ring[next];
    next = (next + 1) % ring.size();
    if (!utf8Of(object, text))
        text = QByteArray(conversionErrorText);
    return text.constData();
}

QString escapedTextOf(pybind11::handle text)
{
    const auto bytes = pybind11::reinterpret_steal<pybind11::object>(
        PyUnicode_AsEncodedString(text.ptr(), "utf-8", "backslashreplace"));
    if (!bytes) { // out of memory
        PyErr_Clear();
        return QString::fromLatin1(conversionErrorText);
    }
    return decodedUtf8(QByteArrayView(PyBytes_AS_STRING(bytes.ptr()), PyBytes_GET_SIZE(bytes.ptr())));
}
