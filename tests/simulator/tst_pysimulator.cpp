/*
 * Exercises the Python face of the Simulator singleton through an embedded interpreter host. Each
 * test runs code with py.exec or py.eval and compares the printed results, the C++ side, and the
 * messages the host recorded. init resets the singleton to its construction values and clears the
 * host before importing the module names, so no row sees another row's values. Property round
 * trips go to checkPythonProperty with one table row per property. The remaining tests cover
 * clamping of a_in_0, rejected types, the default and limit-key collections, SimKeys and SimuEnum.
 */
#include "pyhost.h"
#include "settings/pypropertycheck.h"
#include "tavrik/simulator/simulator.h"

#include <QSignalSpy>
#include <QtTest>

using pytest::PyPropertyRow;

// tavrik.simulator as the controller package uses it.
class TestPySimulator : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // The limits are reset before each value: after a row that set the minimum to 80 and the
    // maximum to 20, writing the value 0 first would clamp it to 80.
    static void restore()
    {
        Simulator* s = Simulator::instance();
        s->setEnabled(false);
        s->setSimAIn0Min(0);
        s->setSimAIn0Max(100);
        s->setSimAIn0(0);
        s->setSimAIn1Min(0);
        s->setSimAIn1Max(100);
        s->setSimAIn1(0);
        s->setSimScaleFactor(1.0);
        s->changePIncRate(0.05);
        s->changePDecRate(0.1);
    }

