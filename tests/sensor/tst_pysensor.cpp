#include "pyhost.h"
#include "settings/pypropertycheck.h"
#include "tavrik/gpio/gpio.h"
#include "tavrik/sensor/sensor.h"
#include "tavrik/settings/settings.h"
#include "tavrik/simulator/simulator.h"

#include "gpiod_standin/gpiod_standin.h"

#include <QSignalSpy>
#include <QtTest>

using pytest::PyPropertyRow;

namespace {

const std::string chipPath = "/dev/gpiochip0";

// Zeroes the readings, sets the default sensor kinds, clears both offsets and the simulator
// inputs, so a test that fails midway leaves none of these for the next; init calls it before
// every test.
void restore()
{
    Sensor* s = Sensor::instance();
    // Setting a value without offset writes both the reading and its raw value, as the offsets
    // rows show, so this clears both.
    s->set_lw_without_offset(0.0);
    s->set_p_without_offset(0.0);
    s->setLwType(SensorEnums::ILFS_02_TK2);
    s->setPType(SensorEnums::SMC_PSE564_02);
    s->setLwSensorDefective(false);
    Settings::instance()->setLwOffset(0.0);
    Settings::instance()->setPOffset(0.0);
    Simulator::instance()->setSimAIn0(0);
    Simulator::instance()->setSimAIn1(0);
}

} // namespace

// tavrik.sensor as the controller package uses it; GPIO edges come from the
// stand-in chip.
class TestPySensor : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

