/*
 * Checks PY_ERROR_GUARD and the project-relative file names it logs: compile-time asserts pin
 * tavrik::projectRelativePath, and the test functions run guarded code in _tavrik_test through a
 * PyHost, then read back the critical lines and Gui reports. A Python error is logged once,
 * reported and cleared; a py::type_error passes on to Python unlogged; other C++ failures are only
 * logged; in each case the code after the guard still runs.
 */
#include "core/textcut.h"
#include "py/error_guard.h"
#include "py/exception_report.h"
#include "pyhost.h"

#include <QtTest>

namespace {

// A string equality that works in a constant expression, so EXPECT_PATH can check paths with
// static_assert.
constexpr bool sameText(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

#define EXPECT_PATH(file, root, expected)                                                              \
    static_assert(sameText(tavrik::projectRelativePath(file, root).data(), expected), file)

EXPECT_PATH("/src/qt/src/py/types.h", "/src", "./qt/src/py/types");
EXPECT_PATH("/src/qt/tavrik/actuator/actuator.cpp", "/src", "./qt/tavrik/actuator/actuator");
// The root and one extension are cut: a dotted directory stays whole, archive.tar.gz loses only
// .gz and .hidden keeps its name.
EXPECT_PATH("/src/a.b/c", "/src", "./a.b/c");
EXPECT_PATH("/src/x/archive.tar.gz", "/src", "./x/archive.tar");
EXPECT_PATH("/src/x/.hidden", "/src", "./x/.hidden");
// A root counts only as a whole directory: /srcx is not under /src, and an empty root leaves the
// path absolute.
EXPECT_PATH("/srcx/qt/main.cpp", "/src", "/srcx/qt/main");
EXPECT_PATH("/elsewhere/gen.cpp", "/src", "/elsewhere/gen");
EXPECT_PATH("/src/qt/main.cpp", "", "/src/qt/main");

} // namespace

class TestErrorGuard : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // The line in testmodule where guarded_call's guard called its function; 0 until the first
    // guarded_call.
    int guardLine() { return py.eval("t.guard_line()").value.toInt(); }

private Q_SLOTS:
    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("import _tavrik_test as t"));
    }

    void namesItsFileRelativeToTheProject()
    {
        QCOMPARE(QString::fromUtf8(TAVRIK_SOURCE_FILE), QStringLiteral("./tests/py/tst_error_guard"));
        QCOMPARE(py.eval("t.guard_file()").value, QStringLiteral("'./tests/py/testmodule'"));
    }

    void pythonErrorIsLoggedOnceReportedAndCleared()
    {
        PY_VERIFY(py.exec(R"(
            def fail():
                raise ValueError('kaputt', 2)
            ran = t.guarded_call(fail)
            after = t.guarded_call(lambda: None)
        )"));
        QCOMPARE(py.eval("(ran, after)").value, QStringLiteral("(True, True)"));

        const QStringList critical = py.messages(QtCriticalMsg);
        QCOMPARE(critical.size(), 1);
        // The critical line shows the exception's whole args tuple, and its end names the guard's
        // file and line.
        QVERIFY2(critical[0].startsWith(QLatin1String("py::error_already_set: ValueError: ('kaputt', 2)")),
                 qPrintable(critical[0]));
        QVERIFY(guardLine() > 0);
        const QString position = QStringLiteral(" ./tests/py/testmodule %1").arg(guardLine());
        QVERIFY2(critical[0].endsWith(position), qPrintable(critical[0]));

        const QList<QVariantMap> reports = py.reports();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].value("type").toString(), QStringLiteral("ValueError"));
        // The report's text holds only the first argument and the guard's place as "Zeile <n> in
        // testmodule"; the last trace frame is the function that raised.
        QCOMPARE(reports[0].value("text").toString(), QStringLiteral("kaputt\nZeile %1 in testmodule").arg(guardLine()));
        QCOMPARE(reports[0].value("withTraceback").toBool(), true);
        QCOMPARE(reports[0].value("trace").toList().last().toMap().value("func").toString(), QStringLiteral("fail"));
    }

    // The critical line names the error as the binding library does, bounded
    // as its report is: each name cut, the frames nearest to the one that
    // raised and a line "…" for the others. The library's own line holds
    // every name of every frame whole.
    void criticalLineIsBounded()
    {
        PY_VERIFY(py.exec(R"(
            space = {}
            exec(compile('def deep(n):\n    return deep(n - 1) if n else {}[0]', 'n' * 100_000, 'exec'), space)
            space['deep'].__code__ = space['deep'].__code__.replace(co_name='f' * 100_000)
            t.guarded_call(lambda: space['deep'](149))
        )"));
        const QStringList critical = py.messages(QtCriticalMsg);
        QCOMPARE(critical.size(), 1);
        const QStringList lines = critical[0].split(u'\n');
        // Header, blank line, "At:", tracebackFrameLimit frames, one "  …" line for the rest and
        // the position line: 5 plus the limit.
        QCOMPARE(lines.size(), 5 + int(tracebackFrameLimit));
        QCOMPARE(lines.mid(0, 3), (QStringList{"py::error_already_set: KeyError: 0", "", "At:"}));
        const qsizetype limit = tavrik::plainTextLimit;
        const QString frame = "  " + QString(limit, u'n') + "…(2): " + QString(limit, u'f') + "…";
        QCOMPARE(lines.mid(3, tracebackFrameLimit), QStringList(tracebackFrameLimit, frame));
        QCOMPARE(lines.at(3 + tracebackFrameLimit), "  …");
        QCOMPARE(lines.last(), QStringLiteral(" ./tests/py/testmodule %1").arg(guardLine()));
    }

    // The guard leaves no error behind: the next, unrelated Python call is untouched.
    void nextCallIsUnaffected()
    {
        PY_VERIFY(py.exec(R"(
            t.guarded_call(lambda: 1 / 0)
            import json
            value = json.loads('[1, 2]')
        )"));
        // After the caught ZeroDivisionError, the json import and call still work, and exactly one
        // report was posted.
        QCOMPARE(py.eval("value").value, QStringLiteral("[1, 2]"));
        QCOMPARE(py.reports().size(), 1);
    }

    void typeErrorReachesPythonUnlogged()
    {
        PY_VERIFY(py.exec(R"(
            try:
                t.guarded_throw('type')
                caught = None
            except TypeError as error:
                caught = str(error)
        )"));
        // py::type_error passes the guard and reaches Python as a TypeError with its text, with no
        // log line and no report.
        QCOMPARE(py.eval("caught").value, QStringLiteral("'Typfehler aus C++'"));
        QCOMPARE(py.messages(QtCriticalMsg), QStringList());
        QCOMPARE(py.reports().size(), 0);
    }

    void otherFailuresAreLoggedOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("cast error") << "cast" << "py::cast_error: Besetzungsfehler";
        QTest::newRow("standard exception") << "std" << "Std-Error: Kaputt";
        QTest::newRow("anything else") << "int" << "sonst irgendein Fehler";
    }

    void otherFailuresAreLoggedOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        const pytest::PyOutcome outcome = py.eval(QStringLiteral("t.guarded_throw('%1')").arg(kind));
        PY_VERIFY(outcome);
        // guarded_throw returning True shows the code after the guard ran; each kind logs exactly
        // its own line and posts no report.
        QCOMPARE(outcome.value, QStringLiteral("True"));
        QCOMPARE(py.messages(QtCriticalMsg), QStringList{line});
        QCOMPARE(py.reports().size(), 0);
    }

    void errorLeftByTheBindingLayerIsCleared()
    {
        // pybind11 sets a Python error before some cast errors; it must not reach the next call.
        const pytest::PyOutcome outcome = py.call([] {
            PY_ERROR_GUARD(
                PyErr_SetString(PyExc_TypeError, "Unregistered type");
                throw pybind11::cast_error("Besetzungsfehler");
            )
        });
        // PY_VERIFY fails on a pending Python error, so success shows the guard cleared the
        // TypeError set before the cast_error.
        PY_VERIFY(outcome);
        QCOMPARE(py.messages(QtCriticalMsg), QStringList{QStringLiteral("py::cast_error: Besetzungsfehler")});
    }

    void failingReportIsLoggedAndCodeGoesOn()
    {
        PY_VERIFY(py.exec(R"(
            class Broken(Exception):
                @property
                def args(self):
                    raise RuntimeError('keine args')
            def fail():
                raise Broken('x')
            ran = t.guarded_call(fail)
        )"));
        QCOMPARE(py.eval("ran").value, QStringLiteral("True"));
        const QStringList critical = py.messages(QtCriticalMsg);
        // Because the args property raises, handle_py_exception fails as well: the first line
        // still logs the error, the second logs that failure, and no report is posted.
        QCOMPARE(critical.size(), 2);
        QVERIFY(critical[0].startsWith(QLatin1String("py::error_already_set: Broken: x")));
        QVERIFY2(critical[1].startsWith(
                     QStringLiteral("std::exception während handle_py_exception(): RuntimeError: keine args")),
                 qPrintable(critical[1]));
        QCOMPARE(py.reports().size(), 0);
    }
};

QTEST_MAIN(TestErrorGuard)
#include "tst_error_guard.moc"
