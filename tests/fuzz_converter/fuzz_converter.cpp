// libFuzzer target for the converters: the input bytes are decoded into a
// nested Python value, converted Python -> Qt -> Python and compared with
// what the converters promise to keep. The interpreter runs in the test
// host, started as the program starts it.

#include "py/converter.h"
#include "pyhost.h"

#include <QGuiApplication>
#include <QJsonValue>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

namespace py = pybind11;

namespace {

// Reads the input front to back; past its end everything reads as zero.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_position >= m_size; }
    // Past the end it returns 0 without advancing, so a truncated input still decodes: length()
    // then yields 0 and every container comes out empty.
    uint8_t byte() { return empty() ? 0 : m_data[m_position++]; }
    uint64_t bytes(int count)
    {
        // Reads big-endian: the bytes 0x01 0x02 read with count 2 give 0x0102 = 258. If only 0x7f
        // is left, bytes(4) gives 0x7f000000, because the missing bytes shift in as zeros.
        uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | byte();
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// Caps the values one Decoder builds. Past it, value() returns None without reading, so a long
// input cannot grow the object tree without bound.
constexpr int nodeLimit = 4000;

class Decoder
{
public:
    explicit Decoder(Input& input) : m_in(input) {}

    // The first byte mod 16 picks the kind: 0x1b gives 11, which is a list, or a tuple of
    // hashables when hashable is set. With hashable set, every branch yields None, bool, int,
    // float, str, bytes, a tuple of hashables or a frozenset, so the result can be a dict key or
    // set member.
    py::object value(bool hashable = false)
    {
        // The counter rises only while input remains, and a value refused for the limit still
        // counts, so once over the limit every later call returns None at once.
        if (m_in.empty() || ++m_nodes > nodeLimit)
            return py::none();
        const int tag = m_in.byte() % 16;
        switch (tag) {
        case 0: return py::none();
        case 1: return py::bool_(m_in.byte() & 1);
        // The casts sign-extend: 0xff becomes -1, and four 0xff bytes in case 3 also give -1. The
        // 64-bit case reaches past 32 bits, which expected() drops.
        case 2: return py::int_(static_cast<int8_t>(m_in.byte()));
        case 3: return py::int_(static_cast<int32_t>(m_in.bytes(4)));
        case 4: return py::int_(static_cast<int64_t>(m_in.bytes(8)));
        case 5: return bigInt();
        case 6: {
            // The eight bytes become the double's bit pattern, so NaNs, infinities, negative zero
            // and subnormals all occur; same() handles NaN and the sign of zero.
            const uint64_t bits = m_in.bytes(8);
            double number;
            std::memcpy(&number, &bits, sizeof number);
            return py::float_(number);
        }
        case 7:
        case 8: return text();
        case 9: return bytes(false);
        case 10: return hashable ? bytes(false) : bytes(true);
        case 11: return hashable ? tuple(true) : list();
        case 12: return tuple(hashable);
        case 13: return hashable ? text() : dict();
        case 14: return hashable ? frozenset() : set();
        case 15: return hashable ? tuple(true) : nested();
        }
        return py::none();
    }

private:
    // Gives 0 to 23 items or code points, and 0 once the input is used up.
    int length() { return m_in.byte() % 24; }

    py::object bigInt()
    {
        // Builds one to 40 hex digits with an optional sign. The bytes 2, 1, 10, 15, 3 give
        // "-af3", which is -2803. Forty digits reach 160 bits, past the overflow check in
        // expected().
        const int digits = 1 + m_in.byte() % 40;
        std::string hex = (m_in.byte() & 1) ? "-" : "";
        for (int i = 0; i < digits; ++i)
            hex += "0123456789abcdef"[m_in.byte() % 16];
        PyObject* number = PyLong_FromString(hex.c_str(), nullptr, 16);
        if (!number)
            throw py::error_already_set();
        return py::reinterpret_steal<py::object>(number);
    }

    // Code points of every kind: ASCII, NUL, lone surrogates, the BMP, astral planes.
    py::object text()
    {
        // Each code point takes two bytes, or three for the last two classes. A kind below 160
        // gives low & 0x7f, so low 0 makes a NUL. From 160 to 175 it gives a lone surrogate: low 1
        // makes 0xd808. From 176 to 223 it gives any BMP point. From 224, the modulo keeps the
        // point below 0x110000: low 0 and a next byte of 1 give 0x10011.
        std::vector<Py_UCS4> points(static_cast<size_t>(length()));
        for (Py_UCS4& point : points) {
            const uint8_t kind = m_in.byte();
            const uint32_t low = static_cast<uint32_t>(m_in.byte());
            if (kind < 160)
                point = low & 0x7f;
            else if (kind < 176)
                point = 0xd800 + ((low << 3) & 0x7ff);
            else if (kind < 224)
                point = (low << 8 | m_in.byte()) & 0xffff;
            else
                point = (0x10000 + (low << 8 | m_in.byte()) * 17) % 0x110000;
        }
        // Python copies the UCS4 buffer into a new str. A NULL result becomes a C++ exception that
        // carries the pending Python error.
        PyObject* made = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, points.data(),
                                                   static_cast<Py_ssize_t>(points.size()));
        if (!made)
            throw py::error_already_set();
        return py::reinterpret_steal<py::object>(made);
    }

    // Returns a bytearray when mutableArray is set and bytes otherwise; expected() treats both as
    // lost.
    py::object bytes(bool mutableArray)
    {
        std::string raw(static_cast<size_t>(length()), '\0');
        for (char& c : raw)
            c = static_cast<char>(m_in.byte());
        if (mutableArray)
            return py::reinterpret_steal<py::object>(
                PyByteArray_FromStringAndSize(raw.data(), static_cast<Py_ssize_t>(raw.size())));
        return py::bytes(raw);
    }

    py::object list()
    {
        py::list items;
        for (int i = length(); i > 0; --i)
            items.append(value());
        return std::move(items);
    }

    py::object tuple(bool hashable)
    {
        std::vector<py::object> items;
        // hashable is passed on to each item, so a tuple used as a key holds only hashable items.
        // A tuple from case 12 outside a key may hold lists.
        for (int i = length(); i > 0; --i)
            items.push_back(value(hashable));
        py::tuple made(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            made[i] = items[i];
        return std::move(made);
    }

    py::object dict()
    {
        py::dict made;
        for (int i = length(); i > 0; --i) {
            // Keys are decoded hashable, but equal keys merge. A repeated key, or True next to 1,
            // overwrites the earlier entry, so the dict can have fewer than length() entries. A
            // failed insert is cleared and its pair skipped.
            const py::object key = value(true);
            const py::object item = value();
            if (PyDict_SetItem(made.ptr(), key.ptr(), item.ptr()) < 0)
                PyErr_Clear(); // a tuple key that holds NaN is still hashable; others may not be
        }
        return std::move(made);
    }

    py::object set()
    {
        py::set made;
        for (int i = length(); i > 0; --i) {
            // Equal members collapse as they do in dict(). A failed add is cleared and that member
            // skipped.
            if (PySet_Add(made.ptr(), value(true).ptr()) < 0)
                PyErr_Clear();
        }
        return std::move(made);
    }

    py::object frozenset()
    {
        return py::reinterpret_steal<py::object>(PyFrozenSet_New(set().ptr()));
    }

    // Up to 127 levels of lists, dicts and tuples around one value.
    py::object nested()
    {
        // levels runs from 0 to 127. Each level wraps the value once, with a shape taken from two
        // bits of shapes that repeat every four levels. With shapes 0x64 the wrappers go tuple,
        // dict under "k", list, dict, then tuple again. The bit pair 3 also gives a list.
        const int levels = m_in.byte() % 128;
        const uint8_t shapes = m_in.byte();
        py::object inner = value();
        for (int level = 0; level < levels; ++level) {
            switch ((shapes >> (level % 4 * 2)) & 3) {
            case 0: inner = py::make_tuple(inner); break;
            case 1: {
                py::dict wrapper;
                wrapper["k"] = inner;
                inner = wrapper;
                break;
            }
            default: {
                py::list wrapper;
                wrapper.append(inner);
                inner = wrapper;
            }
            }
        }
        return inner;
    }

    Input& m_in;
    int m_nodes = 0;
};

// ---- what survives the round trip -----------------------------------------

struct Unpredictable {};   // a text that cannot be encoded stops the conversion
// None of the three markers derives from std::exception, so the catch in LLVMFuzzerTestOneInput
// would not stop them; roundTrip() catches each one.
struct TooDeep {};         // the whole conversion is refused with TypeError
struct KeyWithoutText {};  // str() of a dict key raises: so may the conversion

// Looks for any code point from 0xd800 to 0xdfff; a str holding one cannot be encoded in strict
// UTF-8.
bool hasSurrogate(py::handle text)
{
    const Py_ssize_t size = PyUnicode_GetLength(text.ptr());
    for (Py_ssize_t i = 0; i < size; ++i) {
        const Py_UCS4 point = PyUnicode_ReadChar(text.ptr(), i);
        if (point >= 0xd800 && point <= 0xdfff)
            return true;
    }
    return false;
}

// A text as it comes back: up to its first NUL.
py::object keptText(py::handle text)
{
    if (hasSurrogate(text))
        throw Unpredictable{};
    const py::str whole = py::reinterpret_borrow<py::str>(text);
    // Searches forward over the whole text for code point 0: "ab\0c" gives 2, and so "ab". Any
    // result below zero, whether not found or an error, keeps the whole text.
    const Py_ssize_t nul = PyUnicode_FindChar(text.ptr(), 0, 0, PyUnicode_GetLength(text.ptr()), 1);
    if (nul < 0)
        return whole;
    return py::reinterpret_steal<py::object>(PyUnicode_Substring(text.ptr(), 0, nul));
}

// Whether a tuple, list, dict, set or frozenset sits deeper than the limit
// in `object`, itself at `depth`: a dict key counts as deep as it nests,
// though it is converted through str().
bool nestsTooDeep(py::handle object, int depth)
{
    // Only containers can be too deep. A str at any depth gives false, while a list at depth
    // maxNestingDepth + 1 gives true before any of its items is visited.
    PyObject* raw = object.ptr();
    const bool mapping = PyDict_Check(raw);
    if (!mapping && !PyTuple_Check(raw) && !PyList_Check(raw) && !PyAnySet_Check(raw))
        return false;
    if (depth > maxNestingDepth)
        return true;
    if (mapping) {
        for (auto [key, item] : py::reinterpret_borrow<py::dict>(object)) {
            if (nestsTooDeep(key, depth + 1) || nestsTooDeep(item, depth + 1))
                return true;
        }
        return false;
    }
    for (py::handle item : object) {
        if (nestsTooDeep(item, depth + 1))
            return true;
    }
    return false;
}

// str() of a dict key, which may raise.
py::object textOfKey(py::handle key)
{
    // The pending error is cleared before throwing, so it cannot surface in the conversion that
    // roundTrip() runs next.
    PyObject* text = PyObject_Str(key.ptr());
    if (!text) {
        PyErr_Clear();
        throw KeyWithoutText{};
    }
    return py::reinterpret_steal<py::object>(text);
}

// Builds the value that castQt2Py(castPy2Qt(source)) must give back. None, bool and float stay as
// they are; ints survive only inside int32; texts are cut at their first NUL; bytes become None;
// dicts become dicts keyed by text; every other container becomes a list in its iteration order.
// The top value starts at depth 1.
py::object expected(py::handle object, int depth)
{
    PyObject* raw = object.ptr();
    // bool is tested before the int check because PyLong_Check is true for bool too.
    if (raw == Py_None || PyBool_Check(raw) || PyFloat_Check(raw))
        return py::reinterpret_borrow<py::object>(object);
    if (PyLong_Check(raw)) {
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(raw, &overflow);
        // 2147483647 fits. 2147483648 does not and becomes None, and 2**70 sets overflow and
        // becomes None as well.
        const bool fits = !overflow && number >= INT32_MIN && number <= INT32_MAX;
        return fits ? py::reinterpret_borrow<py::object>(object) : py::none(); // too wide: the item is dropped
    }
    if (PyUnicode_Check(raw))
        return keptText(object);
    if (PyBytes_Check(raw) || PyByteArray_Check(raw))
        return py::none(); // QByteArray has no way back
    // The depth test comes after the scalars, so a scalar past the limit is kept. Only a container
    // there refuses the whole conversion.
    if (depth > maxNestingDepth)
        throw TooDeep{};
    if (PyDict_Check(raw)) {
        py::dict result;
        for (auto [key, item] : py::reinterpret_borrow<py::dict>(object)) {
            // A non-str key becomes its str(), so (1, 2) turns into "(1, 2)". Keys whose texts
            // match collapse: 1 and "1" both give "1", and the later one wins in result. A key
            // nested too deep refuses the conversion, even though it ends up as text.
            if (!PyUnicode_Check(key.ptr()) && nestsTooDeep(key, depth + 1))
                throw TooDeep{};
            const py::object name = PyUnicode_Check(key.ptr()) ? keptText(key) : keptText(textOfKey(key));
            result[name] = expected(item, depth + 1);
        }
        return std::move(result);
    }
    py::list result;
    for (py::handle item : object)
        result.append(expected(item, depth + 1));
    return std::move(result);
}

// Stricter than ==. Types must match exactly, so True and 1, or 1 and 1.0, differ. NaN equals NaN,
// while 0.0 differs from -0.0. Lists compare item by item and dicts by key lookup, both through
// same(); every other type falls back to Python equality.
bool same(py::handle a, py::handle b)
{
    if (PyFloat_Check(a.ptr()) && PyFloat_Check(b.ptr())) {
        const double x = PyFloat_AsDouble(a.ptr());
        const double y = PyFloat_AsDouble(b.ptr());
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    if (Py_TYPE(a.ptr()) != Py_TYPE(b.ptr()))
        return false;
    if (PyList_Check(a.ptr())) {
        if (PyList_Size(a.ptr()) != PyList_Size(b.ptr()))
            return false;
        for (Py_ssize_t i = 0; i < PyList_Size(a.ptr()); ++i) {
            if (!same(PyList_GetItem(a.ptr(), i), PyList_GetItem(b.ptr(), i)))
                return false;
        }
        return true;
    }
    if (PyDict_Check(a.ptr())) {
        if (PyDict_Size(a.ptr()) != PyDict_Size(b.ptr()))
            return false;
        for (auto [key, item] : py::reinterpret_borrow<py::dict>(a)) {
            // A missing key gives NULL, which counts as a difference.
            PyObject* other = PyDict_GetItemWithError(b.ptr(), key.ptr());
            if (!other || !same(item, other))
                return false;
        }
        return true;
    }
    return a.equal(b);
}

// stderr as it was before the fuzzer silenced it (-close_fd_mask=2).
FILE* report = stderr;

// Prints both reprs to the saved stderr and aborts, which the fuzzer records as a crash with this
// input. A null result prints "-".
[[noreturn]] void fail(const char* what, py::handle source, py::handle result)
{
    std::fprintf(report, "fuzz_converter: %s\n  input:  %s\n  result: %s\n", what,
                 py::repr(source).cast<std::string>().c_str(),
                 result ? py::repr(result).cast<std::string>().c_str() : "-");
    std::abort();
}

// Each may throw (a value nested too deep is refused with TypeError, also
// where the conversion above stopped at a text before reaching it) or leave
// a text's error set; none may crash.
void otherConverters(py::handle source)
{
    // Swallows the exceptions a refused conversion raises and clears any error left set either
    // way, so the next converter starts with none pending.
    const auto attempt = [](auto convert) {
        try {
            convert();
        } catch (const py::error_already_set&) {
        } catch (const py::cast_error&) {
        } catch (const py::type_error&) {
        }
        PyErr_Clear();
    };
    // Each result is converted back even when its cast threw, so a default-constructed value also
    // goes through castQt2Py.
    QVariantMap map;
    attempt([&] { map = castPy2Qt<QVariantMap>(source); });
    (void)castQt2Py(map);
    QStringList texts;
    attempt([&] { texts = castPy2Qt<QStringList>(source); });
    (void)castQt2Py(texts);
    QList<QPointF> points;
    attempt([&] { points = castPy2Qt<QList<QPointF>>(source); });
    (void)castQt2Py(points);
    QList<QVariantMap> maps;
    attempt([&] { maps = castPy2Qt<QList<QVariantMap>>(source); });
    (void)castQt2Py(maps);
}

// Computes the promise before converting. With a promise, the conversion must succeed without an
// error and give that value back. TooDeep demands a TypeError. KeyWithoutText allows a TypeError
// or any other Python error. Unpredictable leaves promised empty, which allows a
// UnicodeEncodeError and skips the comparison.
void roundTrip(py::handle source)
{
    std::optional<py::object> promised;
    bool refused = false;
    bool keyRaises = false;
    try {
        promised = expected(source, 1);
    } catch (Unpredictable) {
    } catch (TooDeep) {
        refused = true;
    } catch (KeyWithoutText) {
        keyRaises = true;
    }

    QVariant converted;
    try {
        converted = castPy2Qt<QVariant>(source);
    } catch (const py::type_error&) {
        PyErr_Clear();
        if (!refused && !keyRaises)
            fail("TypeError for a value that converts", source, {});
        return;
    } catch (const py::error_already_set&) {
        if (!keyRaises)
            fail("a Python error for a value that converts", source, {});
        return;
    }
    if (refused)
        fail("no TypeError for a value nested too deep", source, {});
    // The conversion returned but left an error set. Only a UnicodeEncodeError passes, and only
    // when nothing was promised, which means expected() found a surrogate. Clearing it keeps
    // castQt2Py from starting with an error pending.
    if (PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError))
            fail("an error other than UnicodeEncodeError left set", source, {});
        PyErr_Clear();
        if (promised)
            fail("UnicodeEncodeError for a text that encodes", source, {});
    }

    const py::object back = castQt2Py(converted);
    // Without a promise, the result is not checked.
    if (promised && !same(*promised, back))
        fail("round trip lost the value", source, back);

    // The same value through JSON and the other converters: only no crash.
    (void)castQt2Py(QJsonValue::fromVariant(converted));
    otherConverters(source);
}

QGuiApplication* application = nullptr;
pytest::PyHost* host = nullptr;
QTemporaryDir* home = nullptr;

} // namespace

