/*
 * Tests the C++ side of Wifi: the static level rule levelFor, how the stored quality level follows
 * state and percentage writes made on a worker thread or on the GUI thread, the QML singleton
 * factory and the engine it remembers, the scan-result signals, and the rows that shownInterfaces
 * builds from the interface list. Level rows hold lists of WifiWrite, which apply replays in order
 * on the singleton. Each row first applies a start list and delivers the queued calls, so the spy
 * counts only the writes under test. Every test works on the one shared instance and resets what
 * it set.
 */
#include "tavrik/wifi/wifi.h"

#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <thread>

// One write of the controller: the state, or the percentage.
struct WifiWrite
{
    // True means value holds a WifiState; false means value is a percentage.
    bool state;
    int value;
};
using WifiWrites = QList<WifiWrite>;
// Needed so that WifiWrites can be a QTest data column.
Q_DECLARE_METATYPE(WifiWrites)

// The module's type registration, generated with the backend's library.
void qml_register_types_tavrik_wifi();

namespace {

WifiWrite state(Wifi::WifiState value) { return {true, value}; }
WifiWrite percent(int value) { return {false, value}; }

// Replays the writes in list order on the singleton; it runs on a worker std::thread as well as on
// the GUI thread.
void apply(const WifiWrites& writes)
{
    Wifi* wifi = Wifi::instance();
    for (const WifiWrite& write : writes) {
        if (write.state)
            wifi->setState(static_cast<Wifi::WifiState>(write.value));
        else
            wifi->setQualityPercentage(write.value);
    }
}

} // namespace

