/*
 * Runs the Python-to-Qt converters inside a hosted interpreter and checks what they return, what
 * they log and what they raise. init() empties the host before every row and imports the test
 * module as `t`, along with subclasses of int, float, str and dict, so every Python expression in
 * the data tables can use them. Most rows call t.describe_variant or t.describe_map from Python
 * and compare the returned text, the critical log lines and the host's error reports. The
 * remaining tests call the castPy2Qt templates directly inside py.call. outcomeOf and
 * unsupportedText build their texts through Python's repr, so both sides of each comparison are
 * quoted the same way.
 */
#include "py/converter.h"
#include "pyhost.h"

#include <QtTest>

namespace py = pybind11;

namespace {

// Fixed German start of the refusal message for unsupported objects. unsupportedText and
// unsupportedValueWithoutText append the object's text and an optional container suffix to it.
const QString unsupported = QStringLiteral(
    "Das an callback() übergebene Object darf nur einfache Typen wie int, float, str, bytes, bytearray, bool, "
    "None, dict und einfache Iterables wie tuple, list, set aus diesen Typen enthalten. Es wurde ");

} // namespace

class TestPy2Qt : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // Evaluates `call` in Python: its repr(), or "TypeError: <text>" when it raises one.
    QString outcomeOf(const QString& call)
    {
        return py.reprOrTypeError(call);
    }

    // Builds the expected refusal by letting Python itself evaluate repr(object) and str(root).
    // Quotes, escapes and object addresses therefore match the converter's text exactly, and
    // eval's repr wraps the result the same way outcomeOf does.
    QString unsupportedText(const QString& object, const QString& root = QString())
    {
        // An empty root adds no suffix. Otherwise Python appends ' (enthalten in ' + str(root) +
        // ')', so for root "[1, thing]" the suffix shows the whole list with thing's default text.
        const QString inside = root.isEmpty() ? QString() : QStringLiteral(" + ' (enthalten in ' + str(%1) + ')'").arg(root);
        // The multi-argument arg() fills %1 to %3 in a single pass, so a '%' inside a substituted
        // text is not read as a further placeholder.
        return py.eval(QStringLiteral("'TypeError: %1' + repr(%2) + ' übergeben'%3 + '.'")
                           .arg(unsupported, object, inside))
            .value;
    }