// stderr is duplicated before libFuzzer can close descriptor 2, and the copy is unbuffered, so
// fail() output appears before abort(). QGuiApplication gets the fuzzer's own argc and argv, which
// stay valid for the whole run as QCoreApplication requires. It is constructed before the PyHost.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (FILE* copy = fdopen(dup(2), "w")) {
        setvbuf(copy, nullptr, _IONBF, 0);
        report = copy;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A temporary directory set as XDG_CONFIG_HOME keeps settings written during the run out of
    // the user's configuration.
    home = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
    application = new QGuiApplication(*argc, *argv);
    host = new pytest::PyHost;
    // Only the host is deleted at exit; the application and the directory are left until the
    // process ends.
    std::atexit([] {
        delete host;
        host = nullptr;
    });
    return 0;
}

// Each input is decoded, sent through the round trip, and must then leave no Python error pending.
// py::error_already_set derives from std::exception, so any Python or C++ error that escapes
// aborts with its message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static unsigned runs = 0;
    {
        // On the fuzzer's thread: a queued call to the host's thread per input
        // costs more than the conversion itself.
        py::gil_scoped_acquire gil;
        try {
            Input input(data, size);
            const py::object source = Decoder(input).value();
            roundTrip(source);
        } catch (const std::exception& error) {
            std::fprintf(report, "fuzz_converter: escaped: %s\n", error.what());
            std::abort();
        }
        if (PyErr_Occurred()) {
            PyErr_Print();
            std::abort();
        }
    }
    // Runs after the GIL scope has ended, so queued Qt events are handled without holding the
    // lock.
    QCoreApplication::processEvents();
    // host->clear() runs on every 1024th input, starting with the 1024th.
    if (++runs % 1024 == 0)
        host->clear(); // the host keeps every log line until then
    return 0;
}
