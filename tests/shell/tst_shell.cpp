/*
 * Tests the C++ side of Shell and ChangelogEntry without Python: urgency colours, list setters
 * that emit only on change, trimmed package tables, entry equality and copying, text forms, the
 * QML list of entries and the meta-object layout. Helpers build entry data with a fixed date,
 * distribution and urgency and wrap it in shared ChangelogEntry objects for setChangelogs. Every
 * test works on the one Shell instance, so cleanup resets its colours and lists after each test,
 * and tests that need colours set all four first.
 */
#include "support/signallog.h"
#include "tavrik/shell/shell.h"

#include <QJSEngine>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

using Step = std::function<void()>;
// Registering Step lets a data row carry a callable that the test runs at a moment it chooses.
Q_DECLARE_METATYPE(Step)

namespace {

// Every entry built here has urgency "low", so once setColours has run it takes the low colour.
ChangelogEntryData entryData(const QString& name, const QString& version, const QStringList& changes = {})
{
    return {name, QStringLiteral("Mon, 02 Jun 2025"), QStringLiteral("bookworm"), version, QStringLiteral("low"),
            changes};
}

// Each entry gets Shell::instance() as its shell, the one whose colours it reads.
ChangelogEntryList entryList(const QList<ChangelogEntryData>& entries)
{
    ChangelogEntryList list;
    for (const ChangelogEntryData& data : entries)
        list.append(std::make_shared<ChangelogEntry>(Shell::instance(), data));
    return list;
}

QList<QVariantMap> packages(const QString& version)
{
    // Two package rows, and only the first holds the given version, so calls with two versions
    // differ in exactly one value.
    return {{{"name", "lavorix"}, {"version", version}, {"arch", "armhf"}}, {{"name", "tzdata"}, {"version", "2025a"}}};
}

// Lets the test count the connections of an entry's urgency signal.
struct InspectedEntry : ChangelogEntry
{
    using ChangelogEntry::ChangelogEntry;
    using ChangelogEntry::operator=;
    // Counts the connections to urgencyStrChanged with the SIGNAL macro, so a test can see whether
    // assignment adds one each time.
    int recolourConnections() const { return receivers(SIGNAL(urgencyStrChanged())); }
};

// Four colours that differ, so each urgency's result can be told apart from the others.
const QColor green(0x66, 0xbb, 0x6a);
const QColor orange(0xff, 0xa7, 0x26);
const QColor red(0xef, 0x53, 0x50);
const QColor grey(0x9e, 0x9e, 0x9e);

} // namespace

class TestShell : public QObject
{
    Q_OBJECT
    Shell* shell = Shell::instance();

    void setColours(const QColor& low, const QColor& medium, const QColor& high, const QColor& other)
    {
        shell->setColorUrgencyLow(low);
        shell->setColorUrgencyMedium(medium);
        shell->setColorUrgencyHigh(high);
        shell->setColorUrgencyOther(other);
    }

private Q_SLOTS:
    void cleanup()
    {
        // Invalid colours bring back the state that coloursAreInvalidUntilSet expects, whatever
        // order the tests run in.
        setColours(QColor(), QColor(), QColor(), QColor());
        shell->setInstalled({});
        shell->setUpgradables({});
        shell->setChangelogs({});
    }

    void coloursAreInvalidUntilSet()
    {
        for (const QString& urgency : {"low", "medium", "high", "?"})
            QVERIFY(!shell->getUrgencyColor(urgency).isValid());
        ChangelogEntry entry(shell);
        entry.setUrgencyStr(QStringLiteral("low"));
        // A copy takes the Shell's colour at the time of copying, here still invalid.
        QVERIFY(!ChangelogEntry(entry).color().isValid());
    }

    void urgencyColour_data()
    {
        QTest::addColumn<QString>("urgency");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("low") << "low" << green;
        QTest::newRow("medium") << "medium" << orange;
        QTest::newRow("high") << "high" << red;
        // Matching is case sensitive: "Low" falls to the other colour, like "" and "?".
        QTest::newRow("Low is another text") << "Low" << grey;
        QTest::newRow("empty") << "" << grey;
        QTest::newRow("unknown") << "?" << grey;
    }

