/*
 * Drives the Auto singleton through the Python module tavrik.auto, hosted by pytest::PyHost, and
 * checks what the C++ side then holds. init calls py.clear() and imports the module and its names
 * again before each test, so names one test binds never reach the next. The instance outlives
 * every test function, so cleanup writes progress, limits, text and colour back to their starting
 * values. Data-driven tests compare the text of a Python expression with an expected string.
 * Refused writes are recognised by the Python exception type.
 */
#include "pyhost.h"
#include "tavrik/auto/auto.h"

#include <QtTest>

namespace py = pybind11;

// tavrik.auto from the controller's side. Every property is also written
// from Python in tests/backends.
class TestPyAuto : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

private Q_SLOTS:
    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("import tavrik.auto\nfrom tavrik.auto import Auto, AutoClass, AutoEnum, ProgressColor"));
    }

    void cleanup()
    {
        // The single shared instance keeps what a test wrote, so each property the tests below
        // change is reset here.
        Auto* a = Auto::instance();
        a->setProgress(0);
        a->setLwSaureMax(0.0);
        a->setLwSaureMin(0);
        a->setProgressStr(QStringLiteral("0 %"));
        a->setProgressColor(Auto::ProgressNormal);
    }

    void enums_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        // Each expected string fixes both the order of the members and their integer values.
        QTest::newRow("AutoEnum") << "[(n, int(m)) for n, m in AutoEnum.__members__.items()]"
                                  << "[('Toggle', 0), ('ToggleLwTestSaure', 1), ('ToggleLwTestLauge', 2)]";
        QTest::newRow("ProgressColor") << "[(n, int(m)) for n, m in ProgressColor.__members__.items()]"
                                       << "[('Normal', 0), ('Success', 1), ('Warning', 2), ('Error', 3)]";
        // The enums are scoped, so none of these member names may appear directly on the module.
        QTest::newRow("members stay in their class")
            << "[n for n in ('Toggle', 'Normal', 'Error') if hasattr(tavrik.auto, n)]" << "[]";
    }

    void enums()
    {
        QFETCH(QString, expression);
        QFETCH(QString, value);
        // The check is textual: the value text from py.eval must equal the expected string
        // exactly.
        QCOMPARE(py.eval(expression).value, value);
    }

    // The start button's request reaches the controller as AutoEnum.Toggle.
    void requestsArriveAsPythonMembers()
    {
        // Casting the C++ enumerator Auto::ToggleAuto must yield the AutoEnum member Toggle, which
        // equals 0 and has exactly that type.
        PY_VERIFY(py.call([&] { py.scope()["request"] = py::cast(Auto::ToggleAuto); }));
        QCOMPARE(py.eval("(request == AutoEnum.Toggle, request == 0, type(request) is AutoEnum)").value,
                 QStringLiteral("(True, True, True)"));
    }

    void theOneInstance()
    {
        Auto* seen = nullptr;
        // The module's Auto attribute must hold the very singleton pointer.
        PY_VERIFY(py.call([&] { seen = py.scope()["Auto"].cast<Auto*>(); }));
        QCOMPARE(seen, Auto::instance());
        // Constructing the class from Python must fail with TypeError, so Python cannot create a
        // second instance.
        QCOMPARE(py.exec("AutoClass()").errorType, QStringLiteral("TypeError"));
    }

    void valuesAsTheControllerWritesThem()
    {
        Auto* a = Auto::instance();
        // Ints are converted on the way in: 3 becomes 3.0 in the double property, and 42 becomes
        // the text "42".
        PY_VERIFY(py.exec("Auto.lw_saure_max = 3\nAuto.progress_str = 42\n"
                          "Auto.progress_color = ProgressColor.Success"));
        QCOMPARE(a->lwSaureMax(), 3.0);
        QCOMPARE(py.eval("Auto.lw_saure_max").value, QStringLiteral("3.0"));
        QCOMPARE(a->progressStr(), QStringLiteral("42"));
        QCOMPARE(a->progressColor(), Auto::ProgressSuccess);

        // No limits: 150 and -5 (no progress known) are stored as they are.
        for (const int progress : {150, -5}) {
            PY_VERIFY(py.exec(QStringLiteral("Auto.progress = %1").arg(progress)));
            QCOMPARE(a->progress(), progress);
        }
    }

    void wrongTypesAreRefused_data()
    {
        QTest::addColumn<QString>("statement");
        // Each statement must raise TypeError: a float to an int, a plain int to the enum colour,
        // and 2**31, one past the largest signed 32-bit value.
        QTest::newRow("float to an int") << "Auto.lw_saure_min = 1.5";
        QTest::newRow("int to the colour") << "Auto.progress_color = 2";
        QTest::newRow("beyond 32 bits") << "Auto.progress = 2**31";
    }

    void wrongTypesAreRefused()
    {
        QFETCH(QString, statement);
        QCOMPARE(py.exec(statement).errorType, QStringLiteral("TypeError"));
        // A refused write must leave every touched property at its starting value.
        QCOMPARE(Auto::instance()->lwSaureMin(), 0);
        QCOMPARE(Auto::instance()->progressColor(), Auto::ProgressNormal);
        QCOMPARE(Auto::instance()->progress(), 0);
    }
};

QTEST_MAIN(TestPyAuto)
#include "tst_pyauto.moc"