private Q_SLOTS:
    // Thirty-two lines, so channel 17 in conductivityPulses lies on the chip.
    void initTestCase() { gpiod_standin::addChip(chipPath, "gpiochip0", 32); }

    void init()
    {
        restore();
        py.clear();
        // Every later snippet relies on these names being bound in the host.
        PY_VERIFY(py.exec("import tavrik.sensor, tavrik.settings, tavrik.simulator, tavrik.gpio\n"
                          "from tavrik.sensor import Sensor, SensorClass, SensorEnum, SensorLwEnum, SensorPEnum, "
                          "DIn, AIn\n"
                          "from tavrik.settings import SettingsValues\n"
                          "from tavrik.simulator import Simulator\n"
                          "from tavrik.gpio import GPIO"));
    }

    // The GPIO thread a test started ends with it; the stand-in chip keeps its lines free.
    void cleanup()
    {
        // Stops the GPIO thread that setup_lw_edge_detect starts; reset then frees the lines, so
        // the next test can request them again.
        GPIO::instance()->stop();
        gpiod_standin::reset();
    }

    void cleanupTestCase() { GPIO::instance()->stop(); }

    void enums()
    {
        // The members come out in declaration order, not value order: P is 6 yet is listed before
        // AIn1 and AIn2.
        QCOMPARE(py.eval("[(n, int(m)) for n, m in SensorEnum.__members__.items()]").value,
                 QStringLiteral("[('Start', 0), ('Stop', 1), ('Level', 2), ('Lw', 3), ('P', 6), ('AIn1', 4), "
                                "('AIn2', 5)]"));
        QCOMPARE(py.eval("[(n, int(m)) for n, m in SensorLwEnum.__members__.items()]").value,
                 QStringLiteral("[('Seli_SLI_03', 0), ('ILFS_02_TK2', 1)]"));
        QCOMPARE(py.eval("[(n, int(m)) for n, m in SensorPEnum.__members__.items()]").value,
                 QStringLiteral("[('SMC_PSE564_02', 0), ('Gems_3500R0006G01B000', 1)]"));
        // The members are reachable only through their enumeration, not as names of the module.
        QCOMPARE(py.eval("[hasattr(tavrik.sensor, n) for n in ('Start', 'P', 'Seli_SLI_03')]").value,
                 QStringLiteral("[False, False, False]"));
        // No arithmetic on these enumerations.
        QCOMPARE(py.exec("SensorEnum.P + 1").errorType, QStringLiteral("TypeError"));
    }

    void inputs()
    {
        // The three digital inputs in start, stop, level order, unassigned to any line (num -1).
        QCOMPARE(py.eval("[(d.name, d.state, d.num, d.enum) for d in Sensor.all_dins]").value,
                 QStringLiteral("[('start', False, -1, <SensorEnum.Start: 0>), ('stop', False, -1, "
                                "<SensorEnum.Stop: 1>), ('level', False, -1, <SensorEnum.Level: 2>)]"));
        // The analog inputs are numbered 0 and 1 although named A-In-1 and A-In-2.
        QCOMPARE(py.eval("[(a.name, a.value, a.num, a.enum) for a in (Sensor.ain1, Sensor.ain2)]").value,
                 QStringLiteral("[('A-In-1', 0.0, 0, <SensorEnum.AIn1: 4>), ('A-In-2', 0.0, 1, "
                                "<SensorEnum.AIn2: 5>)]"));
        // The objects of the program, not copies.
        QCOMPARE(py.eval("[a is b for a, b in zip(Sensor.all_dins, (Sensor.start, Sensor.stop, Sensor.level))]")
                     .value,
                 QStringLiteral("[True, True, True]"));
        // Each access builds a fresh Python list, so the lists differ while their elements stay
        // the program's objects.
        QCOMPARE(py.eval("Sensor.all_dins is not Sensor.all_dins and type(Sensor.all_dins) is list").value,
                 QStringLiteral("True"));
        // Writes from Python must reach the C++ objects, checked on the C++ side below.
        PY_VERIFY(py.exec("Sensor.level.state = True\nSensor.ain2.value = 4.5"));
        QCOMPARE(Sensor::instance()->level()->state(), true);
        QCOMPARE(Sensor::instance()->aIn2()->value(), 4.5);
        // Names take any object through str().
        PY_VERIFY(py.exec("Sensor.ain1.name = 7\nSensor.stop.name = None"));
        // The number 7 arrives as the text "7", None as "None".
        QCOMPARE(Sensor::instance()->aIn1()->name(), QStringLiteral("7"));
        QCOMPARE(py.eval("(Sensor.ain1.name, Sensor.stop.name)").value, QStringLiteral("('7', 'None')"));
        // restore() resets none of the inputs' states, values or names, so the test puts them back
        // itself.
        PY_VERIFY(py.exec("Sensor.level.state = False\nSensor.ain2.value = 0\n"
                          "Sensor.ain1.name = 'A-In-1'\nSensor.stop.name = 'stop'"));
    }

    void inputsFromEnums()
    {
        // din_from_enum and ain_from_enum return the very objects matching their enumerator.
        QCOMPARE(py.eval("[Sensor.din_from_enum(e) is d for e, d in ((SensorEnum.Start, Sensor.start), "
                         "(SensorEnum.Stop, Sensor.stop), (SensorEnum.Level, Sensor.level))]")
                     .value,
                 QStringLiteral("[True, True, True]"));
        QCOMPARE(py.eval("[Sensor.ain_from_enum(e) is a for e, a in ((SensorEnum.AIn1, Sensor.ain1), "
                         "(SensorEnum.AIn2, Sensor.ain2))]")
                     .value,
                 QStringLiteral("[True, True]"));
        // Enumerators of another kind give None rather than an error.
        QCOMPARE(py.eval("[Sensor.din_from_enum(e) for e in (SensorEnum.Lw, SensorEnum.P, SensorEnum.AIn1, "
                         "SensorEnum.AIn2)]")
                     .value,
                 QStringLiteral("[None, None, None, None]"));
        QCOMPARE(py.eval("[Sensor.ain_from_enum(e) for e in (SensorEnum.Start, SensorEnum.Stop, SensorEnum.Level, "
                         "SensorEnum.Lw, SensorEnum.P)]")
                     .value,
                 QStringLiteral("[None, None, None, None, None]"));
    }

    // One row per writable property: the C++ object and property, the Python path (also the row
    // name), a value differing from the default, and the QVariant expected on the C++ side;
    // checkPythonProperty does the checking.
    void everyPropertyFromPython_data()
    {
        QTest::addColumn<PyPropertyRow>("row");
        Sensor* s = Sensor::instance();
        const QString path = QStringLiteral("tavrik.sensor.Sensor.");
        const auto add = [](QObject* object, const char* property, const QString& python, const char* other,
                            const QVariant& expected) {
            QTest::newRow(qPrintable(python)) << PyPropertyRow{object, property, python, QLatin1String(other),
                                                                expected, QString()};
        };
        // Each sensor kind is set to the one that restore() does not choose, so the write shows as
        // a change.
        add(s, "lwType", path + "lw_type", "SensorLwEnum.Seli_SLI_03", QVariant::fromValue(SensorEnums::Seli_SLI_03));
        add(s, "pType", path + "p_type", "SensorPEnum.Gems_3500R0006G01B000",
            QVariant::fromValue(SensorEnums::Gems_3500R0006G01B000));
        add(s, "lwSensorDefective", path + "lw_sensor_defective", "True", true);
        const std::pair<const char*, DIn*> dins[] = {{"start", s->start()}, {"stop", s->stop()}, {"level", s->level()}};
        for (const auto& [name, input] : dins) {
            const QString p = path + QLatin1String(name) + QLatin1Char('.');
            // The Python escape yields a non-ASCII name, checking that it passes through
            // unchanged.
            add(input, "name", p + "name", "'Taster \\u00e4'", QStringLiteral("Taster ä"));
            add(input, "state", p + "state", "True", true);
            add(input, "num", p + "num", "12", 12);
        }
        const std::pair<const char*, AIn*> ains[] = {{"ain1", s->aIn1()}, {"ain2", s->aIn2()}};
        for (const auto& [name, input] : ains) {
            const QString p = path + QLatin1String(name) + QLatin1Char('.');
            add(input, "name", p + "name", "'Eingang \\u00b5'", QStringLiteral("Eingang µ"));
            add(input, "value", p + "value", "2.75", 2.75);
            add(input, "num", p + "num", "-3", -3);
        }
    }

    void everyPropertyFromPython()
    {
        QFETCH(PyPropertyRow, row);
        pytest::checkPythonProperty(py, row);
    }

    void readOnlyValues()
    {
        Sensor* s = Sensor::instance();
        // The readings are set from C++ only; lw_ticks stays 0 because no pulse has been counted.
        s->setLeitwert(1.5);
        s->setDruck(2.5);
        s->setRawLeitwert(3.5);
        s->setRawDruck(4.5);
        QCOMPARE(py.eval("(Sensor.leitwert, Sensor.druck, Sensor.raw_leitwert, Sensor.raw_druck, Sensor.lw_ticks)")
                     .value,
                 QStringLiteral("(1.5, 2.5, 3.5, 4.5, 0)"));
        // Assigning each attribute to itself raises AttributeError, for the readings as much as
        // for the input objects and the all_dins list.
        for (const char* name : {"leitwert", "druck", "raw_leitwert", "raw_druck", "lw_ticks", "start", "all_dins",
                                 "ain1"})
            QCOMPARE(py.exec(QStringLiteral("Sensor.%1 = Sensor.%1").arg(QLatin1String(name))).errorType,
                     QStringLiteral("AttributeError"));
        QCOMPARE(py.exec("Sensor.start.enum = SensorEnum.Stop").errorType, QStringLiteral("AttributeError"));
        // None of the binding's classes can be constructed from Python, with or without arguments.
        for (const char* construct : {"SensorClass()", "DIn()", "AIn()", "DIn(SensorEnum.Start, 'x')"})
            QCOMPARE(py.exec(QLatin1String(construct)).errorType, QStringLiteral("TypeError"));
    }

    // With the offsets set in offsets() (pressure 0.5, conductivity 0.25):
    // set_p_and_apply_offset(3.0) stores 3.0 − 0.5 = 2.5 as druck and 3.0 as raw, returning 2.5;
    // the without-offset calls store the value twice and return None. NaN and infinities are
    // returned by the applying calls but stored by neither kind, emit no signal and log one
    // critical line.
    void offsets_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("values"); // (leitwert, raw_leitwert, druck, raw_druck)
        QTest::addColumn<QString>("refusal"); // the value in the critical line; nothing changes
        const QString untouched = QStringLiteral("(0.0, 0.0, 0.0, 0.0)");
        QTest::newRow("pressure less its offset") << "Sensor.set_p_and_apply_offset(3.0)" << "2.5"
                                                  << "(0.0, 0.0, 2.5, 3.0)" << "";
        QTest::newRow("conductivity less its offset") << "Sensor.set_lw_and_apply_offset(10)" << "9.75"
                                                      << "(9.75, 10.0, 0.0, 0.0)" << "";
        QTest::newRow("pressure as it is") << "Sensor.set_p_without_offset(3.0)" << "None" << "(0.0, 0.0, 3.0, 3.0)"
                                           << "";
        QTest::newRow("conductivity as it is") << "Sensor.set_lw_without_offset(10.0)" << "None"
                                               << "(10.0, 10.0, 0.0, 0.0)" << "";
        QTest::newRow("pressure NaN") << "Sensor.set_p_and_apply_offset(float('nan'))" << "nan" << untouched << "nan";
        QTest::newRow("conductivity NaN") << "Sensor.set_lw_and_apply_offset(float('nan'))" << "nan" << untouched
                                          << "nan";
        QTest::newRow("pressure NaN as it is") << "Sensor.set_p_without_offset(float('nan'))" << "None" << untouched
                                               << "nan";
        QTest::newRow("conductivity NaN as it is") << "Sensor.set_lw_without_offset(float('nan'))" << "None"
                                                   << untouched << "nan";
        QTest::newRow("pressure infinity") << "Sensor.set_p_and_apply_offset(float('inf'))" << "inf" << untouched
                                           << "inf";
        QTest::newRow("conductivity minus infinity") << "Sensor.set_lw_and_apply_offset(float('-inf'))" << "-inf"
                                                     << untouched << "-inf";
        QTest::newRow("pressure infinity as it is") << "Sensor.set_p_without_offset(float('inf'))" << "None"
                                                    << untouched << "inf";
        QTest::newRow("conductivity infinity as it is") << "Sensor.set_lw_without_offset(float('inf'))" << "None"
                                                        << untouched << "inf";
    }

    void offsets()
    {
        QFETCH(QString, call);
        QFETCH(QString, result);
        QFETCH(QString, values);
        QFETCH(QString, refusal);
        // Set through Python's SettingsValues; restore() clears them again before the next test.
        PY_VERIFY(py.exec("SettingsValues.p_offset = 0.5\nSettingsValues.lw_offset = 0.25"));
        SignalLog changes(Sensor::instance());
        QCOMPARE(py.eval(call).value, result);
        QCOMPARE(py.eval("(Sensor.leitwert, Sensor.raw_leitwert, Sensor.druck, Sensor.raw_druck)").value, values);
        // Signals are emitted exactly when the value is not refused.
        QCOMPARE(changes.emitted().isEmpty(), !refusal.isEmpty());
        QCOMPARE(py.messages(QtCriticalMsg),
                 refusal.isEmpty() ? QStringList()
                                   : QStringList{QStringLiteral("[Sensor WERT UNGÜLTIG] %1 wird ignoriert.").arg(refusal)});
    }

    // A simulated pressure moves the simulator's A-In 0 by the installed sensor.
    void pressureFromTheSimulator_data()
    {
        // Per row: the installed pressure sensor, the simulated pressure, the percentage A-In 0
        // then holds, the resulting druck and any critical lines.
        QTest::addColumn<QString>("sensorKind");
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("druck");
        QTest::addColumn<QStringList>("critical");
        QTest::newRow("SMC 2.5 bar") << "SMC_PSE564_02" << "2.5" << 60 << "2.5" << QStringList();
        QTest::newRow("SMC 0 bar") << "SMC_PSE564_02" << "0" << 20 << "0.0" << QStringList();
        QTest::newRow("Gems 2.5 bar") << "Gems_3500R0006G01B000" << "2.5" << 42 << "2.5" << QStringList();
        QTest::newRow("Gems 6 bar, an int") << "Gems_3500R0006G01B000" << "6" << 100 << "6.0" << QStringList();
        // 1e300 saturates to the largest int, which the simulator clamps to 100 with a line of its
        // own, while druck keeps the pressure as given.
        QTest::newRow("beyond any int") << "Gems_3500R0006G01B000" << "1e300" << 100 << "1e+300"
                                        << QStringList{QStringLiteral(
                                               "[Simulator WERT ZU GROß] 2147483647 wird zu 100 geändert.")};
        // A refused pressure leaves A-In 0 at 0 and druck at 0.0.
        QTest::newRow("NaN changes nothing") << "SMC_PSE564_02" << "float('nan')" << 0 << "0.0"
                                             << QStringList{QStringLiteral("[Sensor WERT UNGÜLTIG] nan wird ignoriert.")};
        QTest::newRow("infinity changes nothing")
            << "Gems_3500R0006G01B000" << "float('inf')" << 0 << "0.0"
            << QStringList{QStringLiteral("[Sensor WERT UNGÜLTIG] inf wird ignoriert.")};
    }

    void pressureFromTheSimulator()
    {
        QFETCH(QString, sensorKind);
        QFETCH(QString, pressure);
        QFETCH(int, percent);
        QFETCH(QString, druck);
        QFETCH(QStringList, critical);
        PY_VERIFY(py.exec(QStringLiteral("Sensor.p_type = SensorPEnum.%1\n"
                                         "result = Sensor.p_change_from_simulator(%2)")
                              .arg(sensorKind, pressure)));
        // The call returns nothing; A-In 0 carries the percentage for the chosen sensor.
        QCOMPARE(py.eval("(result, Simulator.a_in_0)").value, QStringLiteral("(None, %1)").arg(percent));
        QCOMPARE(py.eval("Sensor.druck").value, druck);
        // A simulated pressure changes druck only, never the raw value.
        QCOMPARE(py.eval("Sensor.raw_druck").value, QStringLiteral("0.0"));
        QCOMPARE(py.messages(QtCriticalMsg), critical);
    }

    // The binding refuses these before anything is called.
    void wrongArguments_data()
    {
        // Each snippet raises TypeError in the binding, so neither Sensor nor its start input may
        // emit a signal and no GPIO thread may start.
        QTest::addColumn<QString>("code");
        QTest::newRow("negative channel") << "Sensor.setup_lw_edge_detect(-1)";
        // 2**32 does not fit an unsigned 32-bit channel, as -1 does not.
        QTest::newRow("channel beyond 32 bits") << "Sensor.setup_lw_edge_detect(channel=2**32)";
        QTest::newRow("text for a number") << "Sensor.set_lw_and_apply_offset('10')";
        QTest::newRow("int for an enum") << "Sensor.din_from_enum(0)";
        QTest::newRow("int for a sensor kind") << "Sensor.lw_type = 0";
        QTest::newRow("other enumeration") << "Sensor.p_type = SensorLwEnum.Seli_SLI_03";
        QTest::newRow("text for a state") << "Sensor.start.state = 'an'";
        QTest::newRow("float for a number") << "Sensor.ain1.num = 1.5";
        // p_change_from_simulator takes its argument only by position.
        QTest::newRow("named argument without a name") << "Sensor.p_change_from_simulator(p=1.0)";
    }

    void wrongArguments()
    {
        QFETCH(QString, code);
        SignalLog recorder(Sensor::instance());
        SignalLog start(Sensor::instance()->start());
        QCOMPARE(py.exec(code).errorType, QStringLiteral("TypeError"));
        QCOMPARE(recorder.emitted(), QByteArrayList());
        QCOMPARE(start.emitted(), QByteArrayList());
        // Shows the refused setup_lw_edge_detect calls never reached GPIO.
        QVERIFY(!GPIO::instance()->isRunning());
    }

    // From the controller's calls to the count on the GPIO thread and the
    // evaluation on this one. Runs last: the evaluation then goes on.
    void conductivityPulses()
    {
        PY_VERIFY(py.exec("GPIO.open_chip(path_to_dev='gpiochip0')\n"
                          "GPIO.consumer_prefix = 'lx_'\n"
                          "Sensor.setup_lw_edge_detect(channel=17)"));
        // The line is requested on the GPIO thread, hence the polling wait.
        QTRY_VERIFY(gpiod_standin::lineState(chipPath, 17).requested);
        const gpiod_standin::LineState line = gpiod_standin::lineState(chipPath, 17);
        // The consumer name is the prefix followed by the channel number.
        QCOMPARE(line.consumer, std::string("lx_17"));
        QCOMPARE(line.requestType, int(gpiod::line_request::EVENT_FALLING_EDGE));

        // Five edges injected on the watched line.
        for (int i = 0; i < 5; ++i)
            QVERIFY(gpiod_standin::injectEdge(chipPath, 17, false));
        // The GPIO thread counts them, so the count is polled until it reaches 5.
        QTRY_COMPARE(py.eval("Sensor.lw_ticks").value, QStringLiteral("5"));

        // The first evaluation takes every pulse counted so far; the next one finds none.
        QSignalSpy defective(Sensor::instance(), &Sensor::lwSensorDefectiveChanged);
        // Starting the evaluation takes the five pulses: lw_ticks drops to 0 and a frequency above
        // zero is computed.
        PY_VERIFY(py.exec("Sensor.init_lw_timer()"));
        QTRY_COMPARE(py.eval("Sensor.lw_ticks").value, QStringLiteral("0"));
        QVERIFY(Sensor::instance()->lwFreqHz() > 0);
        // The following period counts no pulses, so the sensor is marked defective and the
        // conductivity reads 0.0.
        QTRY_COMPARE(py.eval("(Sensor.lw_sensor_defective, Sensor.leitwert)").value, QStringLiteral("(True, 0.0)"));
        // What the controller writes against the pulses holds only until the next period.
        defective.clear();
        PY_VERIFY(py.exec("Sensor.lw_sensor_defective = False"));
        // Two changes: the write to False, then the next period setting it back to True.
        QTRY_COMPARE(defective.count(), 2);
        QCOMPARE(py.eval("Sensor.lw_sensor_defective").value, QStringLiteral("True"));

        // release() frees the line on the chip and leaves the watched set alone.
        PY_VERIFY(py.exec("GPIO.release(line=17)"));
        // Checked without waiting, so release takes effect before the call returns.
        QVERIFY(!gpiod_standin::lineState(chipPath, 17).requested);
        // The GPIO thread goes on running after a single line is released.
        QVERIFY(GPIO::instance()->isRunning());
    }
};

// Builds the application object and runs the slots in declaration order.
QTEST_MAIN(TestPySensor)
#include "tst_pysensor.moc"