    void urgencyColour()
    {
        QFETCH(QString, urgency);
        QFETCH(QColor, colour);
        setColours(green, orange, red, grey);
        QCOMPARE(shell->getUrgencyColor(urgency), colour);
        ChangelogEntry entry(shell);
        entry.setUrgencyStr(urgency);
        // A new entry's urgency is already empty, so setting "" changes nothing and its colour
        // stays an invalid QColor, although the Shell maps "" to grey.
        QCOMPARE(entry.color(), urgency.isEmpty() ? QColor() : colour); // "" is no change: no recolouring
    }

    // Each row writes `first`, starts recording, writes `second`.
    void listSettersEmitOnlyOnChange_data()
    {
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<Step>("first");
        QTest::addColumn<Step>("second");
        QTest::addColumn<int>("emits");

        Shell* s = shell;
        // Each factory captures its value by copy, so the Step still works after the data function
        // has returned.
        const auto installed = [s](const QList<QVariantMap>& value) { return Step([=] { s->setInstalled(value); }); };
        const auto upgradables = [s](const QList<QVariantMap>& value) { return Step([=] { s->setUpgradables(value); }); };
        const auto changelogs = [s](const QList<ChangelogEntryData>& value) {
            return Step([=] { s->setChangelogs(entryList(value)); });
        };
        const ChangelogEntryData a = entryData("lavorix", "2506031", {"Zoom"});
        const ChangelogEntryData b = entryData("lavorix", "2505211", {"Konsole"});
        ChangelogEntryData aOtherChange = a;
        aOtherChange.changes = QStringList{"Zoom mit zwei Fingern"};
        ChangelogEntryData aOtherVersion = a;
        aOtherVersion.version = QStringLiteral("2506032");
        ChangelogEntryData aRenamed = a, bRenamed = b;
        aRenamed.name = bRenamed.name = QStringLiteral("tavrik-steuerung");

        QTest::newRow("installed equal") << QByteArray("installedChanged") << installed(packages("1")) << installed(packages("1")) << 0;
        QTest::newRow("installed one value") << QByteArray("installedChanged") << installed(packages("1")) << installed(packages("2")) << 1;
        QTest::newRow("upgradables both empty") << QByteArray("upgradablesChanged") << upgradables({}) << upgradables({}) << 0;
        QTest::newRow("upgradables equal") << QByteArray("upgradablesChanged") << upgradables(packages("1")) << upgradables(packages("1")) << 0;
        QTest::newRow("upgradables one value") << QByteArray("upgradablesChanged") << upgradables(packages("1")) << upgradables(packages("2")) << 1;
        // New ChangelogEntry objects with equal data count as no change, so the lists are compared
        // by data, not by pointer.
        QTest::newRow("changelogs equal") << QByteArray("changelogsChanged") << changelogs({a, b}) << changelogs({a, b}) << 0;
        QTest::newRow("changelogs version") << QByteArray("changelogsChanged") << changelogs({a, b}) << changelogs({aOtherVersion, b}) << 1;
        QTest::newRow("changelogs every name") << QByteArray("changelogsChanged") << changelogs({a, b}) << changelogs({aRenamed, bRenamed}) << 1;
        // Entry == leaves out the changes, as entryEqualityLeavesOutTheChanges shows, yet a list
        // that differs only in change texts still emits.
        QTest::newRow("changelogs change texts") << QByteArray("changelogsChanged") << changelogs({a, b}) << changelogs({aOtherChange, b}) << 1;
        QTest::newRow("changelogs shorter") << QByteArray("changelogsChanged") << changelogs({a, b}) << changelogs({a}) << 1;
    }