private Q_SLOTS:
    // Runs before every data row, so names defined by one row's exec never reach the next row.
    void init()
    {
        py.clear();
        // The subclasses let rows check that instances of int, float, str and dict subclasses
        // convert like their base types.
        PY_VERIFY(py.exec(R"(
            import _tavrik_test as t
            class Int(int): pass
            class Float(float): pass
            class Text(str): pass
            class Dict(dict): pass
        )"));
    }

    // Each row holds a Python expression, the text describe_variant must return, and the start of
    // the one expected critical line. An empty critical column means no critical line at all.
    void variants_data()
    {
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("described");
        QTest::addColumn<QString>("critical"); // start of the one critical line, if any

        QTest::newRow("True is bool") << "True" << "bool:true" << "";
        QTest::newRow("False is bool") << "False" << "bool:false" << "";
        QTest::newRow("None is a null pointer") << "None" << "nullptr" << "";
        QTest::newRow("int") << "7" << "int:7" << "";
        QTest::newRow("int min") << "-2147483648" << "int:-2147483648" << "";
        QTest::newRow("int max") << "2147483647" << "int:2147483647" << "";
        // 2**31 does not fit a 32-bit int. The element becomes an invalid variant and a cast_error
        // is logged; nothing is raised back into Python.
        QTest::newRow("int above 32 bits") << "2147483648" << "invalid" << "py::cast_error: ";
        QTest::newRow("int below 32 bits") << "-2147483649" << "invalid" << "py::cast_error: ";
        QTest::newRow("int subclass") << "Int(5)" << "int:5" << "";
        QTest::newRow("float") << "1.5" << "double:1.5" << "";
        QTest::newRow("float infinity") << "float('inf')" << "double:inf" << "";
        QTest::newRow("float subclass") << "Float(2.5)" << "double:2.5" << "";
        QTest::newRow("str") << "'Säure 😀'" << "str:Säure 😀" << "";
        QTest::newRow("str subclass") << "Text('t')" << "str:t" << "";
        // Bytes are described as hex, so b'a\x00b' gives 61, 00, 62: the embedded NUL byte
        // survives the conversion.
        QTest::newRow("bytes") << "b'a\\x00b'" << "bytes:610062" << "";
        QTest::newRow("empty bytes") << "b''" << "bytes:" << "";
        QTest::newRow("bytearray") << "bytearray(b'xy')" << "bytes:7879" << "";
        // The description lists keys in sorted order, a before b, although the dict literal gives
        // b first.
        QTest::newRow("dict") << "{'b': 1, 'a': [True, None]}" << "{a: [bool:true, nullptr], b: int:1}" << "";
        QTest::newRow("dict subclass") << "Dict(k=1.0)" << "{k: double:1}" << "";
        QTest::newRow("empty dict") << "{}" << "{}" << "";
        // Both keys become the text '1'. The entry that comes later in the dict, 'str', overwrites
        // the earlier one.
        QTest::newRow("equal key texts: the later wins") << "{1: 'int', '1': 'str'}" << "{1: str:str}" << "";
        QTest::newRow("tuple") << "(1, 'x')" << "[int:1, str:x]" << "";
        QTest::newRow("empty list") << "[]" << "[]" << "";
        // Sets, ranges and dict views are accepted as iterables and described as lists. Each item
        // pair of items() becomes a nested list.
        QTest::newRow("set") << "{3}" << "[int:3]" << "";
        QTest::newRow("range") << "range(2)" << "[int:0, int:1]" << "";
        QTest::newRow("dict items") << "{'a': 1}.items()" << "[[str:a, int:1]]" << "";
        QTest::newRow("nested") << "[[1, [2.0]], {'m': ()}]" << "[[int:1, [double:2]], {m: []}]" << "";
        // Each level has its own guard: the failing element is empty, the rest is kept.
        QTest::newRow("list keeps the rest") << "[1, 2147483648, 3]" << "[int:1, invalid, int:3]" << "py::cast_error: ";
        QTest::newRow("dict keeps the rest") << "{'a': 1, 'b': 2**40, 'c': 'x'}" << "{a: int:1, b: invalid, c: str:x}"
                                             << "py::cast_error: ";
        // A generator has no len(), so the converter hits a Python TypeError. It is logged as
        // critical and also posted as one host report, which variants checks through pythonError.
        QTest::newRow("generator has no len()") << "(x for x in [1])" << "invalid" << "py::error_already_set: TypeError";
        QTest::newRow("generator inside a list") << "[1, (x for x in []), 'a']" << "[int:1, invalid, str:a]"
                                                 << "py::error_already_set: TypeError";
    }

    // Compares the description, then requires zero or one critical line with the expected start. A
    // host report is required only when that start names py::error_already_set.
    void variants()
    {
        QFETCH(QString, python);
        QFETCH(QString, described);
        QFETCH(QString, critical);
        const pytest::PyOutcome outcome = py.eval(QStringLiteral("t.describe_variant(%1)").arg(python));
        PY_VERIFY(outcome);
        // eval returns repr() of the returned string, so the expected text is wrapped in single
        // quotes.
        QCOMPARE(outcome.value, QStringLiteral("'%1'").arg(described));
        const QStringList lines = py.messages(QtCriticalMsg);
        QCOMPARE(lines.size(), critical.isEmpty() ? 0 : 1);
        if (!critical.isEmpty())
            QVERIFY2(lines[0].startsWith(critical), qPrintable(lines[0]));
        const bool pythonError = critical.startsWith(QLatin1String("py::error_already_set"));
        QCOMPARE(py.reports().size(), pythonError ? 1 : 0);
    }

    // A Python error inside the converter is reported with the converter's own position.
    void pythonErrorCarriesTheConvertersPosition()
    {
        // The empty generator makes the converter catch a Python error. The critical line must end
        // with the converter's source path and a number, and the report text with "Zeile <number>
        // in converter".
        PY_VERIFY(py.eval("t.describe_variant(x for x in [])"));
        const QStringList lines = py.messages(QtCriticalMsg);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral(" \\./qt/src/py/converter \\d+$")).match(lines[0]).hasMatch(),
                 qPrintable(lines[0]));
        QCOMPARE(py.reports().size(), 1);
        const QString text = py.reports()[0].value("text").toString();
        QVERIFY2(QRegularExpression(QStringLiteral("\nZeile \\d+ in converter$")).match(text).hasMatch(), qPrintable(text));
    }

    // Unsupported objects are refused with a TypeError raised back into Python rather than logged.
    // The test therefore ends by requiring no critical lines and no reports.
    void unsupportedObjectsRaiseTheGermanTypeError()
    {
        PY_VERIFY(py.exec(R"(
            thing = object()
            inner = [thing]
            class Odd:
                def __repr__(self):
                    return 'x%2y'
            odd = Odd()
        )"));
        QCOMPARE(outcomeOf("t.describe_variant(thing)"), unsupportedText("thing"));
        // The container named after "enthalten in" is the whole argument, here the list holding
        // thing, not just the direct parent.
        QCOMPARE(outcomeOf("t.describe_variant([1, thing])"), unsupportedText("thing", "[1, thing]"));
        QCOMPARE(outcomeOf("t.describe_variant(odd)"), unsupportedText("odd"));
        // Odd's repr contains "%2", and it must appear unchanged in the message. This checks that
        // the text is not run through placeholder formatting a second time.
        QVERIFY(outcomeOf("t.describe_variant(odd)").contains(QStringLiteral("x%2y übergeben.")));
        // In a dict every value is its own root.
        QCOMPARE(outcomeOf("t.describe_map({'k': inner})"), unsupportedText("thing", "inner"));
        // When the offending value is itself the dict value, no container suffix is added.
        QCOMPARE(outcomeOf("t.describe_map({'k': thing})"), unsupportedText("thing"));
        QCOMPARE(py.messages(QtCriticalMsg), QStringList());
        QCOMPARE(py.reports().size(), 0);
    }

    // The refusal is a TypeError even when the value's own text cannot be made;
    // a root that nests deeper than the converters go is named by its type.
    void unsupportedValueWithoutText()
    {
        // BadRepr cannot produce a repr at all. deep nests 100000 tuples, far past the converters'
        // depth. str_able nests only 900, and cyclic contains itself, so repr could print either
        // of them.
        PY_VERIFY(py.exec(R"(
            class BadRepr:
                def __repr__(self):
                    raise ValueError('kein repr')
            deep = ()
            for _ in range(100000):
                deep = (deep,)
            import types
            too_deep_to_show = types.SimpleNamespace(inner=deep)
            class Plain:
                def __repr__(self):
                    return 'Plain()'
            str_able = ()
            for _ in range(900):
                str_able = (str_able,)
            cyclic = [Plain()]
            cyclic.append(cyclic)
        )"));
        // %1 is the fixed prefix, %2 the type name shown in place of a repr, and %3 the optional
        // container suffix.
        const QString named = QStringLiteral("'TypeError: %1<Objekt vom Typ %2> übergeben%3.'");
        const QString inList = QStringLiteral(" (enthalten in <Objekt vom Typ list>)");
        QCOMPARE(outcomeOf("t.describe_variant(BadRepr())"), named.arg(unsupported, "BadRepr", ""));
        // The object itself has a repr, but the tuples nested inside it go too deep. It is named
        // by its module-qualified type instead.
        QCOMPARE(outcomeOf("t.describe_variant(too_deep_to_show)"), named.arg(unsupported, "types.SimpleNamespace", ""));
        QCOMPARE(outcomeOf("t.describe_variant([BadRepr(), deep])"), named.arg(unsupported, "BadRepr", inList));
        const QString plain = QStringLiteral("'TypeError: %1Plain() übergeben%2.'");
        // Even str_able, at 900 levels, has its containing list named by type rather than printed,
        // as does the self-containing list below.
        QCOMPARE(outcomeOf("t.describe_variant([Plain(), str_able])"), plain.arg(unsupported, inList));
        QCOMPARE(outcomeOf("t.describe_variant(cyclic)"), plain.arg(unsupported, inList));
        // outcomeOf returns repr() of the returned string, so the description appears inside both
        // kinds of quotes.
        QCOMPARE(outcomeOf("t.describe_variant(1)"), QStringLiteral("\"'int:1'\"")); // nothing left set
    }

    // describe_map turns a non-mapping, such as a list of pairs or None, into an empty map without
    // logging and without raising.
    void mapOfSomethingElseIsEmpty()
    {
        QCOMPARE(py.eval("t.describe_map([('a', 1)])").value, QStringLiteral("'{}'"));
        QCOMPARE(py.eval("t.describe_map(None)").value, QStringLiteral("'{}'"));
        QCOMPARE(py.logs().size(), 0);
    }

    // The encoding error of a text stays set for the caller; nothing after it is converted.
    void unencodableTextLeavesItsError_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("alone") << "t.describe_variant('\\udcff')";
        QTest::newRow("in a list") << "t.describe_variant(['a', '\\udcff', 'b'])";
        QTest::newRow("as a dict key") << "t.describe_map({'\\udcff': 1, 'b': 2})";
        QTest::newRow("as a dict value") << "t.describe_map({'a': '\\udcff', 'b': 2})";
    }

    // The UnicodeEncodeError must be the exception the call ended with. No error may stay pending
    // afterwards, and no report may be posted.
    void unencodableTextLeavesItsError()
    {
        QFETCH(QString, call);
        const pytest::PyOutcome outcome = py.eval(call);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.errorType, QStringLiteral("UnicodeEncodeError"));
        QVERIFY(outcome.pendingError.isEmpty());
        QCOMPARE(py.reports().size(), 0);
    }

    // Containers count toward the limit wherever they sit, also inside a dict
    // key or a string-list item that is converted through str().
    void nestingLimit_data()
    {
        // Each row runs setup to build `v`, then the call. converted is a text the outcome must
        // contain, or empty when the call must be refused.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("converted"); // what the outcome holds; empty: refused

        // Each template wraps 1 in %1 containers. lists.arg(64) therefore gives 64 lists around 1,
        // the deepest input that is still accepted.
        const QString lists = QStringLiteral("v = 1\nfor _ in range(%1):\n    v = [v]");
        const QString dicts = QStringLiteral("v = 1\nfor _ in range(%1):\n    v = {'k': v}");
        const QString tuples = QStringLiteral("v = 1\nfor _ in range(%1):\n    v = (v,)");
        const QString tupleKey = QStringLiteral("k = 1\nfor _ in range(%1):\n    k = (k,)\nv = {k: 1}");
        const QString frozensetKey = QStringLiteral("k = 1\nfor _ in range(%1):\n    k = frozenset({k})\nv = {k: 1}");
        // Converts the one-item list [v] to a string list and compares it with str(v), so True
        // means the item's str() was produced.
        const QString stringList = QStringLiteral("t.echo_str_list([v]) == [str(v)]");
        QTest::newRow("lists at the limit") << lists.arg(64) << "t.describe_variant(v)" << "int:1";
        QTest::newRow("lists past the limit") << lists.arg(65) << "t.describe_variant(v)" << "";
        QTest::newRow("lists far past the limit") << lists.arg(100000) << "t.describe_variant(v)" << "";
        QTest::newRow("dicts at the limit") << dicts.arg(64) << "t.describe_map(v)" << "int:1";
        QTest::newRow("dicts past the limit") << dicts.arg(65) << "t.describe_map(v)" << "";
        QTest::newRow("dicts far past the limit") << dicts.arg(100000) << "t.describe_map(v)" << "";
        QTest::newRow("tuples far past the limit") << tuples.arg(100000) << "t.describe_variant(v)" << "";
        QTest::newRow("cyclic list") << "v = [1]\nv.append(v)" << "t.describe_variant(v)" << "";
        QTest::newRow("cyclic dict") << "v = {}\nv['self'] = v" << "t.describe_map(v)" << "";
        QTest::newRow("cycle through a tuple") << "v = [1]\nv.append((v,))" << "t.describe_variant(v)" << "";
        // The key's containers sit one level below its dict.
        QTest::newRow("tuple key at the limit") << tupleKey.arg(63) << "t.describe_map(v)" << "int:1";
        QTest::newRow("tuple key past the limit") << tupleKey.arg(64) << "t.describe_variant(v)" << "";
        // 900 tuples stay inside Python's own recursion limit, so only the converter's depth count
        // can refuse this key. 5000 also exceeds Python's limit.
        QTest::newRow("tuple key within Python's recursion limit") << tupleKey.arg(900) << "t.describe_map(v)" << "";
        QTest::newRow("tuple key past Python's recursion limit") << tupleKey.arg(5000) << "t.describe_map(v)" << "";
        QTest::newRow("frozenset key far past the limit") << frozensetKey.arg(5000) << "t.describe_variant([v])" << "";
        // Here the list is level 1 and its map level 2, so the same 63-tuple key reaches level 65
        // and is refused.
        QTest::newRow("tuple key inside a list of maps") << tupleKey.arg(63) << "t.echo_map_list([v])" << "";
        // The list's items sit one level below the list.
        QTest::newRow("string list item at the limit") << lists.arg(63) << stringList << "True";
        QTest::newRow("string list item past the limit") << lists.arg(64) << stringList << "";
        QTest::newRow("string list item far past the limit") << tuples.arg(100000) << stringList << "";
        QTest::newRow("cyclic string list item") << "v = [1]\nv.append(v)" << stringList << "";
    }

    // For an accepted row, the test checks only the contained text and the absence of critical
    // lines. A refused row must raise the German depth TypeError, log exactly one critical line
    // about nesting depth, and post no report.
    void nestingLimit()
    {
        QFETCH(QString, setup);
        QFETCH(QString, call);
        QFETCH(QString, converted);
        PY_VERIFY(py.exec(setup));
        const QString outcome = outcomeOf(call);
        const QStringList critical = py.messages(QtCriticalMsg);
        if (!converted.isEmpty()) {
            // Only the first 200 characters go into the failure message, because a deeply nested
            // repr can be very long.
            QVERIFY2(outcome.contains(converted), qPrintable(outcome.left(200)));
            QCOMPARE(critical.size(), 0);
            return;
        }
        QVERIFY2(outcome.startsWith(QStringLiteral("'TypeError: Das an callback() übergebene Object ist tiefer als 64")),
                 qPrintable(outcome.left(200)));
        QCOMPARE(critical.size(), 1);
        QVERIFY2(critical[0].contains(QStringLiteral("Verschachtelungstiefe über 64")), qPrintable(critical[0]));
        QCOMPARE(py.reports().size(), 0);
    }

    // The typed converters, called straight from C++.
    void pointsAndColours()
    {
        QPointF fromInts, fromThree;
        QColor named, hex, nothing, notText;
        // The Python objects are built and converted inside py.call, and the results are copied
        // out through the captured references.
        PY_VERIFY(py.call([&] {
            fromInts = castPy2Qt<QPointF>(py::make_tuple(1, 2));
            // From a three-item tuple only the first two items become x and y; the third is
            // ignored.
            fromThree = castPy2Qt<QPointF>(py::make_tuple(1.5, -2, 99));
            named = castPy2Qt<QColor>(py::str("red"));
            hex = castPy2Qt<QColor>(py::str("#12ab9F"));
            // An unknown colour name and a non-string both give an invalid QColor instead of an
            // error.
            nothing = castPy2Qt<QColor>(py::str("keine Farbe"));
            notText = castPy2Qt<QColor>(py::int_(5));
        }));
        QCOMPARE(fromInts, QPointF(1, 2));
        QCOMPARE(fromThree, QPointF(1.5, -2));
        QCOMPARE(named, QColor(Qt::red));
        QCOMPARE(hex, QColor(0x12, 0xab, 0x9f));
        QVERIFY(!nothing.isValid());
        QVERIFY(!notText.isValid());
    }

    void typedConvertersThrow_data()
    {
        QTest::addColumn<QString>("converter");
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("thrown"); // type of the escaped error

        QTest::newRow("point of a list") << "point" << "[1, 2]" << "TypeError";
        // A single point given as a list escapes as a TypeError, while a one-item tuple fails with
        // IndexError on the missing second item.
        QTest::newRow("point of one item") << "point" << "(1,)" << "IndexError";
        // Text items escape as a C++ exception, which the host labels "C++".
        QTest::newRow("point of texts") << "point" << "('a', 'b')" << "C++";
        QTest::newRow("string list of a number") << "strings" << "5" << "TypeError";
        // The second item's __str__ divides by zero. The string-list converter lets that
        // ZeroDivisionError escape.
        QTest::newRow("string list with failing str()") << "strings" << "[1, type('B', (), {'__str__': lambda s: 1/0})()]"
                                                        << "ZeroDivisionError";
        QTest::newRow("map list with a non-mapping") << "maps" << "[{'a': 1}, 5]" << "TypeError";
        QTest::newRow("point list with a number") << "points" << "[(1, 2), 5]" << "TypeError";
    }

    // Unlike describe_variant, these typed converters throw. The call must fail with the listed
    // error type and leave nothing pending.
    void typedConvertersThrow()
    {
        QFETCH(QString, converter);
        QFETCH(QString, python);
        QFETCH(QString, thrown);
        const pytest::PyOutcome outcome = py.call([&] {
            const py::object object = py::eval(python.toStdString());
            // The converter column selects which template is called. Any value other than point,
            // strings or maps falls through to the point-list converter.
            if (converter == "point")
                castPy2Qt<QPointF>(object);
            else if (converter == "strings")
                castPy2Qt<QStringList>(object);
            else if (converter == "maps")
                castPy2Qt<QList<QVariantMap>>(object);
            else
                castPy2Qt<QList<QPointF>>(object);
        });
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.errorType, thrown);
        QVERIFY(outcome.pendingError.isEmpty());
    }

    // The typed list converters accept looser input than single values: items pass through str(),
    // a list of pairs counts as a map, and any two-number sequence counts as a point.
    void typedListConverters()
    {
        QStringList texts;
        QList<QVariantMap> maps;
        QList<QPointF> points;
        PY_VERIFY(py.call([&] {
            // Through str(), 1 and None become the texts "1" and "None".
            texts = castPy2Qt<QStringList>(py::eval("(1, None, 'ü')"));
            // Here a list of key/value pairs becomes a map, whereas describe_map turned the same
            // shape into {}.
            maps = castPy2Qt<QList<QVariantMap>>(py::eval("[{'a': 1}, [('b', 'x')]]"));
            // A list and range(5, 7) are accepted as points alongside a tuple. range(5, 7) yields
            // (5, 6).
            points = castPy2Qt<QList<QPointF>>(py::eval("[(1, 2), [3.5, 4], range(5, 7)]"));
        }));
        QCOMPARE(texts, (QStringList{"1", "None", "ü"}));
        QCOMPARE(maps, (QList<QVariantMap>{{{"a", 1}}, {{"b", "x"}}}));
        QCOMPARE(points, (QList<QPointF>{{1, 2}, {3.5, 4}, {5, 6}}));
    }
};

// The test class is declared in this source file, so the moc output generated from it is included
// at the end.
QTEST_MAIN(TestPy2Qt)
#include "tst_py2qt.moc"
