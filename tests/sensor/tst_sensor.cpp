#include "tavrik/gpio/gpio.h"
#include "tavrik/sensor/sensor.h"
#include "tavrik/settings/settings.h"
#include "tavrik/simulator/simulator.h"

#include "gpiod_standin/gpiod_standin.h"
#include "support/logcapture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <thread>

namespace {

const std::string chipPath = "/dev/gpiochip0";

// Writes both offsets through the Settings singleton, which is where the sensor's offset
// arithmetic reads them.
void setOffsets(double lw, double p)
{
    Settings::instance()->setLwOffset(lw);
    Settings::instance()->setPOffset(p);
}

void tick(int pulses)
{
    for (int i = 0; i < pulses; ++i)
        Sensor::instance()->lwTick(17, false);
}

} // namespace

class TestSensor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Start-up creates these on the GUI thread.
        GPIO::instance();
        Sensor::instance();
        Settings::instance();
        Simulator::instance();
        gpiod_standin::addChip(chipPath, "gpiochip0", 32);
    }

    // Runs before every test function and every data row, so values, offsets and the defective
    // flag left by an earlier row cannot leak into the next one.
    void init()
    {
        Sensor* s = Sensor::instance();
        s->evaluateLw(1); // drops pulses left by a previous test
        s->set_lw_without_offset(0.0);
        s->set_p_without_offset(0.0);
        s->setLwSensorDefective(false);
        setOffsets(0.0, 0.0);
    }

    void cleanup()
    {
        GPIO::instance()->stop();
        gpiod_standin::reset();
    }

    // Pins the numeric enum values that QML and the simulator rely on, and the default sensor
    // types of a fresh sensor.
    void inputsAndEnums()
    {
        Sensor* s = Sensor::instance();
        QCOMPARE(SensorEnums::StartBtn, 0);
        QCOMPARE(SensorEnums::SensorLw, 3);
        QCOMPARE(SensorEnums::SensorP, 6);
        QCOMPARE(SensorEnums::ILFS_02_TK2, 1);
        QCOMPARE(SensorEnums::Gems_3500R0006G01B000, 1);
        QCOMPARE(s->lwType(), SensorEnums::ILFS_02_TK2);
        QCOMPARE(s->pType(), SensorEnums::SMC_PSE564_02);
        QVERIFY(QMetaType::fromName("SensorEnums::SensorEnum").isValid());

        // The three digital inputs start unassigned to any line (num is -1), while the two
        // analogue inputs carry channel numbers 0 and 1.
        const std::array<DIn*, 3> dins = s->allDins();
        QCOMPARE(dins[0], s->start());
        QCOMPARE(dins[1], s->stop());
        QCOMPARE(dins[2], s->level());
        const QStringList names{"start", "stop", "level"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(dins[i]->name(), names[i]);
            QCOMPARE(dins[i]->id(), SensorEnums::SensorEnum(i));
            QCOMPARE(dins[i]->state(), false);
            QCOMPARE(dins[i]->num(), -1);
        }
        QCOMPARE(s->aIn1()->name(), QStringLiteral("A-In-1"));
        QCOMPARE(s->aIn1()->num(), 0);
        QCOMPARE(s->aIn1()->id(), SensorEnums::AIn1);
        QCOMPARE(s->aIn2()->name(), QStringLiteral("A-In-2"));
        QCOMPARE(s->aIn2()->num(), 1);
        QCOMPARE(s->aIn2()->value(), 0.0);

        // Enum values 3 (SensorLw) and 6 (SensorP) map to neither a digital nor an analogue input,
        // so din_from_enum and ain_from_enum must both return empty for them.
        const QHash<int, QObject*> expected{{0, s->start()}, {1, s->stop()}, {2, s->level()}, {4, s->aIn1()},
                                            {5, s->aIn2()}};
        for (int e = 0; e <= 6; ++e) {
            const auto sensor = SensorEnums::SensorEnum(e);
            const std::optional<DIn*> din = s->din_from_enum(sensor);
            const std::optional<AIn*> ain = s->ain_from_enum(sensor);
            QCOMPARE(din ? static_cast<QObject*>(*din) : nullptr, e <= 2 ? expected.value(e) : nullptr);
            QCOMPARE(ain ? static_cast<QObject*>(*ain) : nullptr, e >= 4 && e <= 5 ? expected.value(e) : nullptr);
        }
    }

    // Starting at the offsets skips what QObject declares, so only Sensor's own properties and
    // methods are listed, in declaration order; adding, removing or reordering a property, signal,
    // slot or invokable breaks this test.
    void metaObject()
    {
        const QMetaObject& meta = Sensor::staticMetaObject;
        QStringList properties;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            properties << QString::fromLatin1(meta.property(i).name());
        QCOMPARE(properties, QStringList({"start", "stop", "level", "aIn1", "aIn2", "leitwert", "druck", "rawLeitwert",
                                          "rawDruck", "lwType", "pType", "lwSensorDefective"}));
        QStringList methods;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            methods << QString::fromLatin1(meta.method(i).methodSignature());
        QCOMPARE(methods, QStringList({"leitwertChanged()", "druckChanged()", "rawLeitwertChanged()",
                                       "rawDruckChanged()", "lwTypeChanged()", "pTypeChanged()",
                                       "lwSensorDefectiveChanged()",
                                       "stateChangeRequested(SensorEnums::SensorEnum,bool)", "_initLwTimerSignal()",
                                       "_calcLw()", "_initLwTimer()",
                                       "requestValueChange(SensorEnums::SensorEnum,QJSValue)"}));
    }

    // The rows fit a value of hz squared times 10⁻⁶, less the conductivity offset. For example
    // 20000 Hz gives 400 and 2000 Hz gives 4, which becomes 3.5 after an offset of 0.5.
    void pulsesBecomeConductivity_data()
    {
        QTest::addColumn<int>("pulses");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<double>("offset");
        QTest::addColumn<qint64>("hz");
        QTest::addColumn<double>("leitwert");
        // 5000 pulses in 250 ms are 20000 pulses per second.
        QTest::newRow("full scale") << 5000 << qint64(250) << 0.0 << qint64(20000) << 400.0;
        QTest::newRow("1 kHz") << 250 << qint64(250) << 0.0 << qint64(1000) << 1.0;
        // 1 pulse in 300 ms is 3.33 Hz, cut to the integer 3 before squaring, which gives 0.000009
        // rather than about 0.0000111.
        QTest::newRow("truncated frequency") << 1 << qint64(300) << 0.0 << qint64(3) << 0.000009;
        QTest::newRow("with offset") << 500 << qint64(250) << 0.5 << qint64(2000) << 3.5;
        QTest::newRow("truncated, with offset") << 1 << qint64(300) << 0.25 << qint64(3) << 0.000009 - 0.25;
    }

    // Marks the sensor defective before spying, so the single expected change shows that a period
    // with pulses clears the flag.
    void pulsesBecomeConductivity()
    {
        QFETCH(int, pulses);
        QFETCH(qint64, elapsedMs);
        QFETCH(double, offset);
        QFETCH(qint64, hz);
        QFETCH(double, leitwert);
        setOffsets(offset, 0.0);
        QCOMPARE(Settings::instance()->lwOffset(), offset);

        Sensor* s = Sensor::instance();
        s->setLwSensorDefective(true);
        QSignalSpy defective(s, &Sensor::lwSensorDefectiveChanged);
        tick(pulses);
        // The counter holds exactly what tick fed in, and evaluateLw resets it to zero after using
        // it.
        QCOMPARE(s->lwTicks(), qint64(pulses));
        s->evaluateLw(elapsedMs);
        QCOMPARE(s->lwTicks(), qint64(0));
        QCOMPARE(s->lwFreqHz(), hz);
        QCOMPARE(s->leitwert(), leitwert);
        QCOMPARE(s->lwSensorDefective(), false);
        QCOMPARE(defective.count(), 1);
    }

    // A zero-length period must neither divide by zero nor consume the pulses: the 10 ticks stay
    // counted and fall into the next 1000 ms period, giving 10 Hz.
    void zeroElapsedIsSkipped()
    {
        Sensor* s = Sensor::instance();
        QSignalSpy leitwert(s, &Sensor::leitwertChanged);
        QSignalSpy defective(s, &Sensor::lwSensorDefectiveChanged);
        tick(10);
        s->evaluateLw(0);
        QCOMPARE(s->lwTicks(), qint64(10));
        QCOMPARE(leitwert.count(), 0);
        QCOMPARE(defective.count(), 0);
        s->evaluateLw(1000);
        QCOMPARE(s->lwFreqHz(), qint64(10));
        QCOMPARE(s->lwTicks(), qint64(0));
    }

    // The conductivity offset is set to 0.5 to show that a pulseless period forces the value to
    // exactly 0.0 instead of 0 − 0.5.
    void periodsWithoutPulsesMarkTheSensorDefective()
    {
        Sensor* s = Sensor::instance();
        setOffsets(0.5, 0.0);
        QCOMPARE(Settings::instance()->lwOffset(), 0.5);
        s->set_lw_without_offset(5.0);
        QSignalSpy leitwert(s, &Sensor::leitwertChanged);
        QSignalSpy defective(s, &Sensor::lwSensorDefectiveChanged);
        // Two empty periods in a row are evaluated, yet each spy sees one change, so repeating the
        // same value and flag emits nothing more.
        s->evaluateLw(250);
        s->evaluateLw(250);
        QCOMPARE(s->leitwert(), 0.0); // no offset subtracted
        QCOMPARE(s->lwSensorDefective(), true);
        QCOMPARE(leitwert.count(), 1);
        QCOMPARE(defective.count(), 1);

        // The next period overrides what the controller wrote.
        s->setLwSensorDefective(false);
        s->evaluateLw(250);
        QCOMPARE(s->lwSensorDefective(), true);
        // A single pulse in a 250 ms period is enough to clear the flag again.
        tick(1);
        s->evaluateLw(250);
        QCOMPARE(s->lwSensorDefective(), false);
    }

    void pulsesFromTheGpioLineAndTheTimer()
    {
        Sensor* s = Sensor::instance();
        GPIO::instance()->open_chip(QByteArray::fromStdString(chipPath));
        std::thread([s] { s->setup_lw_edge_detect(17); }).join();
        QTRY_VERIFY(gpiod_standin::lineState(chipPath, 17).requested);
        // Conductivity pulses are counted on falling edges only.
        QCOMPARE(gpiod_standin::lineState(chipPath, 17).requestType, int(gpiod::line_request::EVENT_FALLING_EDGE));

        for (int i = 0; i < 7; ++i)
            QVERIFY(gpiod_standin::injectEdge(chipPath, 17, false));
        // Injected edges reach the counter asynchronously, hence QTRY; seven of them over 1000 ms
        // give 7 Hz.
        QTRY_COMPARE(s->lwTicks(), qint64(7));
        s->evaluateLw(1000);
        QCOMPARE(s->lwFreqHz(), qint64(7));
        QCOMPARE(s->lwSensorDefective(), false);

        // Pulses counted before the timer starts fall into its first period.
        for (int i = 0; i < 3; ++i)
            QVERIFY(gpiod_standin::injectEdge(chipPath, 17, false));
        QTRY_COMPARE(s->lwTicks(), qint64(3));

        // Started from another thread, the timer runs on this one.
        QSignalSpy leitwert(s, &Sensor::leitwertChanged);
        QSignalSpy defective(s, &Sensor::lwSensorDefectiveChanged);
        // The spies are created before the timer starts so the first period's emission cannot be
        // missed; wait then runs this thread's event loop, where the timer fires.
        std::thread([s] { s->init_lw_timer(); }).join();
        QVERIFY(leitwert.wait());
        QCOMPARE(s->lwTicks(), qint64(0));
        QVERIFY(s->leitwert() > 0.0);
        QVERIFY(s->lwTimerActive());
        // The next period has no pulses.
        QVERIFY(defective.wait());
        QCOMPARE(s->lwSensorDefective(), true);
        QCOMPARE(s->leitwert(), 0.0);
    }

    // The offset is subtracted from the raw value: 10 − 0.25 gives 9.75 and 3 − 0.5 gives 2.5. The
    // raw value is kept unchanged beside it.
    void controllerValues_data()
    {
        QTest::addColumn<bool>("pressure");
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("value");
        QTest::newRow("conductivity") << false << 10.0 << 0.0 << 10.0;
        QTest::newRow("conductivity with offset") << false << 10.0 << 0.25 << 9.75;
        QTest::newRow("pressure") << true << 3.0 << 0.0 << 3.0;
        QTest::newRow("pressure with offset") << true << 3.0 << 0.5 << 2.5;
    }

    void controllerValues()
    {
        QFETCH(bool, pressure);
        QFETCH(double, raw);
        QFETCH(double, offset);
        QFETCH(double, value);
        // Only the offset of the quantity under test is non-zero, so a call that subtracted the
        // wrong offset would fail the comparison.
        setOffsets(pressure ? 0.0 : offset, pressure ? offset : 0.0);

        Sensor* s = Sensor::instance();
        QSignalSpy valueChanged(s, pressure ? &Sensor::druckChanged : &Sensor::leitwertChanged);
        QSignalSpy rawChanged(s, pressure ? &Sensor::rawDruckChanged : &Sensor::rawLeitwertChanged);
        const double result = pressure ? s->set_p_and_apply_offset(raw) : s->set_lw_and_apply_offset(raw);
        QCOMPARE(result, value);
        QCOMPARE(pressure ? s->druck() : s->leitwert(), value);
        QCOMPARE(pressure ? s->rawDruck() : s->rawLeitwert(), raw);
        QCOMPARE(valueChanged.count(), 1);
        QCOMPARE(rawChanged.count(), 1);

        // The without-offset setters write the same number to both the raw and the displayed
        // value, ignoring the configured offset.
        if (pressure)
            s->set_p_without_offset(4.5);
        else
            s->set_lw_without_offset(4.5);
        QCOMPARE(pressure ? s->druck() : s->leitwert(), 4.5);
        QCOMPARE(pressure ? s->rawDruck() : s->rawLeitwert(), 4.5);
    }

    // A value that is no finite number, given or after the offset, is stored
    // nowhere: the header would show "Infinity bar".
    void valuesThatAreNoFiniteNumberChangeNothing_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("log");
        const double inf = std::numeric_limits<double>::infinity();
        const QString ignored = QStringLiteral("[%1 WERT UNGÜLTIG] %2 wird ignoriert.");
        // Infinity less a finite offset stays infinity and is rejected, and the log shows the
        // infinite value.
        QTest::newRow("pressure less offset") << "p offset" << inf << 0.5 << ignored.arg("Sensor", "inf");
        QTest::newRow("conductivity less offset") << "lw offset" << -inf << 0.25 << ignored.arg("Sensor", "-inf");
        // −1.7e308 less 1.7e308 overflows to −inf, so a finite input is rejected after the offset
        // is applied, and the log shows the overflowed result.
        QTest::newRow("pressure overflows with the offset") << "p offset" << -1.7e308 << 1.7e308
                                                            << ignored.arg("Sensor", "-inf");
        QTest::newRow("pressure as it is") << "p" << inf << 0.0 << ignored.arg("Sensor", "inf");
        QTest::newRow("conductivity as it is") << "lw" << -inf << 0.0 << ignored.arg("Sensor", "-inf");
        QTest::newRow("analogue input") << "ain" << inf << 0.0 << ignored.arg("AIn", "inf");
        // Settings rejects a non-finite offset itself and logs under its own tag.
        QTest::newRow("pressure offset") << "set p offset" << -inf << 0.0 << ignored.arg("Settings", "-inf");
        QTest::newRow("conductivity offset") << "set lw offset" << inf << 0.0 << ignored.arg("Settings", "inf");
    }

    void valuesThatAreNoFiniteNumberChangeNothing()
    {
        QFETCH(QString, call);
        QFETCH(double, value);
        QFETCH(double, offset);
        QFETCH(QString, log);
        Sensor* s = Sensor::instance();
        Settings* settings = Settings::instance();
        // Both offsets are set to the row's offset, and finite starting values are stored, so any
        // write caused by the rejected call would show up in the comparison.
        setOffsets(offset, offset);
        s->set_lw_without_offset(1.5);
        s->set_p_without_offset(2.5);
        s->aIn1()->setValue(3.5);
        const auto values = [&] {
            return QList<double>{s->leitwert(), s->rawLeitwert(), s->druck(),          s->rawDruck(),
                                 s->aIn1()->value(), settings->lwOffset(), settings->pOffset()};
        };
        const QList<double> before = values();
        LogCapture capture;

        if (call == QLatin1String("p offset"))
            s->set_p_and_apply_offset(value);
        else if (call == QLatin1String("lw offset"))
            s->set_lw_and_apply_offset(value);
        else if (call == QLatin1String("p"))
            s->set_p_without_offset(value);
        else if (call == QLatin1String("lw"))
            s->set_lw_without_offset(value);
        else if (call == QLatin1String("ain"))
            QVERIFY(!s->aIn1()->setValue(value));
        else if (call == QLatin1String("set p offset"))
            QVERIFY(!settings->setPOffset(value));
        else
            QVERIFY(!settings->setLwOffset(value));

        QCOMPARE(values(), before);
        // Each rejection logs exactly one critical line and no more.
        QCOMPARE(capture.critical(), QStringList{log});
        // Puts the shared analogue input back to 0.0, which init does not reset and
        // analogueRequestsAreNotImplemented expects.
        s->aIn1()->setValue(0.0);
    }

    void simulatorPercentages_data()
    {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("value");
        // Pressure drives simAIn0 and conductivity drives simAIn1; the other channel must stay as
        // it was.
        QTest::addColumn<int>("percent"); // -1: the simulator keeps its value
        QTest::addColumn<QString>("log");

        const int p = SensorEnums::SensorP;
        const int lw = SensorEnums::SensorLw;
        const double inf = std::numeric_limits<double>::infinity();
        const QString large = QStringLiteral("[Simulator WERT ZU GROß] %1 wird zu 100 geändert.");
        // The SMC rows fit 20 + 16 per bar: 0 bar gives 20, 2.5 bar gives 60 and 5 bar gives 100.
        QTest::newRow("SMC 2.5 bar") << p << int(SensorEnums::SMC_PSE564_02) << 2.5 << 60 << QString();
        QTest::newRow("SMC 0 bar") << p << int(SensorEnums::SMC_PSE564_02) << 0.0 << 20 << QString();
        QTest::newRow("SMC 5 bar") << p << int(SensorEnums::SMC_PSE564_02) << 5.0 << 100 << QString();
        // The Gems rows fit bar × 100 / 6, rounded: 2.5 bar gives 41.7, shown as 42, and 1000 bar
        // gives 16667, which is logged and capped at 100.
        QTest::newRow("Gems 2.5 bar") << p << int(SensorEnums::Gems_3500R0006G01B000) << 2.5 << 42 << QString();
        QTest::newRow("Gems 1000 bar") << p << int(SensorEnums::Gems_3500R0006G01B000) << 1000.0 << 100
                                       << large.arg(16667);
        // A NaN or an infinity changes nothing: neither the simulator nor the stored value.
        const QString ignored = QStringLiteral("[Sensor WERT UNGÜLTIG] nan wird ignoriert.");
        QTest::newRow("Gems infinity") << p << int(SensorEnums::Gems_3500R0006G01B000) << inf << -1
                                       << QStringLiteral("[Sensor WERT UNGÜLTIG] inf wird ignoriert.");
        QTest::newRow("Gems -infinity") << p << int(SensorEnums::Gems_3500R0006G01B000) << -inf << -1
                                        << QStringLiteral("[Sensor WERT UNGÜLTIG] -inf wird ignoriert.");
        QTest::newRow("Seli infinity") << lw << int(SensorEnums::Seli_SLI_03) << inf << -1
                                       << QStringLiteral("[Sensor WERT UNGÜLTIG] inf wird ignoriert.");
        QTest::newRow("Gems NaN") << p << int(SensorEnums::Gems_3500R0006G01B000) << std::nan("") << -1 << ignored;
        QTest::newRow("SMC NaN") << p << int(SensorEnums::SMC_PSE564_02) << std::nan("") << -1 << ignored;
        QTest::newRow("Seli 50 mS/cm") << lw << int(SensorEnums::Seli_SLI_03) << 50.0 << 60 << QString();
        // A value far past the integer range is reported as INT_MAX before being capped at 100.
        QTest::newRow("Seli 1e300 mS/cm") << lw << int(SensorEnums::Seli_SLI_03) << 1e300 << 100 << large.arg(INT_MAX);
        // For the ILFS conductivity sensor the simulator keeps its value, while the stored
        // conductivity is still updated.
        QTest::newRow("ILFS 50 mS/cm") << lw << int(SensorEnums::ILFS_02_TK2) << 50.0 << -1 << QString();
        QTest::newRow("Seli NaN") << lw << int(SensorEnums::Seli_SLI_03) << std::nan("") << -1 << ignored;
        QTest::newRow("ILFS NaN") << lw << int(SensorEnums::ILFS_02_TK2) << std::nan("") << -1 << ignored;
    }

    void simulatorPercentages()
    {
        QFETCH(int, sensor);
        QFETCH(int, kind);
        QFETCH(double, value);
        QFETCH(int, percent);
        QFETCH(QString, log);

        Sensor* s = Sensor::instance();
        Simulator* sim = Simulator::instance();
        const bool pressure = sensor == SensorEnums::SensorP;
        if (pressure)
            s->setPType(SensorEnums::SensorPEnum(kind));
        else
            s->setLwType(SensorEnums::SensorLwEnum(kind));
        // A known simulator value of 33 makes "kept its value" testable, since no row expects 33.
        const int before = 33;
        pressure ? sim->setSimAIn0(before) : sim->setSimAIn1(before);
        const int otherBefore = pressure ? sim->simAIn1() : sim->simAIn0();
        const double rawBefore = pressure ? s->rawDruck() : s->rawLeitwert();
        const double storedBefore = 1.5;
        // A known finite stored value lets a rejected request be seen as leaving that value
        // untouched with no change signal.
        pressure ? s->setDruck(storedBefore) : s->setLeitwert(storedBefore);
        QSignalSpy storedChanged(s, pressure ? &Sensor::druckChanged : &Sensor::leitwertChanged);

        LogCapture capture;
        s->requestValueChange(SensorEnums::SensorEnum(sensor), QJSValue(value));
        QCOMPARE(pressure ? sim->simAIn0() : sim->simAIn1(), percent < 0 ? before : percent);
        QCOMPARE(pressure ? sim->simAIn1() : sim->simAIn0(), otherBefore);
        QCOMPARE(pressure ? s->druck() : s->leitwert(), std::isfinite(value) ? value : storedBefore);
        QCOMPARE(storedChanged.count(), std::isfinite(value) ? 1 : 0);
        // A simulator request sets the displayed value only; the raw value stays what it was.
        QCOMPARE(pressure ? s->rawDruck() : s->rawLeitwert(), rawBefore);
        QCOMPARE(capture.critical(), log.isEmpty() ? QStringList() : QStringList{log});

        // Restores the default types, because init does not reset them and inputsAndEnums expects
        // the defaults.
        s->setLwType(SensorEnums::ILFS_02_TK2);
        s->setPType(SensorEnums::SMC_PSE564_02);
    }

    void digitalRequestsGoToTheController()
    {
        Sensor* s = Sensor::instance();
        QSignalSpy requests(s, &Sensor::stateChangeRequested);
        s->requestValueChange(SensorEnums::StartBtn, QJSValue(true));
        s->requestValueChange(SensorEnums::StartBtn, QJSValue(false));
        s->requestValueChange(SensorEnums::StopBtn, QJSValue(true));
        // The level switch toggles; the window passes null.
        s->requestValueChange(SensorEnums::SensorLevel, QJSValue(QJSValue::NullValue));
        s->level()->setState(true);
        s->requestValueChange(SensorEnums::SensorLevel, QJSValue(QJSValue::NullValue));
        s->level()->setState(false);

        const QList<QPair<SensorEnums::SensorEnum, bool>> expected{{SensorEnums::StartBtn, true},
                                                                    {SensorEnums::StartBtn, false},
                                                                    {SensorEnums::StopBtn, true},
                                                                    {SensorEnums::SensorLevel, true},
                                                                    {SensorEnums::SensorLevel, false}};
        QCOMPARE(requests.count(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(requests[i][0].value<SensorEnums::SensorEnum>(), expected[i].first);
            QCOMPARE(requests[i][1].toBool(), expected[i].second);
        }
        // requestValueChange only emits stateChangeRequested; the input itself keeps the state the
        // test last set.
        QCOMPARE(s->level()->state(), false); // only the controller changes the input
    }

    void qmlSeesTheInputs()
    {
        QQmlEngine engine;
        // The tavrik.sensor module is found among the compiled-in resources under the ":/" root.
        engine.addImportPath(QStringLiteral(":/"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import tavrik.sensor
            QtObject {
                property string startName: Sensor.start.name
                property int aIn2Num: Sensor.aIn2.num
                property int pressure: SensorEnums.SensorP
                property int gems: SensorEnums.Gems_3500R0006G01B000
                property bool defective: Sensor.lwSensorDefective
                function press() { Sensor.requestValueChange(SensorEnums.StopBtn, true) }
            })",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("startName").toString(), QStringLiteral("start"));
        QCOMPARE(object->property("aIn2Num").toInt(), 1);
        QCOMPARE(object->property("pressure").toInt(), 6);
        QCOMPARE(object->property("gems").toInt(), 1);

        // The property binding must follow the NOTIFY signal, so a change made from C++ after
        // creation is visible in QML.
        Sensor::instance()->setLwSensorDefective(true);
        QCOMPARE(object->property("defective").toBool(), true);

        QSignalSpy requests(Sensor::instance(), &Sensor::stateChangeRequested);
        // A plain JavaScript true passed from QML reaches the same request path as a QJSValue from
        // C++.
        QVERIFY(QMetaObject::invokeMethod(object.get(), "press"));
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests[0][0].value<SensorEnums::SensorEnum>(), SensorEnums::StopBtn);
        QCOMPARE(requests[0][1].toBool(), true);

        // SensorEnums is exposed for its enums only, so creating an instance in QML must fail with
        // an error and a warning.
        QQmlComponent creating(&engine);
        creating.setData("import tavrik.sensor\nSensorEnums {}", QUrl());
        QTest::ignoreMessage(QtWarningMsg, "QQmlComponent: Component is not ready");
        QVERIFY(!creating.create());
        QVERIFY(creating.errorString().contains(QStringLiteral("Error: only enums")));
    }

    // Analogue inputs accept no requests: each one logs a warning naming its enum, emits no state
    // change and leaves the value alone.
    void analogueRequestsAreNotImplemented()
    {
        Sensor* s = Sensor::instance();
        QSignalSpy requests(s, &Sensor::stateChangeRequested);
        LogCapture capture;
        s->requestValueChange(SensorEnums::AIn1, QJSValue(5));
        s->requestValueChange(SensorEnums::AIn2, QJSValue(5));
        QCOMPARE(capture.texts(QtWarningMsg), QStringList({QStringLiteral("Nicht implementiert: SensorEnums::AIn1"),
                                                           QStringLiteral("Nicht implementiert: SensorEnums::AIn2")}));
        QCOMPARE(requests.count(), 0);
        QCOMPARE(s->aIn1()->value(), 0.0);
    }
};

// Runs without a GUI application object; the event loop needed by QSignalSpy::wait and QTRY is
// still available.
QTEST_GUILESS_MAIN(TestSensor)
#include "tst_sensor.moc"