    void listSettersEmitOnlyOnChange()
    {
        QFETCH(QByteArray, signal);
        QFETCH(Step, first);
        QFETCH(Step, second);
        QFETCH(int, emits);
        first();
        SignalLog log(shell);
        second();
        // QByteArrayList(emits, signal) holds emits copies of the signal name, and is empty when
        // emits is 0.
        QCOMPARE(log.emitted(), QByteArrayList(emits, signal));
        if (signal == "changelogsChanged" && emits) {
            // The Step builds new entries with the same data again; no second signal shows the
            // list from the first call was kept as the stored one.
            second(); // taken over: the same list again changes nothing
            QCOMPARE(log.emitted().size(), 1);
        }
    }

    // The package tables get the first 1000 rows, the keys they read and of
    // each value no more than a cell shows, however much the controller
    // wrote; the counts and an entry handed back to it are the whole.
    void packageTablesGetWhatTheyShow()
    {
        QVariantList points;
        // 100000 two-number points make a value far larger than any cell shows.
        for (int i = 0; i < 100000; ++i)
            points.append(QVariant(QVariantList{i * 0.25, double(i % 17)}));
        QVariantMap manyKeys;
        for (int i = 0; i < 20000; ++i)
            manyKeys.insert(QStringLiteral("k%1").arg(i), i);
        QVariantList numbers;
        for (int i = 0; i < 1000; ++i)
            numbers.append(i);
        // notShown is a key the tables do not read, so it must be missing from the shown row.
        const QVariantMap row{{"name", points},
                              {"lastChange", QVariantList(300, numbers)},
                              {"urgency", manyKeys},
                              {"changelogAvailable", QVariantList(100000, QVariant())},
                              {"notShown", points}};
        // 1500 rows are more than the 1000 shown, so upgradablesCount must still report 1500.
        QList<QVariantMap> rows(1500, QVariantMap{{"name", "paket"}, {"urgency", "low"}});
        rows.first() = row;
        shell->setUpgradables(rows);
        shell->setInstalled({{{"name2", points}}});

        // List entries and characters, all the way down.
        const std::function<qsizetype(const QVariant&)> weight = [&](const QVariant& value) -> qsizetype {
            if (value.typeId() == QMetaType::QString)
                return value.toString().size();
            // Weight counts 1 for each list or map, 1 more per map entry, 1 per other value and
            // the length of each string; for example a list of two numbers weighs 1 + 1 + 1 = 3.
            qsizetype total = 1;
            if (value.typeId() == QMetaType::QVariantList) {
                for (const QVariant& entry : value.toList())
                    total += weight(entry);
            } else if (value.typeId() == QMetaType::QVariantMap) {
                for (const QVariant& entry : value.toMap())
                    total += 1 + weight(entry);
            }
            return total;
        };
        const QList<QVariantMap> shown = shell->upgradablesShown();
        QCOMPARE(shown.size(), 1000);
        QCOMPARE(shell->upgradablesCount(), 1500);
        // keys() of a QVariantMap comes sorted, so this compares the set of keys kept.
        QCOMPARE(shown.first().keys(), (QStringList{"changelogAvailable", "lastChange", "name", "urgency"}));
        for (const QString& key : {"name", "urgency", "changelogAvailable"})
            QVERIFY2(weight(shown.first().value(key)) <= 3 * 5002, qPrintable(key));
        const QVariantList changes = shown.first().value("lastChange").toList();
        // 300 lists were written; 101 remain.
        QCOMPARE(changes.size(), 101); // one more than a cell shows: the cell shows the cut
        QVERIFY(weight(changes.first()) <= 3 * 5002);
        QVERIFY(weight(shell->installedShown().first().value("name2")) <= 3 * 5002);
        QCOMPARE(shell->installedCount(), 1);

        // upgradableEntry hands back the whole value of one key, unlike the shown rows; a key the
        // row lacks, or a row outside 0 to 1499, gives an empty map.
        QCOMPARE(shell->upgradableEntry(0, "urgency"), (QVariantMap{{"urgency", manyKeys}}));
        QCOMPARE(shell->upgradableEntry(1499, "urgency"), (QVariantMap{{"urgency", "low"}}));
        QCOMPARE(shell->installedEntry(0, "name2"), (QVariantMap{{"name2", points}}));
        QCOMPARE(shell->upgradableEntry(0, "version"), QVariantMap());
        QCOMPARE(shell->upgradableEntry(1500, "name"), QVariantMap());
        QCOMPARE(shell->upgradableEntry(-1, "name"), QVariantMap());
        shell->setUpgradables({});
        shell->setInstalled({});
    }

