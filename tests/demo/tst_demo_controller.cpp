#include "pyhost.h"
#include "tavrik/actuator/actuator.h"
#include "tavrik/auto/auto.h"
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
    }

    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("import controller\n"
                          "from tavrik.shell import Shell, ShellActionEnum\n"
                          "from tavrik.wifi import Wifi, WifiActionEnum"));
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

    void updates()
    {
        Shell* shell = Shell::instance();
        QSignalSpy out(shell, &Shell::appendStdout);
        QSignalSpy err(shell, &Shell::appendStderr);
        QSignalSpy locked(shell, &Shell::lockedChanged);
        PY_VERIFY(py.exec(R"(
            controller.shell_action_from_cpp(ShellActionEnum.Update, None)
            controller.shell_action_from_cpp(ShellActionEnum.Changelog, 'lavorix')
            controller.shell_action_from_cpp(ShellActionEnum.ToggleTesting, 'Testpasswort-7')
        )"));
        QCOMPARE(shell->upgradables().size(), 3);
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
        QVERIFY(out.count() >= 3);
        QVERIFY(py.messages(QtInfoMsg).contains(QStringLiteral("Software-Update: Update")));
        for (const QString& text : visibleTexts(out, err))
            QVERIFY2(!text.contains(QLatin1String("Testpasswort")), qPrintable(text));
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
};

QTEST_MAIN(TestDemoController)
#include "tst_demo_controller.moc"