private Q_SLOTS:
    void init()
    {
        restore();
        py.clear();
        // The import runs on every init, so each row has the module and its names bound after
        // clear.
        PY_VERIFY(py.exec("import tavrik.simulator\n"
                          "from tavrik.simulator import Simulator, SimulatorClass, SimKeys, SimuEnum"));
    }

    void everyPropertyFromPython_data()
    {
        QTest::addColumn<PyPropertyRow>("row");
        Simulator* s = Simulator::instance();
        // Each row's Python name is an attribute under this path, for example
        // tavrik.simulator.Simulator.a_in_0.
        const QString path = QStringLiteral("tavrik.simulator.Simulator.");
        const auto add = [&](const char* property, const char* python, const char* other, const QVariant& expected,
                             bool hasDefault = false) {
            // Each row is named after the Python attribute. other is the Python literal that is
            // written, expected is the C++ value it must produce, and the last field names the
            // matching _default attribute (a_in_0 gives a_in_0_default), or is left empty when the
            // property has none.
            QTest::newRow(python) << PyPropertyRow{s, property, path + QLatin1String(python), QLatin1String(other),
                                                   expected,
                                                   hasDefault ? QLatin1String(python) + "_default" : QString()};
        };
        // Only enabled, a_in_0, a_in_1 and scale_factor carry a default, the same four _default
        // names that SimKeys lists.
        add("enabled", "enabled", "True", true, true);
        add("simAIn0Min", "a_in_0_min", "-5", -5);
        add("simAIn0Max", "a_in_0_max", "120", 120);
        // Value rows stay within the limits that restore sets, so none of them is clamped; a_in_1
        // uses the maximum, 100, itself.
        add("simAIn0", "a_in_0", "42", 42, true);
        add("simAIn1Min", "a_in_1_min", "10", 10);
        add("simAIn1Max", "a_in_1_max", "90", 90);
        add("simAIn1", "a_in_1", "100", 100, true);
        add("simScaleFactor", "scale_factor", "0.75", 0.75, true);
        add("pIncRate", "p_inc_rate", "0.125", 0.125);
        // The integer literal 2 written to a rate arrives as the double 2.0.
        add("pDecRate", "p_dec_rate", "2", 2.0);
    }

    void everyPropertyFromPython()
    {
        QFETCH(PyPropertyRow, row);
        pytest::checkPythonProperty(py, row);
    }

    void theOneInstance()
    {
        // Simulator is the module's single instance of SimulatorClass.
        QCOMPARE(py.eval("Simulator is tavrik.simulator.Simulator and isinstance(Simulator, SimulatorClass)").value,
                 QStringLiteral("True"));
        // Making a second instance raises TypeError, and the default attributes cannot be
        // assigned.
        QCOMPARE(py.exec("SimulatorClass()").errorType, QStringLiteral("TypeError"));
        QCOMPARE(py.exec("Simulator.p_inc_rate_default = 1.0").errorType, QStringLiteral("AttributeError"));
    }

    void clampingFromPython_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("critical");
        QTest::addColumn<int>("signals");
        // Builds the critical line the setter logs; for example ("GROß", 150, 100) gives
        // "[Simulator WERT ZU GROß] 150 wird zu 100 geändert.".
        const auto line = [](const char* what, int v, int limit) {
            return QStringLiteral("[Simulator WERT ZU %1] %2 wird zu %3 geändert.")
                .arg(QString::fromUtf8(what))
                .arg(v)
                .arg(limit);
        };
        QTest::newRow("too large") << "Simulator.a_in_0 = 150" << 100 << QStringList{line("GROß", 150, 100)} << 1;
        QTest::newRow("too small") << "Simulator.a_in_0 = -5" << 0 << QStringList{line("KLEIN", -5, 0)} << 1;
        // A second write that is too large is clamped and logged again, even though the stored
        // value is already the limit, and it counts as a second signal.
        QTest::newRow("too large again at the limit")
            << "Simulator.a_in_0 = 150\nSimulator.a_in_0 = 150" << 100
            << QStringList{line("GROß", 150, 100), line("GROß", 150, 100)} << 2;
        // Writing the limit itself after a clamp changes nothing, so there is no log line and no
        // second signal.
        QTest::newRow("the limit itself after that")
            << "Simulator.a_in_0 = 150\nSimulator.a_in_0 = 100" << 100 << QStringList{line("GROß", 150, 100)} << 1;
        // With a minimum of 80 above a maximum of 20, the minimum wins for 10 and 50, the maximum
        // wins for 90, and 20 is left stored.
        QTest::newRow("minimum above maximum")
            << "Simulator.a_in_0_min = 80\nSimulator.a_in_0_max = 20\n"
               "Simulator.a_in_0 = 10\nSimulator.a_in_0 = 50\nSimulator.a_in_0 = 90"
            << 20 << QStringList{line("KLEIN", 10, 80), line("KLEIN", 50, 80), line("GROß", 90, 20)} << 3;
        // Lowering the maximum below the stored 50 does not clamp it; the single signal comes from
        // writing 50.
        QTest::newRow("a limit leaves the value")
            << "Simulator.a_in_0 = 50\nSimulator.a_in_0_max = 30" << 50 << QStringList() << 1;
    }

    void clampingFromPython()
    {
        QFETCH(QString, code);
        QFETCH(int, stored);
        QFETCH(QStringList, critical);
        QFETCH(int, signals);
        QSignalSpy changed(Simulator::instance(), &Simulator::simAIn0Changed);
        // One statement at a time: the GUI thread hears of each before the next.
        for (const QString& statement : code.split(QLatin1Char('\n')))
            PY_VERIFY(py.exec(statement));
        QCOMPARE(Simulator::instance()->simAIn0(), stored);
        // The value read back in Python must agree with the one C++ holds.
        QCOMPARE(py.eval("Simulator.a_in_0").value, QString::number(stored));
        // Critical messages recorded by the host, in the order they were logged.
        QCOMPARE(py.messages(QtCriticalMsg), critical);
        QCOMPARE(changed.count(), signals);
    }

    void wrongTypes_data()
    {
        QTest::addColumn<QString>("code");
        // Each row must raise TypeError: the percentages and limits take only ints, a rate rejects
        // text, and 2**40 does not fit a 32-bit int.
        QTest::newRow("float into a percentage") << "Simulator.a_in_1 = 50.0";
        QTest::newRow("text into a limit") << "Simulator.a_in_0_max = '80'";
        QTest::newRow("text into a rate") << "Simulator.p_dec_rate = 'schnell'";
        QTest::newRow("too large for an int") << "Simulator.a_in_0 = 2**40";
    }

    void wrongTypes()
    {
        QFETCH(QString, code);
        SignalLog recorder(Simulator::instance());
        QCOMPARE(py.exec(code).errorType, QStringLiteral("TypeError"));
        // A rejected write emits no signal and logs nothing.
        QCOMPARE(recorder.emitted(), QByteArrayList());
        QVERIFY(py.messages(QtCriticalMsg).isEmpty());
    }

    void defaultValues()
    {
        // Enabling from C++ first shows that the defaults do not follow the current values.
        Simulator::instance()->setEnabled(true);
        PY_VERIFY(py.exec("d = Simulator.get_default_values()"));
        // Only enabled and scale_factor appear, in that order.
        QCOMPARE(py.eval("list(d.items())").value, QStringLiteral("[('enabled', False), ('scale_factor', 1.0)]"));
        PY_VERIFY(py.exec("d['enabled'] = True"));
        // Every call returns the same dict object, so a change made to it persists.
        QCOMPARE(py.eval("Simulator.get_default_values() is d and d['enabled']").value, QStringLiteral("True"));
        PY_VERIFY(py.exec("d.clear()"));
        // After d.clear(), the next call refills the same dict with the defaults.
        QCOMPARE(py.eval("Simulator.get_default_values() is d and d == {'enabled': False, 'scale_factor': 1.0}").value,
                 QStringLiteral("True"));
    }

    void minMaxKeys()
    {
        PY_VERIFY(py.exec("keys = Simulator.get_min_max_keys()"));
        // Exactly the four limit names, as a set that is the same object on every call.
        QCOMPARE(py.eval("type(keys) is set and keys == {'a_in_0_min', 'a_in_0_max', 'a_in_1_min', 'a_in_1_max'}")
                     .value,
                 QStringLiteral("True"));
        QCOMPARE(py.eval("Simulator.get_min_max_keys() is keys").value, QStringLiteral("True"));
    }

    void simKeys()
    {
        const QString names = QStringLiteral(
            "['enabled', 'enabled_default', 'a_in_0', 'a_in_0_min', 'a_in_0_max', 'a_in_0_default', 'a_in_1', "
            "'a_in_1_min', 'a_in_1_max', 'a_in_1_default', 'scale_factor', 'scale_factor_default']");
        // Each SimKeys attribute is a string equal to its own name, and Simulator has an attribute
        // of each such name.
        QCOMPARE(py.eval(QStringLiteral("[getattr(SimKeys, n) for n in %1] == %1").arg(names)).value,
                 QStringLiteral("True"));
        QCOMPARE(py.eval(QStringLiteral("all(hasattr(Simulator, n) for n in %1)").arg(names)).value,
                 QStringLiteral("True"));
        // An instance made without arguments sees the same names; the rates are not keys,
        // construction with arguments raises TypeError, and the attributes are read-only.
        QCOMPARE(py.eval("SimKeys().scale_factor_default").value, QStringLiteral("'scale_factor_default'"));
        QCOMPARE(py.eval("hasattr(SimKeys, 'p_inc_rate')").value, QStringLiteral("False"));
        QCOMPARE(py.exec("SimKeys(1)").errorType, QStringLiteral("TypeError"));
        QCOMPARE(py.exec("SimKeys.a_in_0 = 'x'").errorType, QStringLiteral("AttributeError"));
    }

    void simuEnum()
    {
        // Members are numbered from 0 in declaration order, matching Simulator::SimEnum in C++.
        QCOMPARE(py.eval("[(n, int(m)) for n, m in SimuEnum.__members__.items()]").value,
                 QStringLiteral("[('Enabled', 0), ('AIn0', 1), ('AIn1', 2), ('Lw', 3)]"));
        // Lw is reached only through SimuEnum and is not exported at module level.
        QCOMPARE(py.eval("hasattr(tavrik.simulator, 'Lw')").value, QStringLiteral("False"));
    }
};

QTEST_MAIN(TestPySimulator)
#include "tst_pysimulator.moc"