    void entryEqualityLeavesOutTheChanges()
    {
        const ChangelogEntry a(shell, entryData("lavorix", "1", {"eins"}));
        // The same name and version are equal whatever the changes; another version, or a name
        // differing only in case, makes them unequal.
        QVERIFY(a == ChangelogEntry(shell, entryData("lavorix", "1", {"zwei", "drei"})));
        QVERIFY(a != ChangelogEntry(shell, entryData("lavorix", "2", {"eins"})));
        QVERIFY(a != ChangelogEntry(shell, entryData("Lavorix", "1", {"eins"})));
    }

    void urgencyChangeRecoloursAfterItsSignal()
    {
        setColours(green, orange, red, grey);
        ChangelogEntry entry(shell);
        entry.setUrgencyStr(QStringLiteral("low"));
        QCOMPARE(entry.color(), green);

        // The colour follows the new text: it is signalled once the text is stored.
        int texts = 0;
        QStringList urgencyAtColour;
        // Records the urgency text at the moment the colour is signalled, to show the text is
        // already stored by then.
        connect(&entry, &ChangelogEntry::urgencyStrChanged, this, [&] { ++texts; });
        connect(&entry, &ChangelogEntry::colorChanged, this, [&] { urgencyAtColour << entry.urgencyStr(); });
        entry.setUrgencyStr(QStringLiteral("high"));
        QCOMPARE(texts, 1);
        QCOMPARE(urgencyAtColour, QStringList{"high"});
        QCOMPARE(entry.color(), red);
        // Setting the same text again emits neither signal.
        entry.setUrgencyStr(QStringLiteral("high"));
        QCOMPARE(texts, 1);
        QCOMPARE(urgencyAtColour.size(), 1);

        // A later colour change of the Shell leaves the entry as it is.
        shell->setColorUrgencyHigh(Qt::blue);
        // The colour was fixed when the urgency was set, so the Shell's new high colour does not
        // reach it.
        QCOMPARE(entry.color(), red);
    }

    void copiesAndAssignmentTakeTheShellsCurrentColour()
    {
        setColours(green, orange, red, grey);
        InspectedEntry target(shell);
        target.setUrgencyStr(QStringLiteral("high"));
        QCOMPARE(target.color(), red);

        ChangelogEntry source(shell, entryData("tzdata", "2025b"));
        // After source was made the low colour changes: source stays green, but a copy made now
        // takes cyan.
        shell->setColorUrgencyLow(Qt::cyan);
        QCOMPARE(source.color(), green);
        QCOMPARE(ChangelogEntry(source).color(), QColor(Qt::cyan));

        // Assignment copies the data and takes the Shell's current colour for the copied urgency
        // "low", which is cyan.
        target = source;
        QCOMPARE(target.data(), source.data());
        QCOMPARE(target.color(), QColor(Qt::cyan));
        // Still one connection after assignment, so the next urgency change recolours once, with
        // the current medium colour.
        QCOMPARE(target.recolourConnections(), 1);
        target.setUrgencyStr(QStringLiteral("medium"));
        QCOMPARE(target.color(), orange);
    }

