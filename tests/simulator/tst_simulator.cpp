/*
 * Tests the Simulator singleton directly from C++: its construction values, clamping of the two
 * analog inputs, signals sent only on a change, its meta-object layout, its QML registration, and
 * delivery of toPy to another thread. A small table of member pointers lets the same clamping rows
 * run against AIn0 and AIn1. cleanup uses that same table to restore both inputs after every test,
 * because the singleton keeps its state from one test to the next. LogCapture collects the
 * critical lines that a clamping write produces.
 */
#include "tavrik/simulator/simulator.h"

#include "support/logcapture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <climits>

namespace {

// Member pointers for one analog input, so a row can pick its input by index into inputs.
struct AnalogInput
{
    // The value setter takes int while the limit setters take const int&, so the two pointer types
    // differ.
    bool (Simulator::*set)(int);
    int (Simulator::*get)() const;
    bool (Simulator::*setMin)(const int&);
    bool (Simulator::*setMax)(const int&);
    void (Simulator::*changed)();
};

// Index 0 is AIn0 and index 1 is AIn1, matching the input column of clamping_data.
const AnalogInput inputs[] = {
    {&Simulator::setSimAIn0, &Simulator::simAIn0, &Simulator::setSimAIn0Min, &Simulator::setSimAIn0Max,
     &Simulator::simAIn0Changed},
    {&Simulator::setSimAIn1, &Simulator::simAIn1, &Simulator::setSimAIn1Min, &Simulator::setSimAIn1Max,
     &Simulator::simAIn1Changed},
};

} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test starts from the values the backend is constructed with.
    void cleanup()
    {
        Simulator* s = Simulator::instance();
        s->setEnabled(false);
        // Limits first and value last, so that 0 is not clamped by limits a test left behind; for
        // example, a minimum of 80 would turn 0 into 80.
        for (const AnalogInput& a : inputs) {
            (s->*a.setMin)(0);
            (s->*a.setMax)(100);
            (s->*a.set)(0);
        }
        s->setSimScaleFactor(1.0);
        s->changePIncRate(0.05);
        s->changePDecRate(0.1);
    }

    void initialValues()
    {
        Simulator* s = Simulator::instance();
        QCOMPARE(s->enabled(), false);
        QCOMPARE(s->enabledDefault(), false);
        QCOMPARE(s->simAIn0Min(), 0);
        QCOMPARE(s->simAIn0Max(), 100);
        QCOMPARE(s->simAIn0(), 0);
        QCOMPARE(s->simAIn0Default(), 0);
        QCOMPARE(s->simAIn1Min(), 0);
        QCOMPARE(s->simAIn1Max(), 100);
        QCOMPARE(s->simAIn1(), 0);
        QCOMPARE(s->simAIn1Default(), 0);
        QCOMPARE(s->simScaleFactor(), 1.0);
        QCOMPARE(s->simScaleFactorDefault(), 1.0);
        // QCOMPARE on doubles uses a fuzzy comparison, so 0.05 and 0.1 match despite binary
        // rounding.
        QCOMPARE(s->pIncRate(), 0.05);
        QCOMPARE(s->pDecRate(), 0.1);
    }

    void clamping_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("signals");

        // Both inputs log the same line format, and it does not name which input was clamped.
        const QString large = QStringLiteral("[Simulator WERT ZU GROß] %1 wird zu %2 geändert.");
        const QString small = QStringLiteral("[Simulator WERT ZU KLEIN] %1 wird zu %2 geändert.");
        for (int input : {0, 1}) {
            // Row names carry the input, for example "AIn1: too large".
            const QByteArray in = "AIn" + QByteArray::number(input) + ": ";
            QTest::newRow(in + "in range") << input << 0 << 100 << 0 << 42 << 42 << QString() << 1;
            QTest::newRow(in + "at the maximum") << input << 0 << 100 << 0 << 100 << 100 << QString() << 1;
            // 150 above the maximum of 100 is stored as 100 and logged with both numbers.
            QTest::newRow(in + "too large") << input << 0 << 100 << 0 << 150 << 100 << large.arg(150).arg(100) << 1;
            QTest::newRow(in + "too small") << input << 0 << 100 << 50 << -5 << 0 << small.arg(-5).arg(0) << 1;
            // The comparison comes before the clamping.
            QTest::newRow(in + "too large again") << input << 0 << 100 << 100 << 150 << 100 << large.arg(150).arg(100)
                                                  << 1;
            // Writing the value that is already stored emits nothing and logs nothing.
            QTest::newRow(in + "equal") << input << 0 << 100 << 100 << 100 << 100 << QString() << 0;
            // The minimum is tested first.
            QTest::newRow(in + "crossed limits, below both") << input << 80 << 20 << 0 << 10 << 80
                                                             << small.arg(10).arg(80) << 1;
            QTest::newRow(in + "crossed limits, between") << input << 80 << 20 << 0 << 50 << 80
                                                          << small.arg(50).arg(80) << 1;
            // 90 is not below the minimum of 80, so only then does the maximum of 20 apply.
            QTest::newRow(in + "crossed limits, above both") << input << 80 << 20 << 0 << 90 << 20
                                                             << large.arg(90).arg(20) << 1;
            // The extreme ints are clamped without overflow, and the log shows the value as it was
            // written.
            QTest::newRow(in + "largest int") << input << 0 << 100 << 0 << INT_MAX << 100
                                              << large.arg(INT_MAX).arg(100) << 1;
            QTest::newRow(in + "smallest int") << input << 0 << 100 << 7 << INT_MIN << 0
                                               << small.arg(INT_MIN).arg(0) << 1;
        }
    }

    void clamping()
    {
        QFETCH(int, input);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, stored);
        QFETCH(int, value);
        QFETCH(int, expected);
        QFETCH(QString, log);
        QFETCH(int, signals);

        Simulator* s = Simulator::instance();
        // Opening the limits to the full int range first lets any stored value be written
        // unclamped; the row's limits are set afterwards.
        const AnalogInput& a = inputs[input];
        (s->*a.setMin)(INT_MIN);
        (s->*a.setMax)(INT_MAX);
        (s->*a.set)(stored);
        (s->*a.setMin)(minimum);
        (s->*a.setMax)(maximum);
        // Setting limits never clamps the stored value, so even the crossed-limit rows start from
        // their stored value.
        QCOMPARE((s->*a.get)(), stored);

        // The spy and the capture start only now, so they see just the one write below.
        QSignalSpy changed(s, a.changed);
        LogCapture capture;
        (s->*a.set)(value);
        QCOMPARE((s->*a.get)(), expected);
        QCOMPARE(changed.count(), signals);
        QCOMPARE(capture.critical(), log.isEmpty() ? QStringList() : QStringList{log});
    }

    void limitChangeDoesNotClampTheStoredValue()
    {
        Simulator* s = Simulator::instance();
        // 90 lies within the initial limits of 0 to 100.
        s->setSimAIn0(90);
        QSignalSpy changed(s, &Simulator::simAIn0Changed);
        LogCapture capture;
        // Lowering the maximum emits no value signal and logs nothing, and the value stays above
        // it until it is written again.
        s->setSimAIn0Max(50);
        QCOMPARE(s->simAIn0(), 90);
        QCOMPARE(changed.count(), 0);
        QVERIFY(capture.lines().isEmpty());
    }

    void plainSettersEmitOnlyOnChange()
    {
        Simulator* s = Simulator::instance();
        QSignalSpy enabled(s, &Simulator::enabledChanged);
        // Plain setters return whether the value changed, and they emit only when it did.
        QVERIFY(s->setEnabled(true));
        QVERIFY(!s->setEnabled(true));
        QCOMPARE(enabled.count(), 1);

        QSignalSpy scale(s, &Simulator::simScaleFactorChanged);
        QVERIFY(s->setSimScaleFactor(1.25));
        QVERIFY(!s->setSimScaleFactor(1.25));
        QCOMPARE(scale.count(), 1);
        // The default does not follow the current value.
        QCOMPARE(s->simScaleFactorDefault(), 1.0);

        // The rates are also set from QML.
        QSignalSpy inc(s, &Simulator::pIncRateChanged);
        QSignalSpy dec(s, &Simulator::pDecRateChanged);
        // 0.05 equals the current rate, so no signal is sent.
        QVERIFY(QMetaObject::invokeMethod(s, "changePIncRate", Q_ARG(double, 0.05)));
        QCOMPARE(inc.count(), 0);
        QVERIFY(QMetaObject::invokeMethod(s, "changePIncRate", Q_ARG(double, 0.2)));
        QVERIFY(QMetaObject::invokeMethod(s, "changePDecRate", Q_ARG(double, 0.3)));
        QCOMPARE(s->pIncRate(), 0.2);
        QCOMPARE(s->pDecRate(), 0.3);
        QCOMPARE(inc.count(), 1);
        QCOMPARE(dec.count(), 1);
    }

    void metaObject()
    {
        const QMetaObject& meta = Simulator::staticMetaObject;
        const QList<QByteArray> properties = {
            "enabled",        "enabledDefault", "simAIn0Min",     "simAIn0Max",    "simAIn0",
            "simAIn0Default", "simAIn1Min",     "simAIn1Max",     "simAIn1",       "simAIn1Default",
            "simScaleFactor", "simScaleFactorDefault", "pIncRate", "pDecRate",
        };
        // Simulator itself declares exactly these fourteen properties, in this order; none is
        // writable, and only the Default ones are constant.
        QCOMPARE(meta.propertyCount() - meta.propertyOffset(), properties.size());
        for (int i = 0; i < properties.size(); ++i) {
            const QMetaProperty p = meta.property(meta.propertyOffset() + i);
            QCOMPARE(QByteArray(p.name()), properties[i]);
            QVERIFY(!p.isWritable());
            QCOMPARE(p.isConstant(), properties[i].endsWith("Default"));
        }

        QStringList methods;
        // Methods from methodOffset on are Simulator's own: eleven signals, toPy among them, then
        // the two rate methods.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            methods << QString::fromLatin1(meta.method(i).methodSignature());
        QCOMPARE(methods, QStringList({
                              "enabledChanged()",
                              "simAIn0MinChanged()",
                              "simAIn0MaxChanged()",
                              "simAIn0Changed()",
                              "simAIn1MinChanged()",
                              "simAIn1MaxChanged()",
                              "simAIn1Changed()",
                              "simScaleFactorChanged()",
                              "pIncRateChanged()",
                              "pDecRateChanged()",
                              "toPy(Simulator::SimEnum,QJSValue)",
                              "changePIncRate(double)",
                              "changePDecRate(double)",
                          }));

        // SimEnum has four keys, numbered 0 to 3.
        const QMetaEnum e = meta.enumerator(meta.indexOfEnumerator("SimEnum"));
        QCOMPARE(e.keyCount(), 4);
        QCOMPARE(e.keyToValue("SimEnabled"), 0);
        QCOMPARE(e.keyToValue("SimAIn0"), 1);
        QCOMPARE(e.keyToValue("SimAIn1"), 2);
        QCOMPARE(e.keyToValue("SimLw"), 3);
    }

    void qmlSeesTheBackend()
    {
        QQmlEngine engine;
        // The tavrik.simulator module is resolved from the resource root.
        engine.addImportPath(QStringLiteral(":/"));
        QQmlComponent component(&engine);
        // The component binds to a notifying property and a constant one, reads an enum value as
        // an int, and calls toPy and changePDecRate as JavaScript would.
        component.setData(R"(
            import QtQml
            import tavrik.simulator
            QtObject {
                property int aIn0Max: Simulator.simAIn0Max
                property real scaleDefault: Simulator.simScaleFactorDefault
                property int key: Simulator.SimAIn1
                function slide() { Simulator.toPy(Simulator.SimAIn0, 55) }
                function rate() { Simulator.changePDecRate(0.7) }
            })",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("aIn0Max").toInt(), 100);
        QCOMPARE(object->property("scaleDefault").toDouble(), 1.0);
        QCOMPARE(object->property("key").toInt(), 2);

        QSignalSpy toPy(Simulator::instance(), &Simulator::toPy);
        QVERIFY(QMetaObject::invokeMethod(object.get(), "slide"));
        QCOMPARE(toPy.count(), 1);
        QCOMPARE(toPy[0][0].value<Simulator::SimEnum>(), Simulator::SimAIn0);
        // The JavaScript number 55 arrives as a QJSValue holding 55.
        QCOMPARE(toPy[0][1].value<QJSValue>().toNumber(), 55.0);
        QVERIFY(QMetaObject::invokeMethod(object.get(), "rate"));
        QCOMPARE(Simulator::instance()->pDecRate(), 0.7);
    }

    // The routing queues toPy to the worker thread.
    void toPyReachesAnotherThread()
    {
        Simulator::instance();
        // A queued connection must copy SimEnum, so the type has to be known to the meta-type
        // system by name.
        QVERIFY(QMetaType::fromName("Simulator::SimEnum").isValid());

        QThread worker;
        QObject receiver;
        // The receiver lives in the worker thread, so the lambda below runs there.
        receiver.moveToThread(&worker);
        Simulator::SimEnum key = Simulator::SimEnabled;
        double value = 0;
        QThread* calledOn = nullptr;
        connect(Simulator::instance(), &Simulator::toPy, &receiver,
                [&](Simulator::SimEnum k, const QJSValue& v) {
                    key = k;
                    value = v.toNumber();
                    calledOn = QThread::currentThread();
                },
                Qt::BlockingQueuedConnection);
        // The worker's event loop must run before the emit, because a blocking queued emit waits
        // until the lambda has run on that loop; the locals are therefore set once Q_EMIT returns.
        worker.start();
        Q_EMIT Simulator::instance()->toPy(Simulator::SimAIn1, QJSValue(42));
        worker.quit();
        // quit and wait end the thread before the QThread object goes out of scope.
        worker.wait();
        QCOMPARE(key, Simulator::SimAIn1);
        QCOMPARE(value, 42.0);
        QCOMPARE(calledOn, &worker);
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication; the QML engine and QJSValue used here need
// no GUI.
QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
