/*
 * Tests the demo controller by running it in an embedded Python interpreter and checking the C++
 * singletons that its requests change (Auto, Chart, Actuator, Sensor, Shell, Wifi, Settings, Gui).
 * All tests share one interpreter and the same singletons, so state carries from one test to the
 * next. initTestCase initialises the controller once, init re-imports the Python names each test
 * uses, and cleanup stops any run and resets the cycle, tank and settings values that tests
 * change. Trace records every value a property takes while the demo's own threads write it, so a
 * test can check the sequence of values and not only the final one. The helpers below read the
 * chart's curves to check their shape.
 */
#include "core/handover.h"
#include "pyhost.h"
#include "tavrik/actuator/actuator.h"
#include "tavrik/auto/auto.h"
#include "tavrik/chart/chart.h"
#include "tavrik/gui/gui.h"
#include "tavrik/sensor/sensor.h"
#include "tavrik/settings/settings.h"
#include "tavrik/shell/shell.h"
#include "tavrik/wifi/wifi.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

namespace {

// Every value a backend property takes, recorded on the thread that writes it.
class Trace
{
public:
    // Connects a lambda that calls the getter at each emission and stores the result, so signals
    // without arguments can still be traced. With no context object the connection is direct, so
    // the lambda runs on whichever thread emits. It captures this, so a Trace must stay where it
    // was built for as long as it is connected.
    template <typename Object, typename Signal, typename Getter>
    Trace(Object* object, Signal changed, Getter getter)
    {
        m_connection = QObject::connect(object, changed, [this, object, getter] {
            QMutexLocker lock(&m_mutex);
            // The mutex is needed because the emitting thread appends here while the test thread
            // may be reading values().
            m_values << QVariant::fromValue((object->*getter)());
        });
    }
    // Disconnecting on destruction stops the demo's threads from calling the lambda after the
    // local Trace is gone, since they may keep emitting after a test returns.
    ~Trace() { QObject::disconnect(m_connection); }

    // Returns a snapshot under the lock, so a test can compare an earlier snapshot with a later
    // one to prove that nothing was written in between.
    QVariantList values() const
    {
        QMutexLocker lock(&m_mutex);
        return m_values;
    }

private:
    // Mutable so that the const values() can still lock it.
    mutable QMutex m_mutex;
    QVariantList m_values;
    QMetaObject::Connection m_connection;
};

// Collects the states in the order all_douts() returns them, so the list can be compared element
// by element with allOff.
QList<bool> outputStates()
{
    QList<bool> states;
    for (const DOut* dout : Actuator::instance()->all_douts())
        states << dout->state();
    return states;
}

// Thirteen false entries, so a QCOMPARE against outputStates() also fails if the number of outputs
// differs.
const QList<bool> allOff(13, false);

// Every curve's points, in curve order.
QList<QList<QPointF>> chartData()
{
    QList<QList<QPointF>> data;
    for (const ChartLine* line : Chart::instance()->lines())
        data << line->data();
    return data;
}

// The curves of the outputs that have one.
QList<ChartLine*> actuatorLines()
{
    QList<ChartLine*> lines;
    // Walks the enum from MvLaugeIn to MvSteam inclusive as integers, so it relies on these values
    // being contiguous. Outputs for which lineFromActuatorEnum returns null have no curve and are
    // skipped.
    for (int output = ActuatorEnums::MvLaugeIn; output <= ActuatorEnums::MvSteam; ++output) {
        if (ChartLine* line = Chart::instance()->lineFromActuatorEnum(ActuatorEnums::ActuatorEnum(output)))
            lines << line;
    }
    return lines;
}

// Every pulse drawn has ended: each curve switches on and off in turns and
// ends off.
bool pulsesClosed()
{
    for (const ChartLine* line : actuatorLines()) {
        const QList<QPointF> points = line->data();
        // Points at even indices must be "on" (y not 0) and points at odd indices must be "off" (y
        // equal to 0). For example, [(2,3),(5,0)] passes, but [(2,0)] fails at i = 0.
        for (qsizetype i = 0; i < points.size(); ++i) {
            if ((points[i].y() == 0) != (i % 2 == 1))
                return false;
        }
        // An odd count means the last pulse was switched on and never switched off. For example,
        // [(2,3)] passes the loop but fails here.
        if (points.size() % 2 == 1)
            return false;
    }
    return true;
}

} // namespace

// The demo controller of `make run` answers the manual-operation, update and
// WLAN requests as a machine would, with believable data, and never passes a
// secret on.
class TestDemoController : public QObject
{
    Q_OBJECT
    pytest::PyHost py;

    // Everything the demo wrote where a person could read it.
    QStringList visibleTexts(const QSignalSpy& out, const QSignalSpy& err) const
    {
        // Gathers the interpreter's log entries and the first argument of every console signal
        // caught by the two spies. The secrecy checks then scan all of these at once.
        QStringList texts;
        for (const pytest::LogEntry& entry : py.logs())
            texts << entry.text;
        for (const QSignalSpy* spy : {&out, &err}) {
            for (const QList<QVariant>& call : *spy)
                texts << call.at(0).toString();
        }
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // controller.init runs once for the whole test case, so every test slot shares the same
        // controller and cycle objects.
        PY_VERIFY(py.exec("import controller\ncontroller.init(False)"));
        Gui::instance()->setReady();
    }

    void init()
    {
        // Runs before every test. manualOperation's exact count of warning messages depends on
        // entries from earlier tests not remaining.
        py.clear();
        // Imports the names each slot's Python snippets use into the interpreter, so the snippets
        // don't need their own imports.
        PY_VERIFY(py.exec("import controller\n"
                          "from tavrik.actuator import ActuatorEnum\n"
                          "from tavrik.auto import Auto, AutoEnum\n"
                          "from tavrik.chart import Chart, ChartEnum\n"
                          "from tavrik.settings import SettingsValues\n"
                          "from tavrik.shell import Shell, ShellActionEnum\n"
                          "from tavrik.wifi import Wifi, WifiActionEnum"));
    }