    // Signals, methods and properties keep their places in the meta-object:
    // a reordered header changes the indices others rely on.
    void metaObjectOrder_data()
    {
        QTest::addColumn<const QMetaObject*>("meta");
        QTest::addColumn<QStringList>("methods");
        // Each property is written as its name, type name and notify signal name, separated by
        // spaces.
        QTest::addColumn<QStringList>("properties"); // "name type notify"

        // installedShown and installedCount share installedChanged, and the upgradables pair
        // shares upgradablesChanged, so one signal refreshes the table and its count.
        QTest::newRow("Shell") << &Shell::staticMetaObject
                               << QStringList{"colorUrgencyLowChanged()",
                                              "colorUrgencyMediumChanged()",
                                              "colorUrgencyHighChanged()",
                                              "colorUrgencyOtherChanged()",
                                              "testingRepoEnabledChanged()",
                                              "lockedChanged()",
                                              "upgradeInProgressOrFinishedChanged()",
                                              "installedChanged()",
                                              "upgradablesChanged()",
                                              "changelogsChanged()",
                                              "appendStdout(QString)",
                                              "appendStderr(QString)",
                                              "toPy(Shell::ShellAction,QJSValue)",
                                              "getUrgencyColor(QString)",
                                              "installedEntry(int,QString)",
                                              "upgradableEntry(int,QString)"}
                               << QStringList{"colorUrgencyLow QColor colorUrgencyLowChanged",
                                              "colorUrgencyMedium QColor colorUrgencyMediumChanged",
                                              "colorUrgencyHigh QColor colorUrgencyHighChanged",
                                              "colorUrgencyOther QColor colorUrgencyOtherChanged",
                                              "testingRepoEnabled bool testingRepoEnabledChanged",
                                              "locked bool lockedChanged",
                                              "upgradeInProgressOrFinished bool upgradeInProgressOrFinishedChanged",
                                              "installed QList<QMap<QString,QVariant>> installedChanged",
                                              "upgradables QList<QMap<QString,QVariant>> upgradablesChanged",
                                              "changelogs QQmlListProperty<ChangelogEntry> changelogsChanged",
                                              "installedShown QList<QMap<QString,QVariant>> installedChanged",
                                              "installedCount int installedChanged",
                                              "upgradablesShown QList<QMap<QString,QVariant>> upgradablesChanged",
                                              "upgradablesCount int upgradablesChanged"};
        QTest::newRow("ChangelogEntry") << &ChangelogEntry::staticMetaObject
                                        << QStringList{"nameChanged()",
                                                       "dateChanged()",
                                                       "distributionChanged()",
                                                       "versionChanged()",
                                                       "urgencyStrChanged()",
                                                       "changesChanged()",
                                                       "colorChanged()",
                                                       "_setColor()"}
                                        << QStringList{"color QColor colorChanged",
                                                       "name QString nameChanged",
                                                       "date QString dateChanged",
                                                       "distribution QString distributionChanged",
                                                       "version QString versionChanged",
                                                       "urgencyStr QString urgencyStrChanged",
                                                       "changes QStringList changesChanged"};
    }

