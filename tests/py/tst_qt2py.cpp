/*
 * Converts Qt values to Python objects with castQt2Py and compares repr() of each result, along
 * with the warning and critical lines logged. Inputs are QVariants, typed Qt containers, JSON
 * values and QJSEngine values. reprOf runs the conversion inside py.call and returns either the
 * repr or the failure's description, so a throwing conversion shows up as a mismatched text. The
 * nesting tests instead store the result as `result` in the host namespace; walk() then descends
 * through it and returns how many containers it passed and the leaf it reached. A value without a
 * conversion rule becomes None and logs a warning built like noRule.
 */
#include "py/converter.h"
#include "pyhost.h"

#include <QJSEngine>
#include <QPoint>
#include <QtTest>

#include <cmath>
#include <limits>

namespace py = pybind11;

// Lets a std::function returning a Python object be stored in a QTest data column.
Q_DECLARE_METATYPE(std::function<py::object()>)

namespace {

// %1 is the QVariant type name, for example QPoint or QByteArray. An invalid QVariant gives an
// empty name.
const QString noRule = QStringLiteral("Keine Konvertierung für QVariant-Typ %1 implementiert");

// Wraps 1 in depth single-item lists. Depth 0 returns the int itself.
QVariant nestedLists(int depth)
{
    QVariant value = 1;
    for (int i = 0; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

// Wraps 1 in depth single-key maps, all using key "k", which walk() follows.
QVariant nestedMaps(int depth)
{
    QVariant value = 1;
    for (int i = 0; i < depth; ++i)
        value = QVariantMap{{QStringLiteral("k"), value}};
    return value;
}

QJsonArray nestedJsonArrays(int depth)
{
    // The innermost array already counts as one level, so depth 1 gives [1] and depth 2 gives
    // [[1]], matching nestedLists.
    QJsonArray value{1};
    for (int i = 1; i < depth; ++i)
        value = QJsonArray{QJsonValue(value)}; // {value} alone is a copy under clang
    return value;
}

} // namespace

class TestQt2Py : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // repr() of the converted value, or the failure.
    QString reprOf(const std::function<py::object()>& convert)
    {
        QString repr;
        const pytest::PyOutcome outcome = py.call([&] {
            repr = QString::fromStdString(py::repr(convert()).cast<std::string>());
        });
        // describe() is used when the call failed or left an error pending, so the comparison
        // shows what went wrong.
        return outcome.succeeded() ? repr : outcome.describe();
    }

    // Converts and keeps the result in the host's namespace as `result`.
    void convertToResult(const std::function<py::object()>& convert)
    {
        PY_VERIFY(py.call([&] { py.scope()["result"] = convert(); }));
    }

    // (containers walked through, what is left) following key `k`, `self` or the last item.
    QString walk()
    {
        // Follows the last list item, or key 'k' (falling back to 'self' for self-referencing JS
        // objects), while the container is non-empty. For example, 64 lists around 1 give (64, 1).
        const pytest::PyOutcome defined = py.exec(R"(
            def walk(value):
                depth = 0
                while isinstance(value, (list, dict)) and len(value):
                    depth += 1
                    if isinstance(value, list):
                        value = value[-1]
                    else:
                        value = value['k'] if 'k' in value else value['self']
                return depth, value
        )");
        return defined.succeeded() ? py.eval("walk(result)").value : defined.describe();
    }

private Q_SLOTS:
    void init() { py.clear(); }

    void variants_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("repr");
        QTest::addColumn<QString>("warning");

        // An invalid QVariant converts to None, with a warning whose type name is empty.
        QTest::newRow("empty") << QVariant() << "None" << noRule.arg(QString());
        QTest::newRow("true") << QVariant(true) << "True" << "";
        QTest::newRow("false") << QVariant(false) << "False" << "";
        QTest::newRow("int 0") << QVariant(0) << "0" << "";
        QTest::newRow("int min") << QVariant(std::numeric_limits<int>::min()) << "-2147483648" << "";
        QTest::newRow("int max") << QVariant(std::numeric_limits<int>::max()) << "2147483647" << "";
        // Unsigned and 64-bit values keep their full range as Python ints; nothing wraps to a
        // negative number.
        QTest::newRow("uint") << QVariant(3000000000u) << "3000000000" << "";
        QTest::newRow("uint max") << QVariant(std::numeric_limits<uint>::max()) << "4294967295" << "";
        QTest::newRow("qlonglong min") << QVariant(std::numeric_limits<qlonglong>::min()) << "-9223372036854775808" << "";
        QTest::newRow("qlonglong max") << QVariant(std::numeric_limits<qlonglong>::max()) << "9223372036854775807" << "";
        QTest::newRow("long") << QVariant::fromValue(-5L) << "-5" << "";
        QTest::newRow("qulonglong max") << QVariant(std::numeric_limits<qulonglong>::max()) << "18446744073709551615" << "";
        QTest::newRow("ulong max") << QVariant::fromValue(std::numeric_limits<ulong>::max()) << "18446744073709551615" << "";
        QTest::newRow("double") << QVariant(1.5) << "1.5" << "";
        // A double stays a Python float even when its value is integral.
        QTest::newRow("double integral") << QVariant(3.0) << "3.0" << "";
        QTest::newRow("double max") << QVariant(std::numeric_limits<double>::max()) << "1.7976931348623157e+308" << "";
        QTest::newRow("double lowest") << QVariant(std::numeric_limits<double>::lowest()) << "-1.7976931348623157e+308" << "";
        QTest::newRow("double smallest") << QVariant(std::numeric_limits<double>::denorm_min()) << "5e-324" << "";
        QTest::newRow("negative zero") << QVariant(-0.0) << "-0.0" << "";
        QTest::newRow("infinity") << QVariant(HUGE_VAL) << "inf" << "";
        QTest::newRow("nan") << QVariant(std::nan("")) << "nan" << "";
        // A float widens to double, and 0.25 is exactly representable, so the result prints as
        // 0.25.
        QTest::newRow("float") << QVariant(0.25f) << "0.25" << "";
        QTest::newRow("empty string") << QVariant(QString()) << "''" << "";
        QTest::newRow("non-ASCII string") << QVariant(QStringLiteral("Säure € 😀")) << "'Säure € 😀'" << "";
        QTest::newRow("string with NUL") << QVariant(QString::fromUtf8("a\0b", 3)) << "'a\\x00b'" << "";
        QTest::newRow("empty string list") << QVariant(QStringList()) << "[]" << "";
        QTest::newRow("string list") << QVariant(QStringList{"x", "ä"}) << "['x', 'ä']" << "";
        QTest::newRow("empty list") << QVariant(QVariantList()) << "[]" << "";
        QTest::newRow("nested list")
            << QVariant(QVariantList{1, "a", QVariantList{true, 2.0}, QVariantMap{{"k", 3000000000u}}})
            << "[1, 'a', [True, 2.0], {'k': 3000000000}]" << "";
        // An unconvertible item becomes None in its own place, and the items around it still
        // convert.
        QTest::newRow("list with unconvertible item")
            << QVariant(QVariantList{1, QVariant(QPoint(1, 2)), 3}) << "[1, None, 3]" << noRule.arg("QPoint");
        QTest::newRow("empty map") << QVariant(QVariantMap()) << "{}" << "";
        // QVariantMap iterates its keys in sorted order, so the dict is built a first, then b.
        QTest::newRow("map keys ascending")
            << QVariant(QVariantMap{{"b", 1}, {"a", QVariantMap{{"ü", QStringList{"x"}}}}})
            << "{'a': {'ü': ['x']}, 'b': 1}" << "";
        QTest::newRow("hash") << QVariant(QVariantHash{{"k", QVariantList{}}}) << "{'k': []}" << "";
        // JSON numbers are doubles, so 7 comes out as 7.0.
        QTest::newRow("json number") << QVariant(QJsonValue(7)) << "7.0" << "";
        QTest::newRow("json null") << QVariant(QJsonValue(QJsonValue::Null)) << "None" << "";
        // Undefined also becomes None, but with its own warning rather than the noRule text.
        QTest::newRow("json undefined") << QVariant(QJsonValue(QJsonValue::Undefined)) << "None"
                                        << "Das an castQt2Py übergebene QJsonValue hat einen unbekannten Typ";
        QTest::newRow("json bool") << QVariant(QJsonValue(true)) << "True" << "";
        QTest::newRow("json string") << QVariant(QJsonValue("Lauge")) << "'Lauge'" << "";
        QTest::newRow("json object")
            << QVariant(QJsonObject{{"b", 1}, {"a", QJsonArray{QJsonValue(), "x", QJsonObject{}}}})
            << "{'a': [None, 'x', {}], 'b': 1.0}" << "";
        QTest::newRow("json array") << QVariant(QJsonArray{1.5, false}) << "[1.5, False]" << "";
        QTest::newRow("json object document") << QVariant(QJsonDocument(QJsonObject{{"n", 2}})) << "{'n': 2.0}" << "";
        QTest::newRow("json array document") << QVariant(QJsonDocument(QJsonArray{})) << "[]" << "";
        // A null document converts to None and logs a warning that quotes the document.
        QTest::newRow("null json document") << QVariant(QJsonDocument()) << "None"
                                            << "Es wurde ein invalides QJsonDocument an _castQt2Py übergeben: QJsonDocument()";
        QTest::newRow("QJSValue number") << QVariant::fromValue(QJSValue(3)) << "3.0" << "";
        QTest::newRow("QJSValue string") << QVariant::fromValue(QJSValue(QStringLiteral("s"))) << "'s'" << "";
        // QByteArray and nullptr have no conversion rule, so each becomes None with the noRule
        // warning naming its type.
        QTest::newRow("byte array") << QVariant(QByteArray("ab")) << "None" << noRule.arg("QByteArray");
        QTest::newRow("null pointer") << QVariant::fromValue(nullptr) << "None" << noRule.arg("std::nullptr_t");
    }

