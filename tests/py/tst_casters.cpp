/*
 * Checks the pybind11 casters and converters of _tavrik_test from the Python side, on a PyHost
 * that init() clears and refills with helper classes before each test function and data row.
 * roundTrips sends values through echo functions and expects the repr back with nothing logged.
 * failures checks what each bad value leaves: an empty value with one critical line (plus one Gui
 * report for Python errors), or a TypeError before the bound function runs, told apart by the
 * bound_calls counter. The Holder tests check that attribute assignment goes through the same
 * casters.
 */
#include "pyhost.h"

#include <QtTest>

class TestCasters : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // Runs `call` in Python: its repr(), or "TypeError: <text>" when it raises one.
    QString outcomeOf(const QString& call)
    {
        // Drops one character from each end of what reprOrTypeError() returns; the data rows are
        // written without that outer pair, so the row "text" expects 'abc' for t.echo_str('abc').
        return py.reprOrTypeError(call).mid(1).chopped(1);
    }

    // bound_calls() counts calls that got past the casters, so its change across one call tells a
    // rejected argument (0) from a loaded, possibly empty, value (1).
    int boundCalls() { return py.eval("t.bound_calls()").value.toInt(); }

private Q_SLOTS:
    void init()
    {
        py.clear();
        // Text is a str subclass for its data row; BadStr's __str__ raises, so any caster that
        // falls back on str() meets a Python RuntimeError.
        PY_VERIFY(py.exec(R"(
            import _tavrik_test as t
            class Text(str): pass
            class BadStr:
                def __str__(self):
                    raise RuntimeError('str kaputt')
        )"));
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("result");

        QTest::newRow("text") << "t.echo_str('abc')" << "'abc'";
        QTest::newRow("empty text") << "t.echo_str('')" << "''";
        QTest::newRow("non-ASCII text") << "t.echo_str('Säure, Spülen €')" << "'Säure, Spülen €'";
        // The backslashes are doubled so that Python, not C++, reads the \U escapes; both
        // characters lie outside the basic plane and must come back whole.
        QTest::newRow("outside the basic plane") << "t.echo_str('\\U0001F600\\U0001D11E')" << "'😀𝄞'";
        QTest::newRow("text of a number") << "t.echo_str(42)" << "'42'";
        QTest::newRow("text of None") << "t.echo_str(None)" << "'None'";
        QTest::newRow("text of a str subclass") << "t.echo_str(Text('geerbt'))" << "'geerbt'";
        // The text ends at the embedded NUL: 'vor\x00nach' comes back as 'vor'.
        QTest::newRow("text cut at NUL") << "t.echo_str('vor\\x00nach')" << "'vor'";
        QTest::newRow("colour by name") << "t.echo_color('red')" << "'#ff0000'";
        QTest::newRow("colour by #rrggbb") << "t.echo_color('#00Ff7f')" << "'#00ff7f'";
        QTest::newRow("invalid colour") << "t.echo_color('keine Farbe')" << "'#000000'";
        QTest::newRow("empty map") << "t.echo_map({})" << "{}";
        // A QVariantMap keeps its keys sorted, so a map given with 'b' first comes back with 'a'
        // first; 2 stays an int and 1.5 a float.
        QTest::newRow("map in key order") << "t.echo_map({'b': 2, 'a': 1.5})" << "{'a': 1.5, 'b': 2}";
        QTest::newRow("nested map")
            << "t.echo_map({'ä': {'n': [True, 'x', (1, 2)]}, 'e': {}})" << "{'e': {}, 'ä': {'n': [True, 'x', [1, 2]]}}";
        QTest::newRow("map from pairs") << "t.echo_map([('k', 'v')])" << "{'k': 'v'}";
        QTest::newRow("empty string list") << "t.echo_str_list([])" << "[]";
        QTest::newRow("string list") << "t.echo_str_list(['a', 'ü', ''])" << "['a', 'ü', '']";
        QTest::newRow("string list from a tuple") << "t.echo_str_list(('a', 'b'))" << "['a', 'b']";
        QTest::newRow("string list from a set") << "t.echo_str_list({'s'})" << "['s']";
        QTest::newRow("string list from a generator") << "t.echo_str_list(x for x in 'gh')" << "['g', 'h']";
        QTest::newRow("string list of other items") << "t.echo_str_list([1, None, 'x'])" << "['1', 'None', 'x']";
        QTest::newRow("no points") << "t.echo_points([])" << "[]";
        // Each point takes the first two items of any sequence, as floats; the third item of (5,
        // 6, 7) is dropped.
        QTest::newRow("points") << "t.echo_points([(1, 2), [3.5, -4], (5, 6, 7)])"
                                << "[(1.0, 2.0), (3.5, -4.0), (5.0, 6.0)]";
        QTest::newRow("no maps") << "t.echo_map_list([])" << "[]";
        QTest::newRow("maps") << "t.echo_map_list([{'a': 1}, {}, [('b', 'ü')]])" << "[{'a': 1}, {}, {'b': 'ü'}]";
        QTest::newRow("point") << "t.point((1, 2))" << "(1.0, 2.0)";
        QTest::newRow("point from a list") << "t.point([3, 4.5])" << "(3.0, 4.5)";
        QTest::newRow("point from three items") << "t.point((1, 2, 3))" << "(1.0, 2.0)";
    }

    void roundTrips()
    {
        QFETCH(QString, call);
        QFETCH(QString, result);
        QCOMPARE(outcomeOf(call), result);
        // A round trip must be silent: no critical or warning line and no exception report.
        QCOMPARE(py.messages(QtCriticalMsg), QStringList());
        QCOMPARE(py.messages(QtWarningMsg), QStringList());
        QCOMPARE(py.reports().size(), 0);
    }

    // What goes wrong, and what each failure leaves: the empty value with a
    // logged line (and a report for Python errors), or a TypeError in Python.
    void failures_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("result");   // repr, or the start of "TypeError: ..."
        QTest::addColumn<QString>("critical"); // start of the one critical line, if any
        QTest::addColumn<bool>("called");      // the bound function ran

        const QString reported = QStringLiteral("py::error_already_set: ");
        const QString castError = QStringLiteral("py::cast_error: ");
        const QString unsuitable = QStringLiteral("TypeError: echo_"); // pybind11: incompatible function arguments
        const QString german = QStringLiteral("TypeError: Das an callback() übergebene Object darf nur einfache Typen");

        QTest::newRow("text with failing str()") << "t.echo_str(BadStr())" << "''" << reported + "RuntimeError" << true;
        QTest::newRow("text with lone surrogate") << "t.echo_str('a\\udcff')" << unsuitable << "" << false;
        QTest::newRow("colour with failing str()") << "t.echo_color(BadStr())" << "'#000000'" << reported + "RuntimeError" << true;
        QTest::newRow("point of a number") << "t.point(5)" << "(0.0, 0.0)" << reported + "TypeError" << true;
        QTest::newRow("point of one item") << "t.point((1,))" << "(0.0, 0.0)" << reported + "IndexError" << true;
        QTest::newRow("point of texts") << "t.point(('a', 'b'))" << "(0.0, 0.0)" << castError << true;
        QTest::newRow("map of None") << "t.echo_map(None)" << "{}" << reported + "TypeError" << true;
        QTest::newRow("map with an object") << "t.echo_map({'k': object()})" << german << "" << false;
        // Only the item 2**31 fails to load and becomes None; 'a' and the first list item are
        // kept, and one cast_error line is logged.
        QTest::newRow("map with a big int keeps the rest")
            << "t.echo_map({'a': 1, 'k': [1, 2**31]})" << "{'a': 1, 'k': [1, None]}" << castError << true;
        QTest::newRow("map with unencodable key") << "t.echo_map({'\\udcff': 1})" << unsuitable << "" << false;
        QTest::newRow("map with unencodable value") << "t.echo_map({'a': ['\\udcff']})" << unsuitable << "" << false;
        // pybind11 words its TypeError for a keyword call by calling Python.
        QTest::newRow("text by keyword with lone surrogate") << "t.echo_str_named(text='a\\udcff')" << unsuitable << "" << false;
        QTest::newRow("map by keyword with unencodable value")
            << "t.echo_map_named(map={'a': '\\udcff'})" << unsuitable << "" << false;
        // The dict contains itself; loading stops at the depth named in the message, logs a line
        // starting "castPy2Qt: " and raises a TypeError, so echo_map does not run and no report is
        // posted.
        QTest::newRow("cyclic map") << "(lambda d: (d.__setitem__('d', d), t.echo_map(d))[1])({})"
                                    << "TypeError: Das an callback() übergebene Object ist tiefer als 64" << "castPy2Qt: " << false;
        QTest::newRow("string list of a number") << "t.echo_str_list(5)" << "[]" << reported + "TypeError" << true;
        QTest::newRow("string list with failing str()") << "t.echo_str_list(['a', BadStr()])" << "[]" << reported + "RuntimeError" << true;
        QTest::newRow("string list with unencodable item") << "t.echo_str_list(['\\udcff'])" << unsuitable << "" << false;
        // One bad item empties the whole list: [(1, 2), 5] loads as [], not [(1.0, 2.0)].
        QTest::newRow("points with a number") << "t.echo_points([(1, 2), 5])" << "[]" << reported + "TypeError" << true;
        QTest::newRow("points with texts") << "t.echo_points([(1, 2), ('a', 2)])" << "[]" << castError << true;
        QTest::newRow("maps with a number") << "t.echo_map_list([{'a': 1}, 5])" << "[]" << reported + "TypeError" << true;
        QTest::newRow("maps of a number") << "t.echo_map_list(5)" << "[]" << reported + "TypeError" << true;
        QTest::newRow("maps with an object") << "t.echo_map_list([{'k': object()}])" << german << "" << false;
    }

    void failures()
    {
        QFETCH(QString, call);
        QFETCH(QString, result);
        QFETCH(QString, critical);
        QFETCH(bool, called);
        const int callsBefore = boundCalls();
        const QString outcome = outcomeOf(call);
        // A TypeError row gives only the start of its message; every other row must match the repr
        // exactly.
        QVERIFY2(outcome.startsWith(result), qPrintable(outcome));
        if (!result.startsWith(QLatin1String("TypeError")))
            QCOMPARE(outcome, result);
        // The bound function must have run exactly once when called is true, and not at all
        // otherwise.
        QCOMPARE(boundCalls() - callsBefore, called ? 1 : 0);

        const QStringList lines = py.messages(QtCriticalMsg);
        QCOMPARE(lines.size(), critical.isEmpty() ? 0 : 1);
        if (critical.isEmpty())
            return;
        QVERIFY2(lines[0].startsWith(critical), qPrintable(lines[0]));
        // Only Python errors are reported to Gui; cast_error and castPy2Qt lines post nothing.
        const bool pythonError = critical.startsWith(QLatin1String("py::error_already_set"));
        QCOMPARE(py.reports().size(), pythonError ? 1 : 0);
        if (pythonError) {
            // For a Python error the line ends with the guard's place in the caster source,
            // ./qt/src/py/types and a line number, and the report's text ends with that place in
            // its "Zeile" form.
            QVERIFY2(QRegularExpression(QStringLiteral(" \\./qt/src/py/types \\d+$")).match(lines[0]).hasMatch(),
                     qPrintable(lines[0]));
            const QString text = py.reports()[0].value("text").toString();
            QVERIFY2(QRegularExpression(QStringLiteral("\nZeile \\d+ in types$")).match(text).hasMatch(), qPrintable(text));
        }
    }

    // A failed load leaves the attribute as it was: assigning a lone surrogate raises a TypeError
    // and h.text keeps 'alt'.
    void textPropertyOfAFailedLoadKeepsItsValue()
    {
        PY_VERIFY(py.exec(R"(
            h = t.Holder()
            h.text = 'alt'
            try:
                h.text = 'neu\udcff'
                raised = False
            except TypeError:
                raised = True
        )"));
        QCOMPARE(py.eval("(raised, h.text)").value, QStringLiteral("(True, 'alt')"));
    }

    // Assignment uses the same casters as arguments: a number or None becomes its str() text, a
    // failing str() empties the text and posts one report, and a colour name is stored as #rrggbb.
    void propertiesTakeTheirLoadedValue_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("reports");
        QTest::newRow("text from a number") << "h.text = 42" << "h.text == '42'" << 0;
        QTest::newRow("text from None") << "h.text = None" << "h.text == 'None'" << 0;
        QTest::newRow("text from a failing str()") << "h.text = BadStr()" << "h.text == ''" << 1;
        QTest::newRow("colour by name") << "h.color = 'blue'" << "h.color == '#0000ff'" << 0;
    }

    void propertiesTakeTheirLoadedValue()
    {
        QFETCH(QString, assignment);
        QFETCH(QString, value);
        QFETCH(int, reports);
        PY_VERIFY(py.exec(QStringLiteral("h = t.Holder()\nh.text = 'alt'\n") + assignment));
        QCOMPARE(py.eval(value).value, QStringLiteral("True"));
        QCOMPARE(py.reports().size(), reports);
    }
};

QTEST_MAIN(TestCasters)
#include "tst_casters.moc"
