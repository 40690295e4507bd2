#include "pyhost.h"
#include "tavrik/actuator/actuator.h"
#include "tavrik/auto/auto.h"
#include "tavrik/chart/chart.h"
#include "tavrik/gui/gui.h"
#include "tavrik/sensor/sensor.h"
#include "tavrik/settings/settings.h"
#include "tavrik/shell/shell.h"
#include "tavrik/wifi/wifi.h"

#include <QSignalSpy>
#include <QtTest>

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
        PY_VERIFY(py.exec("import controller\ncontroller.init(False)"));
        Gui::instance()->setReady();
    }

    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("import controller\n"
                          "from tavrik.actuator import ActuatorEnum\n"
                          "from tavrik.chart import Chart, ChartEnum\n"
                          "from tavrik.shell import Shell, ShellActionEnum\n"
                          "from tavrik.wifi import Wifi, WifiActionEnum"));
    }

    // Three stored runs, loaded as whole curves; save, rename and delete
    // edit the catalogue.
    void chartCatalogue()
    {
        Chart* chart = Chart::instance();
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
        QCOMPARE(chart->stepNames().size(), 13);
        QCOMPARE(chart->actuatorNames().size(), 12);
        QCOMPARE(chart->p()->name(), QStringLiteral("Druck"));

        QSignalSpy wholeLists(chart->p(), &ChartLine::dataChanged);
        QSignalSpy points(chart->p(), &ChartLine::pointAdded);
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Load, 'Reinigung Fass 0815')"));
        QCOMPARE(wholeLists.count(), 1);
        QCOMPARE(points.count(), 0);
        QCOMPARE(chart->currentName(), QStringLiteral("Reinigung Fass 0815"));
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

        PY_VERIFY(py.exec(R"(
            controller.chart_action_from_cpp(ChartEnum.Save, 'Spülprobe')
            controller.chart_action_from_cpp(ChartEnum.Rename, ['Spülprobe', 'spülprobe 2'])
        )"));
        QCOMPARE(chart->assignedNames(), (QStringList{"Abbruch Dichtheitsprüfung", "Intensivreinigung KW23",
                                                      "Reinigung Fass 0815", "spülprobe 2"}));
        QCOMPARE(chart->currentName(), QStringLiteral("spülprobe 2"));
        QCOMPARE(chart->metaDataFields().last().duration, int(pressure.last().x()));
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Load, 'Intensivreinigung KW23')\n"
                          "controller.chart_action_from_cpp(ChartEnum.Load, 'spülprobe 2')"));
        QCOMPARE(chart->p()->data(), pressure);
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Delete, 'spülprobe 2')"));
        QCOMPARE(chart->metaDataFields(), stored);
        QVERIFY(chart->savable());
    }

    // A recording runs beside the entry functions: points arrive while the
    // interpreter waits for nothing, and outputs switched meanwhile are drawn.
    void manualRecording()
    {
        Chart* chart = Chart::instance();
        QSignalSpy pressure(chart->p(), &ChartLine::pointAdded);
        QSignalSpy conductivity(chart->lw(), &ChartLine::pointAdded);
        PY_VERIFY(py.exec("controller.chart_action_from_cpp(ChartEnum.Hand, None)"));
        QVERIFY(chart->active());
        QVERIFY(!chart->savable());
        QCOMPARE(py.eval("controller.charts._recorder.running").value, QStringLiteral("True"));
        QTRY_VERIFY_WITH_TIMEOUT(pressure.count() >= 3 && conductivity.count() >= 3, 10000);

        // Air on: the simulated pressure rises, and the recording follows.
        PY_VERIFY(py.exec("controller.actuator_toggle_from_cpp(ActuatorEnum.MvLuft)"));
        Sensor::instance()->setDruck(1.25);
        QTRY_VERIFY_WITH_TIMEOUT(!pressure.isEmpty() && pressure.last().at(0).toPointF().y() == 1.25, 10000);
        PY_VERIFY(py.exec("controller.actuator_toggle_from_cpp(ActuatorEnum.MvLuft)\n"
                          "controller.chart_action_from_cpp(ChartEnum.Hand, None)"));
        QVERIFY(!chart->active());
        QVERIFY(chart->savable());
        QCOMPARE(py.eval("controller.charts._recorder.running").value, QStringLiteral("False"));
        const QList<QPointF> air = chart->luft()->data();
        QCOMPARE(air.size(), 2);
        QCOMPARE(air.at(0).y(), double(chart->actuatorNames().indexOf(QStringLiteral("Luft")) + 1));
        QCOMPARE(air.at(1).y(), 0.0);
        // A new chart from the start, sampled in time order.
        const QList<QPointF> recorded = chart->p()->data();
        QVERIFY(recorded.first().x() < 1.0);
        for (qsizetype i = 1; i < recorded.size(); ++i)
            QVERIFY(recorded[i].x() > recorded[i - 1].x());
        QVERIFY(air.at(0).x() > recorded.first().x());
        QCOMPARE(chart->lw()->data().last().y(), Sensor::instance()->leitwert());
        Sensor::instance()->setDruck(0.05);
    }

    // Each request toggles what the machine allows; a refused one changes
    // nothing and tells the operator why.
    void manualOperation()
    {
        Actuator* actuator = Actuator::instance();
        DOut* heater = actuator->heat1();
        QSignalSpy warnings(Gui::instance(), &Gui::toastWarn);
        const auto request = [&](const char* output) {
            return py.exec(QStringLiteral("controller.actuator_toggle_from_cpp(ActuatorEnum.%1)").arg(output));
        };
        PY_VERIFY(py.exec("from tavrik.actuator import ActuatorEnum"));
        QVERIFY(Sensor::instance()->level()->state());

        PY_VERIFY(request("MvKalt"));
        QVERIFY(actuator->mvKalt()->state());
        PY_VERIFY(request("MvKalt"));
        QVERIFY(!actuator->mvKalt()->state());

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
        PY_VERIFY(py.exec(R"(
            import controller.updates
            controller.updates.LINE_PAUSE = 0.01
            controller.shell_action_from_cpp(ShellActionEnum.Update, None)
            controller.shell_action_from_cpp(ShellActionEnum.Update, None)
        )"));
        QVERIFY(shell->locked());
        QCOMPARE(err.count(), 1);
        QCOMPARE(err.at(0).at(0).toString(), QStringLiteral("Es läuft bereits eine Aktualisierung."));
        QTRY_VERIFY(!shell->locked());
        QCOMPARE(shell->upgradables().size(), 3);
        QCOMPARE(out.count(), 4);

        PY_VERIFY(py.exec(R"(
            controller.shell_action_from_cpp(ShellActionEnum.Changelog, 'lavorix')
            controller.shell_action_from_cpp(ShellActionEnum.ToggleTesting, 'Testpasswort-7')
        )"));
        const QStringList upgradableKeys{"changelogAvailable", "lastChange", "name", "urgency", "versionNew", "versionOld"};
        for (const QVariantMap& row : shell->upgradables())
            QCOMPARE(row.keys(), upgradableKeys);
        QCOMPARE(shell->installed().first().keys(), (QStringList{"arch", "description", "name", "name2", "version"}));
        QCOMPARE(shell->changelogData().size(), 2);
        QCOMPARE(shell->changelogData().first().name, QStringLiteral("lavorix"));
        QVERIFY(shell->getUrgencyColor(QStringLiteral("high")).isValid());
        QVERIFY(shell->testingRepoEnabled());
        QVERIFY(!shell->locked());
        QCOMPARE(locked.count(), 6);
        QVERIFY(py.messages(QtInfoMsg).contains(QStringLiteral("Software-Update: Update")));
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
        QTRY_VERIFY(!shell->locked());
        PY_VERIFY(py.exec("controller.shell_action_from_cpp(ShellActionEnum.Upgrade, None)"));
        QVERIFY(shell->locked());
        QVERIFY(shell->upgradeInProgressOrFinished());
        QTRY_VERIFY(!shell->locked());
        QCOMPARE(shell->upgradables(), QList<QVariantMap>());
        QCOMPARE(shell->installed().first().value("version"), QVariant(QStringLiteral("2506031")));
        QCOMPARE(out.last().at(0).toString(), QStringLiteral("Aktualisierung abgeschlossen. Bitte die Maschine neu starten."));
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
        for (const pytest::LogEntry& entry : py.logs())
            QVERIFY2(!entry.text.contains(QLatin1String("Passphrase")), qPrintable(entry.text));
    }

    // What the settings pages send is stored in the setting's own type, within its limits.
    void settingsWrittenBack()
    {
        Settings* settings = Settings::instance();
        PY_VERIFY(py.exec(R"(
            from tavrik.settings import SettingsEnum
            controller.settings_from_cpp(SettingsEnum.intense_factor, 3.5)
            controller.settings_from_cpp(SettingsEnum.secs_pump, 7.0)
            controller.settings_from_cpp(SettingsEnum.threshold_lw_water, 0.15)
            controller.settings_from_cpp(SettingsEnum.lauge_kreis_secs, 900.0)
            controller.settings_from_cpp(SettingsEnum.test_leakage_p, False)
        )"));
        QCOMPARE(settings->intenseFactor(), 3.5);
        QCOMPARE(settings->secsPump(), 7);
        QCOMPARE(settings->thresholdLwWater(), 0.15);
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
        const QString send = QStringLiteral("controller.settings_from_cpp(SettingsEnum.%1%2, None)\n").arg(sensor);
        PY_VERIFY(py.exec("from tavrik.settings import SettingsEnum\nfrom tavrik.sensor import Sensor"));

        PY_VERIFY(py.exec(QStringLiteral("Sensor.%1(%2)\n").arg(apply).arg(restingReading) + send.arg("OffsetSet")));
        QCOMPARE(offset(), restingReading);
        QCOMPARE(shown(), 0.0);
        PY_VERIFY(py.exec(send.arg("OffsetReset")));
        QCOMPARE(offset(), 0.0);
        QCOMPARE(shown(), restingReading);

        QSignalSpy messages(Gui::instance(), &Gui::message);
        PY_VERIFY(py.exec(QStringLiteral("Sensor.%1(%2)\n").arg(apply).arg(busyReading) + send.arg("OffsetSet")));
        QCOMPARE(offset(), 0.0);
        QCOMPARE(shown(), busyReading);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(2).toString(), QStringLiteral("warning"));
        PY_VERIFY(py.exec(QStringLiteral("Sensor.%1(%2)\n").arg(apply).arg(restingReading)));
    }
};

QTEST_MAIN(TestDemoController)
#include "tst_demo_controller.moc"