    void cleanup()
    {
        // Whatever still runs ends, and the machine starts afresh.
        PY_VERIFY(py.exec(R"(
            controller.cycle.stop()
            controller.cycle.time_scale = 1.0
            controller.cycle.tanks.update(saure=21.5, lauge=41.0)
            SettingsValues.intense_cleaning = False
            SettingsValues.lw_test_hold_secs = 20
            SettingsValues.lw_lauge_min = 30
        )"));
        // Reset on the C++ side because abortEndsTheRunAtOnce leaves the sensor marked defective.
        Sensor::instance()->setLwSensorDefective(false);
        // The upgrade test leaves this flag set.
        Shell::instance()->setUpgradeInProgressOrFinished(false);
    }

    // The run goes through its steps to 100 %: the colour tells whether a
    // tank was found too weak on the way.
    void automaticRun_data()
    {
        QTest::addColumn<double>("caustic");
        QTest::addColumn<bool>("intense");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("status");
        // With 41.0 the caustic tank is above the minimum of 30, so the run succeeds. With 12.0 it
        // is below, so the run ends with a warning.
        QTest::newRow("tanks full") << 41.0 << false << int(Auto::ProgressSuccess) << "success"
                                    << "Automatikbetrieb erfolgreich abgeschlossen";
        QTest::newRow("caustic too weak, intense") << 12.0 << true << int(Auto::ProgressWarning) << "warning"
                                                   << "Leitwert Lauge unter Mindestwert";
    }

    void automaticRun()
    {
        QFETCH(double, caustic);
        QFETCH(bool, intense);
        QFETCH(int, color);
        QFETCH(QString, result);
        QFETCH(QString, status);
        Auto* run = Auto::instance();
        const Trace progress(run, &Auto::progressChanged, &Auto::progress);
        const Trace pump(Actuator::instance()->pumpe(), &DOut::stateChanged, &DOut::state);
        const Trace steps(Gui::instance(), &Gui::status2Changed, &Gui::status2);
        // The heater is switched on under manual heating before the start, so that the check below
        // can show the run disables manual heating as it begins.
        Actuator::instance()->setManualHeatingEnabled(true);
        Actuator::instance()->heat1()->setState(true);
        // QString::arg formats the double without a trailing ".0" where possible (41.0 becomes
        // 41), which Python accepts as a number. Setting time_scale to 400 shortens the run so it
        // finishes within the 30 s wait.
        PY_VERIFY(py.exec(QStringLiteral(R"(
            controller.cycle.tanks['lauge'] = %1
            SettingsValues.intense_cleaning = %2
            controller.cycle.time_scale = 400
            controller.auto_value_from_cpp(AutoEnum.Toggle, None)
        )").arg(caustic).arg(intense ? "True" : "False")));
        // Checked without waiting: the Toggle request has started the run by the time it returns.
        QVERIFY(run->active());
        QVERIFY(!Actuator::instance()->manualHeatingEnabled());
        QCOMPARE(run->intenseCleaning(), intense);
        QCOMPARE(run->lwLaugeMin(), 30);
        QCOMPARE(Gui::instance()->status(), intense ? "Intensivreinigung läuft" : "Automatikbetrieb läuft");
        // Polls the event loop for up to 30 s until the run reports itself inactive.
        QTRY_VERIFY_WITH_TIMEOUT(!run->active(), 30000);
        // What the run wrote last reaches this thread with its next event.
        tavrik::handover::flushAll();

        // These direct reads run after flushAll, so they see the run's final values and not ones
        // still waiting to be handed over.
        QCOMPARE(run->progress(), 100);
        QCOMPARE(run->progressStr(), QStringLiteral("100 %"));
        QCOMPARE(int(run->progressColor()), color);
        // Uses the same threshold of 30 that lwLaugeMin reports: 41 gives false, and 12 gives
        // true.
        QCOMPARE(run->lwLaugeTooLow(), caustic < 30);
        QCOMPARE(outputStates(), allOff);
        // The run ends with the pressure at its resting reading, the same 0.05 that the
        // calibration test treats as at rest.
        QCOMPARE(Sensor::instance()->druck(), 0.05);
        QCOMPARE(Gui::instance()->status3(), QString());

        // Merged on this thread: as many values as it saw, the last one 100.
        const QVariantList values = progress.values();
        // More than one value means the trace saw intermediate values, not just the final 100.
        QVERIFY(values.size() > 1);
        QCOMPARE(values.last().toInt(), 100);
        for (qsizetype i = 1; i < values.size(); ++i)
            QVERIFY2(values[i - 1].toInt() <= values[i].toInt(), "progress only rises");
        QVERIFY(pump.values().contains(true));
        QVERIFY(steps.values().contains(QStringLiteral("Schritt 4/11: Reinigen mit Lauge")));
        QVERIFY(steps.values().contains(QStringLiteral("Schritt 11/11: Vorspannen mit CO2")));

        // The run's chart: a pressure and a conductivity point per measurement
        // as the sensors read them, the steps on the run's own labels, a pulse
        // for every output switched on.
        Chart* chart = Chart::instance();
        QVERIFY(!chart->active());
        QVERIFY(chart->savable());
        QVERIFY(chart->currentName().startsWith(intense ? "Intensivreinigung " : "Automatikbetrieb "));
        const QList<QPointF> pressure = chart->p()->data();
        const QList<QPointF> conductivity = chart->lw()->data();
        // One sample every 0.25 time units, so sample i sits at x = i*0.25. For example, sample 4
        // is at x = 1.0, and more than 250 samples means the run lasted beyond x = 62.5.
        QVERIFY(pressure.size() > 250);
        QCOMPARE(conductivity.size(), pressure.size());
        for (qsizetype i = 0; i < pressure.size(); ++i) {
            QCOMPARE(pressure[i].x(), i * 0.25);
            QCOMPARE(conductivity[i].x(), i * 0.25);
        }
        // At least one conductivity reading lies within 1 of the tank's value. For example, with
        // caustic 12 some y must fall between 11 and 13.
        QVERIFY(std::any_of(conductivity.cbegin(), conductivity.cend(),
                            [&](QPointF point) { return qAbs(point.y() - caustic) < 1; }));
        QCOMPARE(chart->stepNames().size(), 11);
        QCOMPARE(chart->stepNames().at(3), QStringLiteral("Reinigen mit Lauge"));
        const QList<QPointF> stepPoints = chart->step()->data();
        QCOMPARE(stepPoints.size(), 11);
        // The step curve has one point per step: index i holds step i+1, the first at x = 0 and
        // each later one strictly to the right of the one before.
        for (qsizetype i = 0; i < stepPoints.size(); ++i) {
            QCOMPARE(stepPoints[i].y(), i + 1.0);
            QVERIFY(i == 0 ? stepPoints[i].x() == 0 : stepPoints[i].x() > stepPoints[i - 1].x());
        }
        // The pump circulates in the caustic step, switched on as it begins.
        const QList<QPointF> pumpPulses = chart->pumpe()->data();
        QVERIFY(!pumpPulses.isEmpty());
        // The pump's first pulse begins exactly where step 4 (index 3) starts. Its height is the
        // pump's position in actuatorNames plus one; for example, index 2 gives y = 3.
        QCOMPARE(pumpPulses.first(), QPointF(stepPoints[3].x(), chart->actuatorNames().indexOf("Pumpe") + 1));
        QVERIFY(pulsesClosed());

        // Saved, the run keeps its result; loaded again, its points and labels.
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Save, 'Lauf 1')"));
        const auto saved = chart->findMetaDataByName(QStringLiteral("Lauf 1"));
        QVERIFY(saved);
        // result and status come from the data rows, so the saved metadata reflects the run's
        // outcome.
        QCOMPARE(saved->result(), result);
        QCOMPARE(saved->status(), status);
        // The stored duration is the last pressure sample's x, truncated to an int.
        QCOMPARE(saved->duration(), int(pressure.last().x()));
        // Loading a different chart in between (the one with 13 steps) proves that the next load
        // really restores the saved points and labels.
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Load, 'Reinigung Fass 0815')"));
        QCOMPARE(chart->stepNames().size(), 13);
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Load, 'Lauf 1')"));
        QCOMPARE(chart->p()->data(), pressure);
        QCOMPARE(chart->stepNames().at(3), QStringLiteral("Reinigen mit Lauge"));
        // Deleting the chart keeps the catalogue at its three stored runs, which chartCatalogue
        // expects.
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Delete, 'Lauf 1')"));
    }

    // An abort has ended the run when the request returns, also while the
    // sensor has no signal; nothing is written after it.
    void abortEndsTheRunAtOnce()
    {
        Auto* run = Auto::instance();
        // A time scale of 20 is slow enough that the run is still going when the abort arrives.
        PY_VERIFY(py.exec(R"(
            controller.cycle.time_scale = 20
            controller.auto_value_from_cpp(AutoEnum.Toggle, None)
        )"));
        // Waits until the run has actually progressed before aborting it.
        QTRY_VERIFY(run->progress() > 0);
        // Marking the sensor defective while the run is active shows that an abort still works
        // without a conductivity signal.
        Sensor::instance()->setLwSensorDefective(true);
        // Both traces start here, so they hold only what is written from the abort onwards.
        const Trace progress(run, &Auto::progressChanged, &Auto::progress);
        const Trace pressure(Sensor::instance(), &Sensor::druckChanged, &Sensor::druck);
        // No QTRY is used on the next checks: the run must already have stopped, with its outputs
        // off, when the Toggle request returns.
        PY_VERIFY(py.exec("controller.auto_value_from_cpp(AutoEnum.Toggle, None)"));
        QVERIFY(!run->active());
        QCOMPARE(int(run->progressColor()), int(Auto::ProgressError));
        QCOMPARE(outputStates(), allOff);
        QCOMPARE(Gui::instance()->status(), QStringLiteral("Automatikbetrieb abgebrochen"));
        // The chart ends with the run: every pulse closed, ready to be saved.
        Chart* chart = Chart::instance();
        QVERIFY(!chart->active());
        QVERIFY(chart->savable());
        QVERIFY(!chart->p()->data().isEmpty());
        QVERIFY(pulsesClosed());
        // Snapshots of the traces and the chart are taken at the moment of the abort.
        const QVariantList written = progress.values() + pressure.values();
        const QList<QList<QPointF>> drawn = chartData();
        // Waits until no Python thread whose name starts with "demo" is alive. The eval returns
        // the list's text, so "[]" means none is left. Only then does an unchanged snapshot prove
        // that nothing was written late.
        QTRY_COMPARE(py.eval("[t.name for t in __import__('threading').enumerate() if t.name.startswith('demo')]").value,
                     QStringLiteral("[]"));
        QCOMPARE(progress.values() + pressure.values(), written);
        QCOMPARE(chartData(), drawn);
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Save, 'Abbruch')"));
        QCOMPARE(chart->findMetaDataByName(QStringLiteral("Abbruch"))->result(), QStringLiteral("error"));
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Delete, 'Abbruch')"));

        // The sensor's fault keeps a new start back.
        PY_VERIFY(py.exec("controller.auto_value_from_cpp(AutoEnum.Toggle, None)"));
        QVERIFY(!run->active());
        QVERIFY(py.messages(QtWarningMsg).contains(QStringLiteral("Toggle abgelehnt: Kein Signal vom Leitwertsensor")));
    }

    // A test circulates the tank until the setpoint is held; the operator
    // then completes it. Meanwhile nothing else starts.
    void conductivityTestCompleted()
    {
        Auto* run = Auto::instance();
        // A 5 s hold at time scale 400 lets the setpoint be reached well within the 30 s wait
        // below.
        PY_VERIFY(py.exec(R"(
            SettingsValues.lw_test_hold_secs = 5
            controller.cycle.time_scale = 400
            controller.auto_value_from_cpp(AutoEnum.ToggleLwTestSaure, None)
        )"));
        QVERIFY(run->lwSaureActive());
        QVERIFY(Actuator::instance()->pumpe()->state());
        // Starting a run or the caustic test while the acid test is going must be refused, as the
        // next check shows.
        PY_VERIFY(py.exec("controller.auto_value_from_cpp(AutoEnum.Toggle, None)\n"
                          "controller.auto_value_from_cpp(AutoEnum.ToggleLwTestLauge, None)"));
        QVERIFY(!run->active() && !run->lwLaugeActive());
        // The test reports the setpoint reached only after holding it, and it keeps running until
        // the operator ends it.
        QTRY_VERIFY_WITH_TIMEOUT(run->lwSpReached(), 30000);
        QVERIFY(run->lwSaureMax() >= 20);
        QVERIFY(run->lwSaureActive());

        // Toggling after the setpoint was reached completes the test. conductivityTestAborted
        // shows that the same toggle before the setpoint ends the test as aborted.
        PY_VERIFY(py.exec("controller.auto_value_from_cpp(AutoEnum.ToggleLwTestSaure, None)"));
        QVERIFY(!run->lwSaureActive());
        QVERIFY(!run->lwSpReached());
        QVERIFY(!run->lwSaureTooLow());
        QCOMPARE(outputStates(), allOff);
        QVERIFY(Gui::instance()->status2().startsWith(QStringLiteral("Leitwertprüfung Säure abgeschlossen: ")));

        // Its chart: the conductivity as it rose, the circulation from start
        // to end, no steps.
        Chart* chart = Chart::instance();
        QVERIFY(chart->currentName().startsWith(QStringLiteral("Leitwertprüfung Säure ")));
        QVERIFY(!chart->active());
        QVERIFY(chart->savable());
        const QList<QPointF> conductivity = chart->lw()->data();
        QCOMPARE(chart->p()->data().size(), conductivity.size());
        // Finds the highest recorded conductivity; it must agree within 0.01 with the maximum the
        // test reported.
        const auto highest = std::max_element(conductivity.cbegin(), conductivity.cend(),
                                              [](QPointF a, QPointF b) { return a.y() < b.y(); });
        QVERIFY(qAbs(highest->y() - run->lwSaureMax()) < 0.01);
        // Exactly one pump pulse: switched on at x = 0 and switched off at the x of the last
        // measurement.
        QCOMPARE(chart->pumpe()->data().size(), 2);
        QCOMPARE(chart->pumpe()->data().first().x(), 0.0);
        // Completed between two measurements: off at the last one.
        QCOMPARE(chart->pumpe()->data().last().x(), conductivity.last().x());
        QVERIFY(pulsesClosed());
        QVERIFY(chart->step()->data().isEmpty());
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Save, 'Prüfung')"));
        const auto saved = chart->findMetaDataByName(QStringLiteral("Prüfung"));
        QCOMPARE(saved->result(), QStringLiteral("success"));
        // The saved status is the same completion text shown in status2.
        QCOMPARE(saved->status(), Gui::instance()->status2());
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Delete, 'Prüfung')"));
    }

    void conductivityTestAborted()
    {
        Auto* run = Auto::instance();
        // Toggled twice without waiting: the second toggle arrives before any setpoint can be
        // reached, so the test ends as aborted.
        PY_VERIFY(py.exec("controller.auto_value_from_cpp(AutoEnum.ToggleLwTestLauge, None)"));
        QVERIFY(run->lwLaugeActive());
        QVERIFY(!run->lwSpReached());
        PY_VERIFY(py.exec("controller.auto_value_from_cpp(AutoEnum.ToggleLwTestLauge, None)"));
        QVERIFY(!run->lwLaugeActive());
        QCOMPARE(outputStates(), allOff);
        QCOMPARE(Gui::instance()->status2(), QStringLiteral("Leitwertprüfung Lauge abgebrochen"));
    }

    // One recording at a time: a run takes the chart from a manual recording
    // and keeps it to its end; the operator may end a test's recording while
    // the test goes on.
    void recordingsTakeTurns()
    {
        Chart* chart = Chart::instance();
        Auto* run = Auto::instance();
        // Evaluates the list of live Python threads named "Chart-Aufzeichnung", which is the
        // sampler used for a manual recording.
        const auto samplerThreads = [&] {
            return py.eval("[t.name for t in __import__('threading').enumerate() if t.name == 'Chart-Aufzeichnung']").value;
        };
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Hand, None)"));
        QVERIFY(chart->currentName().startsWith(QStringLiteral("Handbetrieb ")));
        // A run whose next measurement is far off.
        PY_VERIFY(py.exec("controller.cycle.time_scale = 0.01\n"
                          "controller.auto_value_from_cpp(AutoEnum.Toggle, None)"));
        // The manual recording's sampler has already gone when the run's start request returns,
        // and the run now owns the chart.
        QCOMPARE(samplerThreads(), QStringLiteral("[]"));
        QVERIFY(chart->currentName().startsWith(QStringLiteral("Automatikbetrieb ")));
        QVERIFY(chart->active());
        // With time_scale 0.01 only the run's first point at x = 0 exists, so the chart is checked
        // before any further measurement.
        QCOMPARE(chart->p()->data(), (QList<QPointF>{{0, Sensor::instance()->druck()}}));
        QCOMPARE(chart->step()->data(), (QList<QPointF>{{0, 1}}));

        QSignalSpy warnings(Gui::instance(), &Gui::toastWarn);
        // A manual recording request during a run is refused with exactly one toast, and the run
        // keeps the chart.
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Hand, None)"));
        QCOMPARE(warnings.count(), 1);
        QVERIFY(chart->active());
        QVERIFY(chart->currentName().startsWith(QStringLiteral("Automatikbetrieb ")));
        PY_VERIFY(py.exec("controller.auto_value_from_cpp(AutoEnum.Toggle, None)"));
        QVERIFY(!chart->active());

        // The Hand request during the acid test ends the test's recording while the test itself
        // goes on.
        PY_VERIFY(py.exec(R"(
            controller.cycle.time_scale = 20
            controller.auto_value_from_cpp(AutoEnum.ToggleLwTestSaure, None)
            controller.chart_action_from_cpp(ChartEnum.Hand, None)
        )"));
        QVERIFY(!chart->active());
        QVERIFY(chart->savable());
        QVERIFY(run->lwSaureActive());
        // This snapshot must still match after three more measurements and after the test ends,
        // which proves the ended recording takes no more points.
        const QList<QList<QPointF>> drawn = chartData();
        // The conductivity rises towards the tank's at every measurement.
        const Trace measured(Sensor::instance(), &Sensor::leitwertChanged, &Sensor::leitwert);
        QTRY_VERIFY(measured.values().size() >= 3);
        QCOMPARE(chartData(), drawn);
        PY_VERIFY(py.exec("controller.auto_value_from_cpp(AutoEnum.ToggleLwTestSaure, None)"));
        QCOMPARE(chartData(), drawn);
    }

    // Three stored runs, loaded as whole curves; save, rename and delete
    // edit the catalogue.
    void chartCatalogue()
    {
        Chart* chart = Chart::instance();
        // The catalogue lists the three stored runs in this order, and their results in the same
        // order are error, warning and success.
        QCOMPARE(chart->assignedNames(), (QStringList{"Abbruch Dichtheitsprüfung", "Intensivreinigung KW23",
                                                      "Reinigung Fass 0815"}));
        const QList<ChartMetaDataFields> stored = chart->metaDataFields();
        QCOMPARE(stored.size(), 3);
        QStringList results;
        for (const ChartMetaDataFields& run : stored) {
            results << run.result;
            QVERIFY(run.duration > 0);
            QVERIFY(!run.dateTimeStr.isEmpty() && !run.status.isEmpty());
        }
        QCOMPARE(results, (QStringList{"error", "warning", "success"}));
        QCOMPARE(chart->actuatorNames().size(), 12);
        QCOMPARE(chart->p()->name(), QStringLiteral("Druck"));

        // Loading must replace each curve in one dataChanged signal, not add it point by point.
        QSignalSpy wholeLists(chart->p(), &ChartLine::dataChanged);
        QSignalSpy points(chart->p(), &ChartLine::pointAdded);
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Load, 'Reinigung Fass 0815')"));
        QCOMPARE(wholeLists.count(), 1);
        QCOMPARE(points.count(), 0);
        QCOMPARE(chart->currentName(), QStringLiteral("Reinigung Fass 0815"));
        QCOMPARE(chart->stepNames().size(), 13);
        // A chart just loaded from the catalogue cannot be saved again.
        QVERIFY(!chart->savable());
        QCOMPARE(Gui::instance()->page(), Gui::PageChart);
        const QList<QPointF> pressure = chart->p()->data();
        QVERIFY(pressure.size() > 700);
        QVERIFY(qAbs(pressure.last().x() - 754) < 2);
        QCOMPARE(chart->step()->data().size(), 13);
        QCOMPARE(chart->step()->data().last().y(), 13.0);
        // Each actuator curve switches on at its level and off again.
        for (ActuatorEnums::ActuatorEnum output : {ActuatorEnums::MvLaugeIn, ActuatorEnums::MvSteam}) {
            const QList<QPointF> pulses = chart->lineFromActuatorEnum(output)->data();
            QVERIFY(pulses.size() >= 2 && pulses.size() % 2 == 0);
            QVERIFY(pulses.first().y() > 0);
            QCOMPARE(pulses.last().y(), 0.0);
        }

        // The rename changes the name's case and appends a number. The catalogue then lists the
        // renamed entry last, and the current chart follows the new name.
        PY_VERIFY(py.exec(R"(
            controller.chart_action_from_cpp(ChartEnum.Save, 'Spülprobe')
            controller.chart_action_from_cpp(ChartEnum.Rename, ['Spülprobe', 'spülprobe 2'])
        )"));
        QCOMPARE(chart->assignedNames(), (QStringList{"Abbruch Dichtheitsprüfung", "Intensivreinigung KW23",
                                                      "Reinigung Fass 0815", "spülprobe 2"}));
        QCOMPARE(chart->currentName(), QStringLiteral("spülprobe 2"));
        // The saved duration is the truncated last x of the loaded pressure curve.
        QCOMPARE(chart->metaDataFields().last().duration, int(pressure.last().x()));
        // Loading another chart first makes the final load a real round trip of the renamed entry.
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Load, 'Intensivreinigung KW23')\n"
                          "controller.chart_action_from_cpp(ChartEnum.Load, 'spülprobe 2')"));
        QCOMPARE(chart->p()->data(), pressure);
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Delete, 'spülprobe 2')"));
        // Deleting the entry restores exactly the three stored metadata records, and the chart
        // still shown becomes savable.
        QCOMPARE(chart->metaDataFields(), stored);
        QVERIFY(chart->savable());
    }

    // A recording runs beside the entry functions: points arrive while the
    // interpreter waits for nothing, and outputs switched meanwhile are drawn.
    void manualRecording()
    {
        Chart* chart = Chart::instance();
        // pointAdded is counted because a recording appends points one at a time, whereas loading
        // replaces whole lists.
        QSignalSpy pressure(chart->p(), &ChartLine::pointAdded);
        QSignalSpy conductivity(chart->lw(), &ChartLine::pointAdded);
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Hand, None)"));
        QVERIFY(chart->active());
        QVERIFY(!chart->savable());
        QCOMPARE(py.eval("controller.charts.recording()").value, QStringLiteral("True"));
        // Points keep arriving while the interpreter runs no code, so they come from the
        // recording's own thread. The wait allows up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(pressure.count() >= 3 && conductivity.count() >= 3, 10000);

        // Air on: the simulated pressure rises, and the recording follows.
        PY_VERIFY(py.exec("controller.actuator_toggle_from_cpp(ActuatorEnum.MvLuft)"));
        // The pressure is set on the C++ side. The wait below ends only once a recorded point
        // carries exactly 1.25.
        Sensor::instance()->setDruck(1.25);
        QTRY_VERIFY_WITH_TIMEOUT(!pressure.isEmpty() && pressure.last().at(0).toPointF().y() == 1.25, 10000);
        // Air off, then the same Hand request stops the recording, so the air curve holds exactly
        // one closed pulse.
        PY_VERIFY(py.exec("controller.actuator_toggle_from_cpp(ActuatorEnum.MvLuft)\n"
                          "controller.chart_action_from_cpp(ChartEnum.Hand, None)"));
        QVERIFY(!chart->active());
        QVERIFY(chart->savable());
        QCOMPARE(py.eval("controller.charts.recording()").value, QStringLiteral("False"));
        const QList<QPointF> air = chart->luft()->data();
        QCOMPARE(air.size(), 2);
        QCOMPARE(air.at(0).y(), double(chart->actuatorNames().indexOf(QStringLiteral("Luft")) + 1));
        QCOMPARE(air.at(1).y(), 0.0);
        // A new chart from the start, sampled in time order.
        const QList<QPointF> recorded = chart->p()->data();
        // A new recording starts near x = 0 and does not continue an earlier chart's time axis.
        QVERIFY(recorded.first().x() < 1.0);
        for (qsizetype i = 1; i < recorded.size(); ++i)
            QVERIFY(recorded[i].x() > recorded[i - 1].x());
        QVERIFY(air.at(0).x() > recorded.first().x());
        QCOMPARE(chart->lw()->data().last().y(), Sensor::instance()->leitwert());
        // Restores the resting pressure, because cleanup does not reset it and other tests expect
        // 0.05.
        Sensor::instance()->setDruck(0.05);
    }

    // Each request toggles what the machine allows; a refused one changes
    // nothing and tells the operator why.
    void manualOperation()
    {
        Actuator* actuator = Actuator::instance();
        DOut* heater = actuator->heat1();
        QSignalSpy warnings(Gui::instance(), &Gui::toastWarn);
        // Builds a toggle request from an ActuatorEnum name; for example, "Heat1" becomes
        // controller.actuator_toggle_from_cpp(ActuatorEnum.Heat1).
        const auto request = [&](const char* output) {
            return py.exec(QStringLiteral("controller.actuator_toggle_from_cpp(ActuatorEnum.%1)").arg(output));
        };
        PY_VERIFY(py.exec("from tavrik.actuator import ActuatorEnum"));
        // The level sensor reports the tank filled at the start, which the heater checks below
        // rely on.
        QVERIFY(Sensor::instance()->level()->state());

        PY_VERIFY(request("MvKalt"));
        QVERIFY(actuator->mvKalt()->state());
        PY_VERIFY(request("MvKalt"));
        QVERIFY(!actuator->mvKalt()->state());

        // Heat1 is refused while manual heating is off. This is the first warning.
        PY_VERIFY(request("Heat1"));
        QVERIFY2(!heater->state(), "no heating without manual heating");
        PY_VERIFY(request("ToggleManualHeating"));
        QVERIFY(actuator->manualHeatingEnabled());
        PY_VERIFY(request("Heat1"));
        QVERIFY(heater->state());
        PY_VERIFY(request("ToggleManualHeating"));
        QVERIFY(!actuator->manualHeatingEnabled());
        QVERIFY2(!heater->state(), "the heater goes off with manual heating");

        // The level check keeps the heater off while the tank is low.
        PY_VERIFY(request("ToggleManualHeating"));
        // A low level refuses the heater (the second warning). Switching the level test off in
        // Settings lets it through; it is then switched off again and both settings are restored.
        Sensor::instance()->level()->setState(false);
        PY_VERIFY(request("Heat1"));
        QVERIFY(!heater->state());
        Settings::instance()->setTestLaugeLevel(false);
        PY_VERIFY(request("Heat1"));
        QVERIFY(heater->state());
        PY_VERIFY(request("Heat1"));
        Settings::instance()->setTestLaugeLevel(true);
        Sensor::instance()->level()->setState(true);

        // During an automatic run manual heating stays as it is.
        Auto::instance()->setActive(true);
        PY_VERIFY(request("ToggleManualHeating"));
        QVERIFY(actuator->manualHeatingEnabled());
        PY_VERIFY(request("Heat1"));
        QVERIFY(!heater->state());
        Auto::instance()->setActive(false);
        PY_VERIFY(request("ToggleManualHeating"));
        QVERIFY(!actuator->manualHeatingEnabled());

        // The toasts and the Python warning messages must match one for one. Index 1 is the level
        // refusal, the second refusal in order.
        QCOMPARE(warnings.count(), 4);
        QCOMPARE(py.messages(QtWarningMsg).size(), 4);
        QCOMPARE(warnings.at(1).at(0).toString(), QStringLiteral("Heizung gesperrt: Füllstand Laugebecken unterschritten"));
    }

    // The search runs on a thread of the demo's own: the request returns at
    // once, the lists and the console follow while Shell is locked.
    void updates()
    {
        Shell* shell = Shell::instance();
        QSignalSpy out(shell, &Shell::appendStdout);
        QSignalSpy err(shell, &Shell::appendStderr);
        QSignalSpy locked(shell, &Shell::lockedChanged);
        // Lowering LINE_PAUSE speeds up the simulated console output. The second Update arrives
        // while the first is still running and is rejected on stderr.
        PY_VERIFY(py.exec(R"(
            import controller.updates
            controller.updates.LINE_PAUSE = 0.01
            controller.shell_action_from_cpp(ShellActionEnum.Update, None)
            controller.shell_action_from_cpp(ShellActionEnum.Update, None)
        )"));
        // Checked without waiting: the search's thread has locked Shell by the time the request
        // returns.
        QVERIFY(shell->locked());
        QCOMPARE(err.count(), 1);
        QCOMPARE(err.at(0).at(0).toString(), QStringLiteral("Es läuft bereits eine Aktualisierung."));
        QTRY_VERIFY(!shell->locked());
        QCOMPARE(shell->upgradables().size(), 3);
        // The four stdout lines may arrive after the unlock, so they are awaited separately.
        QTRY_COMPARE(out.count(), 4);

        PY_VERIFY(py.exec(R"(
            controller.shell_action_from_cpp(ShellActionEnum.Changelog, 'lavorix')
            controller.shell_action_from_cpp(ShellActionEnum.ToggleTesting, 'Testpasswort-7')
        )"));
        // The expected keys are in alphabetical order because a QVariantMap keeps its keys sorted.
        const QStringList upgradableKeys{"changelogAvailable", "lastChange", "name", "urgency", "versionNew", "versionOld"};
        for (const QVariantMap& row : shell->upgradables())
            QCOMPARE(row.keys(), upgradableKeys);
        QCOMPARE(shell->installed().first().keys(), (QStringList{"arch", "description", "name", "name2", "version"}));
        QCOMPARE(shell->changelogData().size(), 2);
        QCOMPARE(shell->changelogData().first().name, QStringLiteral("lavorix"));
        QVERIFY(shell->getUrgencyColor(QStringLiteral("high")).isValid());
        QVERIFY(shell->testingRepoEnabled());
        QVERIFY(!shell->locked());
        // Notifications are merged per hand-over: at least the search's start
        // and, with or merged into the short requests', its end.
        QVERIFY(locked.count() >= 2);
        QVERIFY(py.messages(QtInfoMsg).contains(QStringLiteral("Software-Update: Update")));
        // The argument passed with ToggleTesting must not appear in any log entry or console line.
        for (const QString& text : visibleTexts(out, err))
            QVERIFY2(!text.contains(QLatin1String("Testpasswort")), qPrintable(text));
    }

    void upgrade()
    {
        Shell* shell = Shell::instance();
        QSignalSpy out(shell, &Shell::appendStdout);
        PY_VERIFY(py.exec(R"(
            import controller.updates
            controller.updates.LINE_PAUSE = 0.01
            controller.shell_action_from_cpp(ShellActionEnum.Update, None)
        )"));
        // The Update first fills the list of upgradables, which the Upgrade then works on.
        QTRY_VERIFY(!shell->locked());
        PY_VERIFY(py.exec("controller.shell_action_from_cpp(ShellActionEnum.Upgrade, None)"));
        // The upgrade locks Shell synchronously, before its thread starts.
        QVERIFY(shell->locked());
        QTRY_VERIFY(shell->upgradeInProgressOrFinished()); // set by the upgrade thread
        QTRY_VERIFY(!shell->locked());
        // Once the upgrade finishes, nothing is left to upgrade, and the installed version has
        // changed.
        QCOMPARE(shell->upgradables(), QList<QVariantMap>());
        QCOMPARE(shell->installed().first().value("version"), QVariant(QStringLiteral("2506031")));
        // The lock reads at once; the console's last line comes with the next hand-over.
        QTRY_VERIFY(!out.isEmpty());
        QTRY_COMPARE(out.last().at(0).toString(), QStringLiteral("Aktualisierung abgeschlossen. Bitte die Maschine neu starten."));
    }

    void network()
    {
        Wifi* wifi = Wifi::instance();
        QSignalSpy scans(wifi, &Wifi::gotScanResults);
        QSignalSpy login(wifi, &Wifi::gotLoginData);
        PY_VERIFY(py.exec(R"(
            controller.wifi_action_from_cpp(WifiActionEnum.Scan, None)
            controller.wifi_action_from_cpp(WifiActionEnum.Login, 'Gaststube')
            controller.wifi_action_from_cpp(WifiActionEnum.Connect, ['Gaststube', 'Passphrase-42'])
        )"));
        // Scan, Login and Connect each report back before the exec returns. Login for a network
        // never joined passes an empty passphrase.
        QCOMPARE(scans.count(), 1);
        QCOMPARE(wifi->scanResults().size(), 3);
        QCOMPARE(login.count(), 1);
        QCOMPARE(login.at(0), (QVariantList{QStringLiteral("Gaststube"), QString()}));
        QCOMPARE(wifi->state(), Wifi::Connecting);
        QCOMPARE(wifi->ssid(), QStringLiteral("Gaststube"));

        // The page's next address request finds the connection made.
        PY_VERIFY(py.exec("controller.wifi_action_from_cpp(WifiActionEnum.IPData, None)"));
        QCOMPARE(wifi->state(), Wifi::Connected);
        QCOMPARE(wifi->qualityPercentage(), 41);
        QStringList names;
        for (const QVariantMap& row : wifi->ipMapList())
            names << row.value("name").toString() + (row.value("is_wg").toBool() ? "*" : "");
        QCOMPARE(names, (QStringList{"lo", "eth0", "wlan0", "wg0*"}));
        // Delivers the meta-call events queued for wifi, so qualityLevel is read only after the
        // queued update has taken effect.
        QCoreApplication::sendPostedEvents(wifi, QEvent::MetaCall);
        QCOMPARE(wifi->qualityLevel(), 2);

        PY_VERIFY(py.exec("controller.wifi_action_from_cpp(WifiActionEnum.Disconnect, None)"));
        QCOMPARE(wifi->state(), Wifi::Disconnected);
        QCOMPARE(wifi->ssid(), QString());

        // A network joined before is known: its passphrase prefills the login
        // page. An attempt broken off teaches nothing.
        PY_VERIFY(py.exec(R"(
            controller.wifi_action_from_cpp(WifiActionEnum.Login, 'Gaststube')
            controller.wifi_action_from_cpp(WifiActionEnum.Connect, ['Lager', 'Passphrase-abgebrochen'])
            controller.wifi_action_from_cpp(WifiActionEnum.Disconnect, None)
            controller.wifi_action_from_cpp(WifiActionEnum.Login, 'Lager')
        )"));
        QCOMPARE(login.count(), 3);
        QCOMPARE(login.at(1), (QVariantList{QStringLiteral("Gaststube"), QStringLiteral("Passphrase-42")}));
        QCOMPARE(login.at(2), (QVariantList{QStringLiteral("Lager"), QString()}));
        // The passphrases sent must never appear in the interpreter's logs.
        for (const pytest::LogEntry& entry : py.logs())
            QVERIFY2(!entry.text.contains(QLatin1String("Passphrase")), qPrintable(entry.text));
    }

    // What the settings pages send is stored in the setting's own type, within its limits.
    void settingsWrittenBack()
    {
        Settings* settings = Settings::instance();
        // Each value is sent as a Python float or bool. The checks below show that each is
        // converted to the setting's own type and kept within its limits.
        PY_VERIFY(py.exec(R"(
            from tavrik.settings import SettingsEnum
            controller.settings_from_cpp(SettingsEnum.intense_factor, 3.5)
            controller.settings_from_cpp(SettingsEnum.secs_pump, 7.0)
            controller.settings_from_cpp(SettingsEnum.threshold_lw_water, 0.15)
            controller.settings_from_cpp(SettingsEnum.lauge_kreis_secs, 900.0)
            controller.settings_from_cpp(SettingsEnum.test_leakage_p, False)
        )"));
        QCOMPARE(settings->intenseFactor(), 3.5);
        // 7.0 is stored as the integer 7.
        QCOMPARE(settings->secsPump(), 7);
        QCOMPARE(settings->thresholdLwWater(), 0.15);
        // 900 exceeds the limit, so 600 is stored instead.
        QCOMPARE(settings->laugeKreisSecs(), 600);
        QVERIFY(!settings->testLeakageP());
    }

    // Calibrating makes the reading at rest the offset, so that the panel shows
    // zero; resetting drops it. A reading that is no system at rest is refused.
    void calibration_data()
    {
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<double>("restingReading");
        QTest::addColumn<double>("busyReading");
        // The first reading counts as a system at rest; the second is too high for that, so
        // calibration refuses it.
        QTest::newRow("pressure") << "P" << 0.05 << 1.2;
        QTest::newRow("conductivity") << "Lw" << 0.42 << 35.0;
    }

    void calibration()
    {
        QFETCH(QString, sensor);
        QFETCH(double, restingReading);
        QFETCH(double, busyReading);
        Settings* settings = Settings::instance();
        Sensor* sensors = Sensor::instance();
        const bool pressure = sensor == QLatin1String("P");
        const auto offset = [&] { return pressure ? settings->pOffset() : settings->lwOffset(); };
        const auto shown = [&] { return pressure ? sensors->druck() : sensors->leitwert(); };
        const QString apply = pressure ? QStringLiteral("set_p_and_apply_offset") : QStringLiteral("set_lw_and_apply_offset");
        // The first argument is filled now and the second later. For example, sensor "P" first
        // gives SettingsEnum.P%2, and .arg("OffsetSet") then gives SettingsEnum.POffsetSet.
        const QString send = QStringLiteral("controller.settings_from_cpp(SettingsEnum.%1%2, None)\n").arg(sensor);
        PY_VERIFY(py.exec("from tavrik.settings import SettingsEnum\nfrom tavrik.sensor import Sensor"));

        // Feeds the raw reading, then calibrates: the offset takes the reading, for example 0.05,
        // and the displayed value drops to 0.
        PY_VERIFY(py.exec(QStringLiteral("Sensor.%1(%2)\n").arg(apply).arg(restingReading) + send.arg("OffsetSet")));
        QCOMPARE(offset(), restingReading);
        QCOMPARE(shown(), 0.0);
        PY_VERIFY(py.exec(send.arg("OffsetReset")));
        QCOMPARE(offset(), 0.0);
        QCOMPARE(shown(), restingReading);

        QSignalSpy messages(Gui::instance(), &Gui::message);
        // A busy reading such as 1.2 is refused: the offset stays 0 and one Gui message is sent,
        // with "warning" as its third argument.
        PY_VERIFY(py.exec(QStringLiteral("Sensor.%1(%2)\n").arg(apply).arg(busyReading) + send.arg("OffsetSet")));
        QCOMPARE(offset(), 0.0);
        QCOMPARE(shown(), busyReading);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(2).toString(), QStringLiteral("warning"));
        // Restores the resting reading so the simulation part starts from it.
        PY_VERIFY(py.exec(QStringLiteral("Sensor.%1(%2)\n").arg(apply).arg(restingReading)));

        // In simulation the window's slider sets the shown value alone: what
        // it shows is the reading that is calibrated.
        PY_VERIFY(py.exec("from tavrik.simulator import Simulator\nSimulator.enabled = True"));
        // Half the resting reading, for example 0.025 for pressure or 0.21 for conductivity, so
        // that the calibrated value differs from the earlier one.
        const double slid = restingReading / 2;
        // With the simulator enabled, the slider request sets the displayed value directly, and
        // calibrating then takes that value as the offset.
        sensors->requestValueChange(pressure ? SensorEnums::SensorP : SensorEnums::SensorLw, QJSValue(slid));
        QCOMPARE(shown(), slid);
        PY_VERIFY(py.exec(send.arg("OffsetSet")));
        QCOMPARE(offset(), slid);
        QCOMPARE(shown(), 0.0);
        PY_VERIFY(py.exec(send.arg("OffsetReset")));
        QCOMPARE(shown(), slid);
        PY_VERIFY(py.exec(QStringLiteral("Sensor.%1(%2)\n").arg(apply).arg(restingReading)));
    }
};

// Runs the slots in declaration order. Later tests depend on this, for example chartCatalogue
// expecting earlier tests to have deleted their saved charts.
QTEST_MAIN(TestDemoController)
#include "tst_demo_controller.moc"