    // Each row requires the expected repr, exactly the expected warning or none, and no critical
    // line.
    void variants()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, repr);
        QFETCH(QString, warning);
        QCOMPARE(reprOf([&] { return castQt2Py(input); }), repr);
        QCOMPARE(py.messages(QtWarningMsg), warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(py.messages(QtCriticalMsg), QStringList());
    }

    // These rows call the castQt2Py overloads that take the Qt type directly instead of a
    // QVariant. None of them may log a warning.
    void typedOverloads_data()
    {
        using Convert = std::function<py::object()>;
        QTest::addColumn<Convert>("convert");
        QTest::addColumn<QString>("repr");

        QTest::newRow("string") << Convert([] { return castQt2Py(QStringLiteral("Kreis 𝄞")); }) << "'Kreis 𝄞'";
        QTest::newRow("string with NUL")
            << Convert([] { return castQt2Py(QString::fromUtf8("x\0y", 3)); }) << "'x\\x00y'";
        QTest::newRow("string list") << Convert([] { return castQt2Py(QStringList{"", "b"}); }) << "['', 'b']";
        QTest::newRow("no points") << Convert([] { return castQt2Py(QList<QPointF>()); }) << "[]";
        // Points become tuples of two floats, and a point list becomes a list of those tuples.
        QTest::newRow("points")
            << Convert([] { return castQt2Py(QList<QPointF>{{1, 2}, {-0.5, 1e300}}); })
            << "[(1.0, 2.0), (-0.5, 1e+300)]";
        QTest::newRow("variant list") << Convert([] { return castQt2Py(QVariantList{1, "x"}); }) << "[1, 'x']";
        QTest::newRow("variant map") << Convert([] { return castQt2Py(QVariantMap{{"z", 1}, {"a", 2}}); })
                                     << "{'a': 2, 'z': 1}";
        QTest::newRow("variant hash") << Convert([] { return castQt2Py(QVariantHash{{"h", true}}); }) << "{'h': True}";
        QTest::newRow("list of maps")
            << Convert([] { return castQt2Py(QList<QVariantMap>{{{"a", 1}}, {}}); }) << "[{'a': 1}, {}]";
        QTest::newRow("no maps") << Convert([] { return castQt2Py(QList<QVariantMap>()); }) << "[]";
        QTest::newRow("json value") << Convert([] { return castQt2Py(QJsonValue(2)); }) << "2.0";
        QTest::newRow("json object") << Convert([] { return castQt2Py(QJsonObject{{"o", QJsonValue()}}); })
                                     << "{'o': None}";
        QTest::newRow("json array") << Convert([] { return castQt2Py(QJsonArray{"a", 1}); }) << "['a', 1.0]";
        // Numbers from fromJson are doubles, so 1 becomes 1.0 and null becomes None.
        QTest::newRow("json document")
            << Convert([] { return castQt2Py(QJsonDocument::fromJson("{\"b\": [1, {\"c\": null}]}")); })
            << "{'b': [1.0, {'c': None}]}";
    }

    void typedOverloads()
    {
        QFETCH(std::function<py::object()>, convert);
        QFETCH(QString, repr);
        QCOMPARE(reprOf(convert), repr);
        QCOMPARE(py.messages(QtWarningMsg), QStringList());
    }

    // Values of a QML engine, read on the worker thread while the engine's thread waits.
    void jsValues_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("repr");
        QTest::addColumn<QString>("warning");

        QTest::newRow("array") << "[1, 'ab', null, undefined]" << "[1.0, 'ab', None, None]" << "";
        // The hole in the array converts to None, like undefined.
        QTest::newRow("array with hole") << "[ , 1]" << "[None, 1.0]" << "";
        QTest::newRow("empty array") << "[]" << "[]" << "";
        QTest::newRow("nested arrays") << "[[1], [[2]]]" << "[[1.0], [[2.0]]]" << "";
        QTest::newRow("object") << "({n: 2, b: true, o: {x: 'y'}})" << "{'n': 2.0, 'b': True, 'o': {'x': 'y'}}" << "";
        QTest::newRow("empty object") << "({})" << "{}" << "";
        // Even integral JS numbers such as 0 and 3 come out as floats.
        QTest::newRow("zero is a float") << "0" << "0.0" << "";
        QTest::newRow("integral number") << "3" << "3.0" << "";
        QTest::newRow("negative number") << "-1.5" << "-1.5" << "";
        QTest::newRow("true") << "true" << "True" << "";
        QTest::newRow("null") << "null" << "None" << "";
        QTest::newRow("undefined") << "undefined" << "None" << "";
        QTest::newRow("string") << "'Säure 😀'" << "'Säure 😀'" << "";
        QTest::newRow("empty string") << "''" << "''" << "";
        // A Symbol has no rule, so it becomes None with the noRule warning naming QJSValue.
        QTest::newRow("symbol") << "Symbol('s')" << "None" << noRule.arg("QJSValue");
    }

    void jsValues()
    {
        QFETCH(QString, script);
        QFETCH(QString, repr);
        QFETCH(QString, warning);
        // Each row gets a new engine on the test thread, so one row's script cannot leave state
        // behind for the next.
        QJSEngine engine;
        const QJSValue value = engine.evaluate(script);
        QVERIFY(!value.isError());
        QCOMPARE(reprOf([&] { return castQt2Py(value); }), repr);
        QCOMPARE(py.messages(QtWarningMsg), warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    // Nesting up to the limit converts fully; below it a value becomes None with one critical line.
    void depthLimit_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("walked");
        QTest::addColumn<bool>("refused");

        // walk passes 64 containers in every row. Past the limit, the 64th container holds None in
        // place of the deeper value.
        QTest::newRow("lists at the limit") << nestedLists(maxNestingDepth) << "(64, 1)" << false;
        QTest::newRow("lists past the limit") << nestedLists(maxNestingDepth + 1) << "(64, None)" << true;
        QTest::newRow("lists far past the limit") << nestedLists(100000) << "(64, None)" << true;
        QTest::newRow("maps at the limit") << nestedMaps(maxNestingDepth) << "(64, 1)" << false;
        QTest::newRow("maps past the limit") << nestedMaps(maxNestingDepth + 1) << "(64, None)" << true;
        QTest::newRow("maps far past the limit") << nestedMaps(10000) << "(64, None)" << true;
        // The 64 JSON arrays end in 1.0, because JSON numbers are doubles.
        QTest::newRow("json at the limit") << QVariant(nestedJsonArrays(maxNestingDepth)) << "(64, 1.0)" << false;
        QTest::newRow("json past the limit") << QVariant(nestedJsonArrays(maxNestingDepth + 1)) << "(64, None)" << true;
        QTest::newRow("json far past the limit") << QVariant(nestedJsonArrays(10000)) << "(64, None)" << true;
    }

    // However deep the input goes, a refusal must log exactly one critical line about nesting
    // depth over 64.
    void depthLimit()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, walked);
        QFETCH(bool, refused);
        convertToResult([&] { return castQt2Py(input); });
        QCOMPARE(walk(), walked);
        const QStringList critical = py.messages(QtCriticalMsg);
        QCOMPARE(critical.size(), refused ? 1 : 0);
        if (refused)
            QVERIFY2(critical[0].contains(QStringLiteral("Verschachtelungstiefe über 64")), qPrintable(critical[0]));
    }

    void cyclicJsValuesStopAtTheLimit_data()
    {
        QTest::addColumn<QString>("script");
        // The object refers to itself through 'self', which walk follows because the object has no
        // 'k' key.
        QTest::newRow("object") << "(function () { var a = {name: 'a'}; a.self = a; return a; })()";
        QTest::newRow("array") << "(function () { var a = [1]; a.push(a); return a; })()";
    }

    // A cycle never ends, so the converter must stop at the depth limit: 64 levels, then None, and
    // one critical line.
    void cyclicJsValuesStopAtTheLimit()
    {
        QFETCH(QString, script);
        QJSEngine engine;
        const QJSValue value = engine.evaluate(script);
        convertToResult([&] { return castQt2Py(value); });
        QCOMPARE(walk(), QStringLiteral("(64, None)"));
        QCOMPARE(py.messages(QtCriticalMsg).size(), 1);
    }
};

// The test class is declared in this source file, so the moc output generated from it is included
// at the end.
QTEST_MAIN(TestQt2Py)
#include "tst_qt2py.moc"