    void metaObjectOrder()
    {
        QFETCH(const QMetaObject*, meta);
        QFETCH(QStringList, methods);
        QFETCH(QStringList, properties);

        // Every method at its index: nothing before, between or after the listed ones.
        QStringList seenMethods;
        // methodOffset skips the methods inherited from the base class, so only the class's own
        // methods are listed, in index order.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            seenMethods << QString::fromLatin1(meta->method(i).methodSignature());
        QCOMPARE(seenMethods, methods);

        QStringList seenProperties;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // No own property of either class may be writable through the meta-object.
            QVERIFY2(!property.isWritable(), property.name());
            seenProperties << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(property.name()),
                                                               QString::fromLatin1(property.typeName()),
                                                               QString::fromLatin1(property.notifySignal().name()));
        }
        QCOMPARE(seenProperties, properties);
    }

    void textForms()
    {
        ChangelogEntry entry(shell);
        QCOMPARE(entry.toString(), std::string("name=, date=, distribution=, version=, urgency=, changes=[]"));
        // Values holding %1 and %2 must appear unchanged in every text form.
        entry.setName(QStringLiteral("%2"));
        entry.setDate(QStringLiteral("%1 Juni"));
        entry.setUrgencyStr(QStringLiteral("low"));
        entry.setChanges({QStringLiteral("Zoom"), QStringLiteral("WLAN \"fix\"")});
        const std::string text = "name=%2, date=%1 Juni, distribution=, version=, urgency=low, changes=[Zoom, WLAN \"fix\"]";
        QCOMPARE(entry.toString(), text);
        QCOMPARE(entry.repr(), "ChangelogEntry(" + text + ")");

        QString debug;
        // QDebug prints the repr text in quotes and escapes its inner double quotes.
        QDebug(&debug) << entry;
        QCOMPARE(debug, QStringLiteral("\"ChangelogEntry(name=%2, date=%1 Juni, distribution=, version=, urgency=low, "
                                       "changes=[Zoom, WLAN \\\"fix\\\"])\""));

        shell->setChangelogs(entryList({entryData("a", "1"), entryData("b", "2")}));
        debug.clear();
        // The Shell prints as a list of its entries' quoted repr texts.
        QDebug(&debug) << *shell;
        QCOMPARE(debug, QStringLiteral("Shell([\"ChangelogEntry(name=a, date=Mon, 02 Jun 2025, distribution=bookworm, "
                                       "version=1, urgency=low, changes=[])\", \"ChangelogEntry(name=b, date=Mon, 02 Jun "
                                       "2025, distribution=bookworm, version=2, urgency=low, changes=[])\"])"));
    }

    void qmlElementsAreCopiesOwnedByTheShell()
    {
        setColours(green, orange, red, grey);
        shell->setChangelogs(entryList({entryData("lavorix", "2"), entryData("lavorix", "1")}));
        // The list property is read once and kept, so later count and at calls on it must follow
        // the Shell's later lists.
        QQmlListProperty<ChangelogEntry> list = shell->changelogs();
        QCOMPARE(list.count(&list), 2);
        const QPointer<ChangelogEntry> first = list.at(&list, 0);
        QVERIFY(first);
        // While the list is unchanged, repeated at calls for one index return the same object.
        QCOMPARE(list.at(&list, 0), first.get());
        QCOMPARE(first->data(), shell->changelogData().first());
        QCOMPARE(first->color(), green);
        // The QML copies are children of the Shell with C++ ownership, so the QML engine does not
        // delete them.
        QCOMPARE(first->parent(), shell);
        QCOMPARE(QJSEngine::objectOwnership(first), QJSEngine::CppOwnership);

        // An entry keeps the colour it was made with: a later colour of the Shell recolours no entry.
        QSignalSpy recoloured(first.get(), &ChangelogEntry::colorChanged);
        shell->setColorUrgencyLow(Qt::cyan);
        QCOMPARE(recoloured.count(), 0);
        QCOMPARE(first->color(), green);

        // A new list: the next read serves new copies, the old ones go once the views had their turn.
        shell->setChangelogs(entryList({entryData("tzdata", "2025b")}));
        // The kept list reports the new count at once, while the old copy lives on until deferred
        // deletes run.
        QCOMPARE(list.count(&list), 1);
        QVERIFY(first);
        // Delivering the pending deferred deletes destroys the old copy, and the QPointer becomes
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QCOMPARE(list.at(&list, 0)->name(), QStringLiteral("tzdata"));

        // A count read before the controller shortened the list finds nothing, and nothing breaks.
        shell->setChangelogs({});
        // An index beyond the now empty list gives null.
        QCOMPARE(list.at(&list, 0), nullptr);
    }

    void consoleSignalsCarryTheTextUnchanged()
    {
        QSignalSpy out(shell, &Shell::appendStdout);
        QSignalSpy err(shell, &Shell::appendStderr);
        // Both calls emit the text exactly as given: an empty string is still emitted, and markup
        // is neither escaped nor removed.
        shell->pyAppendStdout(QString());
        shell->pyAppendStderr(QStringLiteral("<b>Fehler</b>"));
        QCOMPARE(out.count(), 1);
        QCOMPARE(out.at(0).at(0).toString(), QString());
        QCOMPARE(err.count(), 1);
        QCOMPARE(err.at(0).at(0).toString(), QStringLiteral("<b>Fehler</b>"));
    }
};

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
