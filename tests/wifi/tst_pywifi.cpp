/*
 * Tests the Python binding of the Wifi singleton through an embedded interpreter: each test runs
 * Python source with py.exec or py.eval and checks the result both as a Python repr and on the C++
 * object, often with SignalLog recording which signals the object emitted. init calls py.clear()
 * and imports the module again before every test. cleanup empties the scan results and the
 * interface list and then delivers queued meta-calls. The same Wifi instance serves every test and
 * Python's Wifi, so these two steps keep one test's writes out of the next.
 */
#include "pyhost.h"
#include "support/signallog.h"
#include "tavrik/wifi/wifi.h"

#include <QtTest>

namespace py = pybind11;

// tavrik.wifi from the controller's side. The properties are also written
// from Python in tests/backends.
class TestPyWifi : public QObject
{
    Q_OBJECT
    pytest::PyHost py;
    // The singleton that Python's Wifi is bound to, as moduleContents checks at its end.
    Wifi* wifi = Wifi::instance();

private Q_SLOTS:
    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("import tavrik.wifi\nfrom tavrik.wifi import Wifi, WifiClass, WifiActionEnum, WifiStateEnum"));
    }

    void cleanup()
    {
        wifi->setScanResults({});
        wifi->setIpMapList({});
        QCoreApplication::sendPostedEvents(wifi, QEvent::MetaCall);
    }

    void moduleContents()
    {
        // vars() lists the module dict in insertion order, so this pins both the exported names
        // and the order they were added in.
        QCOMPARE(py.eval("[n for n in vars(tavrik.wifi) if not n.startswith('_')]").value,
                 QStringLiteral("['WifiStateEnum', 'WifiActionEnum', 'WifiClass', 'Wifi']"));
        QCOMPARE(py.eval("[(n, int(m)) for n, m in WifiStateEnum.__members__.items()]").value,
                 QStringLiteral("[('Connected', 0), ('Connecting', 1), ('Disconnected', 2), ('Aborted', 3)]"));
        QCOMPARE(py.eval("[(n, int(m)) for n, m in WifiActionEnum.__members__.items()]").value,
                 QStringLiteral("[('Scan', 0), ('IPData', 1), ('Connect', 2), ('Disconnect', 3), ('Login', 4), "
                                "('RestartWireguard', 5)]"));
        // The enum members are not copied into module scope; they are reached only through
        // WifiStateEnum and WifiActionEnum.
        QCOMPARE(py.eval("[n for n in ('Connected', 'Scan') if hasattr(tavrik.wifi, n)]").value, QStringLiteral("[]"));
        QCOMPARE(py.eval("hasattr(Wifi, 'quality_level')").value, QStringLiteral("False"));
        Wifi* seen = nullptr;
        // Casting Python's Wifi back to a C++ pointer and comparing it with the singleton shows
        // that the binding wraps that object itself.
        PY_VERIFY(py.call([&] { seen = py.scope()["Wifi"].cast<Wifi*>(); }));
        QCOMPARE(seen, wifi);
    }

    void refusals_data()
    {
        // Each row is Python source that must raise TypeError: a constructor call, property writes
        // of the wrong Python type, a keyword for a positional-only argument and a call that
        // leaves out an argument.
        QTest::addColumn<QString>("call");
        QTest::newRow("no Wifi of Python's") << "WifiClass()";
        QTest::newRow("state as a number") << "setattr(Wifi, 'state', 0)";
        QTest::newRow("percentage as a float") << "setattr(Wifi, 'quality_percantage', 50.0)";
        QTest::newRow("percentage as text") << "setattr(Wifi, 'quality_percantage', '50')";
        QTest::newRow("5 GHz as text") << "setattr(Wifi, 'is_5_ghz', 'ja')";
        QTest::newRow("scan results by keyword") << "Wifi.set_scan_results(arg0={})";
        QTest::newRow("login data without passphrase") << "Wifi.set_login_data('Lager')";
    }

    void refusals()
    {
        QFETCH(QString, call);
        SignalLog log(wifi);
        const QString outcome = py.reprOrTypeError(call);
        QVERIFY2(outcome.mid(1).startsWith(QLatin1String("TypeError: ")), qPrintable(outcome));
        // A refused call must not emit any signal, so the type check has to come before any setter
        // runs.
        QCOMPARE(log.emitted(), QByteArrayList());
    }

    void scanResultsFromTheCallAndFromTheProperty()
    {
        SignalLog log(wifi);
        PY_VERIFY(py.exec(R"(
            networks = {'Lager': {'quality': 17, 'is5GHz': False}, 'Büro': {'quality': 78, 'is5GHz': True}}
            Wifi.set_scan_results(networks)
            Wifi.set_scan_results(dict(networks))
        )"));
        // The second call passes an equal copy, so scanResultsChanged fires only for the first
        // call, while gotScanResults fires for both.
        QCOMPARE(log.emitted(), (QByteArrayList{"scanResultsChanged", "gotScanResults", "gotScanResults"}));
        // QVariantMap sorts its keys, so "Büro" comes before "Lager" whatever order Python used.
        QCOMPARE(wifi->scanResults().keys(), (QStringList{"Büro", "Lager"}));

        log.clear();
        // The property takes a dict or a list of pairs; the second write is equal to the first, so
        // only one change is seen, and a property write emits no gotScanResults.
        PY_VERIFY(py.exec("Wifi.scan_results = {'Gaststube': {'quality': 41}}\n"
                          "Wifi.scan_results = [('Gaststube', {'quality': 41})]"));
        QCOMPARE(log.emitted(), QByteArrayList{"scanResultsChanged"});
    }

    void gettersHandOutNewValues()
    {
        wifi->setScanResults({{"Lager", QVariantMap{{"quality", 17}}}});
        wifi->setIpMapList({{{"name", "eth0"}, {"ip4", "192.168.178.23"}}});
        SignalLog log(wifi);
        PY_VERIFY(py.exec(R"(
            results = Wifi.scan_results
            results['Lager']['quality'] = 99
            results['neu'] = {}
            interfaces = Wifi.ip_map_list
            interfaces[0]['ip4'] = '0.0.0.0'
            interfaces.append({'name': 'wg0'})
        )"));
        // Changing the dict and list that the getters returned emits nothing and leaves the C++
        // values as they were.
        QCOMPARE(log.emitted(), QByteArrayList());
        QCOMPARE(wifi->scanResults().value("Lager").toMap().value("quality"), QVariant(17));
        QCOMPARE(wifi->scanResults().size(), 1);
        QCOMPARE(wifi->ipMapList().size(), 1);
        QCOMPARE(wifi->ipMapList().first().value("ip4"), QVariant("192.168.178.23"));
        // Writing back an equal list emits nothing.
        PY_VERIFY(py.exec("Wifi.ip_map_list = Wifi.ip_map_list"));
        QCOMPARE(log.emitted(), QByteArrayList());
    }

    void events()
    {
        QSignalSpy login(wifi, &Wifi::gotLoginData);
        QSignalSpy abort(wifi, &Wifi::abortWifiScan);
        // Keyword arguments are psk and ssid, but the signal carries ssid first and psk second, as
        // the second expected row shows.
        PY_VERIFY(py.exec("Wifi.set_login_data('', '')\n"
                          "Wifi.set_login_data(psk='geheim', ssid='Gaststube')\n"
                          "Wifi.abort_wifi_scan()"));
        QCOMPARE(login.count(), 2);
        QCOMPARE(login.at(0), (QVariantList{QString(), QString()}));
        QCOMPARE(login.at(1), (QVariantList{QStringLiteral("Gaststube"), QStringLiteral("geheim")}));
        QCOMPARE(abort.count(), 1);
    }

    void stateAndQualityAsTheControllerWritesThem()
    {
        QSignalSpy level(wifi, &Wifi::qualityLevelChanged);
        // The percentage is stored unclamped and reads back as 150; the level is computed later,
        // in a queued call.
        PY_VERIFY(py.exec("Wifi.state = WifiStateEnum.Connected\nWifi.quality_percantage = 150\n"
                          "read = (Wifi.state, Wifi.quality_percantage)"));
        QCOMPARE(py.eval("read").value, QStringLiteral("(<WifiStateEnum.Connected: 0>, 150)"));
        // The new level appears only once the queued call is delivered: 150 % while connected
        // gives level 3, emitted once.
        QCoreApplication::sendPostedEvents(wifi, QEvent::MetaCall);
        QCOMPARE(wifi->qualityLevel(), 3);
        QCOMPARE(level.count(), 1);

        PY_VERIFY(py.exec("Wifi.state = WifiStateEnum.Disconnected\nWifi.quality_percantage = 0"));
        QCoreApplication::sendPostedEvents(wifi, QEvent::MetaCall);
        QCOMPARE(wifi->qualityLevel(), 0);
    }

    // Python makes an enum of any number; the state keeps it as it came.
    void stateMadeFromAnyNumber()
    {
        // The last assignment puts back a named state, so later tests do not start from an
        // out-of-range value.
        PY_VERIFY(py.exec("Wifi.state = WifiStateEnum(2**31 - 1)\nhigh = int(Wifi.state)\n"
                          "Wifi.state = WifiStateEnum(-2**31)\nlow = int(Wifi.state)\n"
                          "Wifi.state = WifiStateEnum.Disconnected"));
        QCOMPARE(py.eval("(high, low)").value, QStringLiteral("(2147483647, -2147483648)"));
    }
};

// Builds the application object and runs every private slot as a test, with init and cleanup
// around each one.
QTEST_MAIN(TestPyWifi)
#include "tst_pywifi.moc"