class TestWifi : public QObject
{
    Q_OBJECT
    Wifi* wifi = Wifi::instance();

private Q_SLOTS:
    void levelThresholds_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<int>("level");
        // While connected, 65 and above gives 3, 35 to 64 gives 2, and anything lower gives 1,
        // including 0 and -5; 150 is not clamped and still gives 3.
        const struct { int percentage, level; } connected[] = {{150, 3}, {65, 3}, {64, 2}, {35, 2}, {34, 1}, {0, 1}, {-5, 1}};
        for (const auto& row : connected)
            QTest::addRow("connected %d %%", row.percentage) << int(Wifi::Connected) << row.percentage << row.level;
        // Any state other than Connected gives level 0, even at 80 %.
        for (const Wifi::WifiState other : {Wifi::Connecting, Wifi::Disconnected, Wifi::Aborted})
            QTest::addRow("state %d at 80 %%", int(other)) << int(other) << 80 << 0;
    }

    void levelThresholds()
    {
        QFETCH(int, state);
        QFETCH(int, percentage);
        QFETCH(int, level);
        QCOMPARE(Wifi::levelFor(static_cast<Wifi::WifiState>(state), percentage), level);
    }

    // The controller's writes in either order; the level follows the state,
    // and every state change ends in exactly one qualityLevelChanged.
    void levelFollowsTheWrites_data()
    {
        QTest::addColumn<WifiWrites>("start");
        QTest::addColumn<WifiWrites>("writes");
        QTest::addColumn<bool>("fromWorker");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("signals");

        // Starting points: disconnected at 0 %, connected at level 3 (70 %), connecting at 0 %.
        const WifiWrites idle{state(Wifi::Disconnected), percent(0)};
        const WifiWrites strong{state(Wifi::Connected), percent(70)};
        const WifiWrites connecting{state(Wifi::Connecting), percent(0)};
        const auto row = [](const char* name, const WifiWrites& start, const WifiWrites& writes, int level, int count,
                            bool fromWorker = true) {
            QTest::newRow(name) << start << writes << fromWorker << level << count;
        };
        row("connect, state first", idle, {state(Wifi::Connected), percent(70)}, 3, 1);
        row("connect, percentage first", idle, {percent(70), state(Wifi::Connected)}, 3, 2);
        row("connect from the GUI thread", idle, {state(Wifi::Connected), percent(70)}, 3, 2, false);
        row("disconnect, state only", strong, {state(Wifi::Disconnected)}, 0, 1);
        row("disconnect, state then 0 %", strong, {state(Wifi::Disconnected), percent(0)}, 0, 1);
        row("disconnect, 0 % then state", strong, {percent(0), state(Wifi::Disconnected)}, 0, 2);
        row("disconnect from the GUI thread", strong, {state(Wifi::Disconnected)}, 0, 1, false);
        row("connecting to disconnected at 0 %", connecting, {state(Wifi::Disconnected)}, 0, 1);
        row("connecting to aborted", connecting, {state(Wifi::Aborted)}, 0, 1);
        row("connected to connecting", strong, {state(Wifi::Connecting)}, 0, 1);
        // Connected at 0 % is below 35, so the level is 1.
        row("connecting to connected at 0 %", connecting, {state(Wifi::Connected)}, 1, 1);
        // Percentage writes that keep the level (70 to 80, or 70 again, or any percentage while
        // disconnected) emit nothing, while 70 to 50 drops from 3 to 2 and emits once.
        row("same level", strong, {percent(80)}, 3, 0);
        row("next level down", strong, {percent(50)}, 2, 1);
        row("same percentage", strong, {percent(70)}, 3, 0);
        row("percentage while disconnected", idle, {percent(90)}, 0, 0);
    }

    void levelFollowsTheWrites()
    {
        QFETCH(WifiWrites, start);
        QFETCH(WifiWrites, writes);
        QFETCH(bool, fromWorker);
        QFETCH(int, level);
        QFETCH(int, signals);
        apply(start);
        // Flushes the start writes before the spy exists, so their signals are not counted.
        QCoreApplication::sendPostedEvents(wifi, QEvent::MetaCall);

        QSignalSpy spy(wifi, &Wifi::qualityLevelChanged);
        if (fromWorker) {
            // join makes sure every write has run before any check.
            std::thread([&writes] { apply(writes); }).join();
            // Queued to the GUI thread: nothing has happened yet.
            QCOMPARE(spy.count(), 0);
            // Delivering the queued calls runs the level update on this thread.
            QCoreApplication::sendPostedEvents(wifi, QEvent::MetaCall);
        } else {
            apply(writes);
        }
        QCOMPARE(wifi->qualityLevel(), level);
        QCOMPARE(spy.count(), signals);
    }

    // QML's singleton factory: every engine gets the one object and never owns
    // it; the first engine that asks is remembered while it lives, a second
    // one changes nothing.
    void everyEngineSharesTheObjectAndTheFirstIsRemembered()
    {
        // Registers the module's types so that qmlTypeId can find Wifi; qmlTypeId returns -1 for a
        // type it does not know.
        qml_register_types_tavrik_wifi();
        const int type = qmlTypeId("tavrik.wifi", 1, 0, "Wifi");
        QVERIFY(type >= 0);
        // No engine is remembered until one asks for the singleton.
        QCOMPARE(Wifi::jsEngine(), nullptr);

        auto first = std::make_unique<QQmlEngine>();
        auto second = std::make_unique<QQmlEngine>();
        QCOMPARE(first->singletonInstance<Wifi*>(type), wifi);
        QCOMPARE(second->singletonInstance<Wifi*>(type), wifi);
        QCOMPARE(Wifi::jsEngine(), first.get());
        // C++ ownership keeps the JS garbage collector from deleting the singleton.
        QCOMPARE(QJSEngine::objectOwnership(wifi), QJSEngine::CppOwnership);

        // Neither engine deletes it.
        QPointer<Wifi> alive(wifi);
        // Destroying the second engine leaves the first one remembered, and destroying the first
        // clears it back to null.
        second.reset();
        QCOMPARE(Wifi::jsEngine(), first.get());
        first.reset();
        // The QPointer is still set, so neither engine deleted the object.
        QVERIFY(alive);
        QCOMPARE(Wifi::jsEngine(), nullptr);

        // With the first one gone, the next engine is the one remembered.
        QQmlEngine third;
        QCOMPARE(third.singletonInstance<Wifi*>(type), wifi);
        QCOMPARE(Wifi::jsEngine(), &third);
    }

    void scanResultsArriveAfterEveryCall()
    {
        const QVariantMap networks{{"Lager", QVariantMap{{"quality", 17}}}};
        QVariantMap seen;
        // The lambda reads scanResults when gotScanResults fires, which shows the new map is
        // already stored when the signal arrives.
        connect(wifi, &Wifi::gotScanResults, this, [&] { seen = wifi->scanResults(); });
        QSignalSpy changed(wifi, &Wifi::scanResultsChanged);
        QSignalSpy arrived(wifi, &Wifi::gotScanResults);
        wifi->pySetScanResults(networks);
        wifi->pySetScanResults(networks);
        // The second, equal call gives no change signal but still counts as an arrival.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(arrived.count(), 2);
        QCOMPARE(seen, networks);
        // An empty map also counts as an arrival.
        wifi->pySetScanResults({});
        QCOMPARE(arrived.count(), 3);
    }

    // The network page takes its rows from shownInterfaces: at most `limit`
    // entries, each with the four values a row shows, whatever else the
    // controller put into the list.
    void shownInterfacesAreTheFirstEntriesWithTheirRowsValues_data()
    {
        QTest::addColumn<QList<QVariantMap>>("list");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QVariantList>("shown");

        // A row renames ip4 to ip, type_ to type and is_wg to isWireguard, and keeps name.
        const QVariantMap eth{{"ip4", "192.168.178.23"}, {"name", "eth0"}, {"type_", "ethernet"}, {"is_wg", false}};
        const QVariantMap ethShown{{"ip", "192.168.178.23"}, {"name", "eth0"}, {"type", "ethernet"},
                                   {"isWireguard", false}};
        QTest::newRow("one entry") << QList<QVariantMap>{eth} << 100 << QVariantList{ethShown};
        QTest::newRow("limit 0") << QList<QVariantMap>{eth} << 0 << QVariantList{};
        // A limit of zero or below gives no rows at all.
        QTest::newRow("negative limit") << QList<QVariantMap>{eth} << -1 << QVariantList{};
        QTest::newRow("empty list") << QList<QVariantMap>{} << 100 << QVariantList{};

        // A thousand maps of a hundred keys each: the first hundred, four values each.
        QVariantMap wide;
        for (int key = 0; key < 100; ++key)
            wide.insert(QString("key%1").arg(key), key);
        QList<QVariantMap> many;
        QVariantList manyShown;
        // Each entry has no type_ or is_wg, so its row carries only name and ip; only the first
        // 100 of the 1000 entries are shown.
        for (int index = 0; index < 1000; ++index) {
            QVariantMap entry = wide;
            entry.insert("name", QString("if%1").arg(index));
            entry.insert("ip4", index);
            many.append(entry);
            if (index < 100)
                manyShown.append(QVariantMap{{"name", QString("if%1").arg(index)}, {"ip", index}});
        }
        QTest::newRow("a thousand wide maps") << many << 100 << manyShown;

        // Numbers and truth values stay as written (the row's properties convert
        // them); null, lists and maps are left out, as a missing key is.
        const QVariantMap odd{{"ip4", QVariant::fromValue(nullptr)}, {"name", 2.5}, {"type_", QVariantList{1, 2}},
                              {"is_wg", "ja"}, {"toString", 1}};
        // A null ip4, a list-valued type_, a map-valued ip4 and an invalid name are all left out,
        // and toString is not one of the four keys; 2.5, "ja" and 1 are kept as written.
        const QVariantMap nested{{"ip4", QVariantMap{{"a", 1}}}, {"name", QVariant()}, {"is_wg", 1}};
        QTest::newRow("odd values") << QList<QVariantMap>{odd, nested} << 5
                                    << QVariantList{QVariantMap{{"name", 2.5}, {"isWireguard", "ja"}},
                                                    QVariantMap{{"isWireguard", 1}}};
    }

    void shownInterfacesAreTheFirstEntriesWithTheirRowsValues()
    {
        QFETCH(QList<QVariantMap>, list);
        QFETCH(int, limit);
        QFETCH(QVariantList, shown);
        wifi->setIpMapList(list);
        QCOMPARE(wifi->shownInterfaces(limit), shown);
        // Empties the shared list so that later tests start without interfaces.
        wifi->setIpMapList({});
    }
};

// Uses a QCoreApplication without GUI classes, which the QQmlEngine test works with.
QTEST_GUILESS_MAIN(TestWifi)
#include "tst_wifi.moc"
