/*
 * Drives the updates section of the panel with real mouse clicks on the demo fixture, then checks
 * both the QML items and the Shell and Gui singletons behind them. initTestCase opens the panel,
 * picks the third entry of the main tab bar and calls showUpdatePage, so each later test starts on
 * the updates overview. The tests run in declaration order and share that state, so the changelog
 * test relies on the package list that the search test filled. Items are found by objectName under
 * the window, and QML methods such as itemAt are reached through QMetaObject::invokeMethod.
 */
#include "main/demopanelfixture.h"
#include "tavrik/shell/shell.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace bridgetest;

// The whole panel with the demo controller of `make run`, touched with the
// pointer: the update search fills the package lists and the console, and a
// changelog opens from the table.
class TestUpdatesPanel : public mainwindowtest::DemoPanelTest
{
    Q_OBJECT

    QQuickItem* named(const QString& name, QObject* under = nullptr) const
    {
        // findChild searches recursively, from the given object or from the window, and returns
        // the first item with that objectName.
        auto* item = (under ? under : window)->findChild<QQuickItem*>(name);
        // A missing item only warns and returns null, so the failure is reported by the caller's
        // own check, for example the QVERIFY in click.
        if (!item)
            qWarning("no item %s", qPrintable(name));
        return item;
    }

    void click(QQuickItem* item) const
    {
        // The item must exist and be visible and enabled, otherwise the click would land on
        // whatever lies beneath it.
        QVERIFY(item && item->isVisible() && item->isEnabled());
        // Maps the item's centre to scene coordinates; for example, a 120x40 button at scene
        // position (300,200) gives (360,220), rounded to whole pixels for QTest.
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        // A point outside the content item would send the click past the visible area of the
        // window, so it is rejected here.
        QVERIFY(window->contentItem()->contains(centre));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    }

    static QQuickItem* itemAt(QQuickItem* container, int index)
    {
        QQuickItem* item = nullptr;
        // Calls the QML Container method itemAt; item stays null if the call fails or the index
        // holds no item.
        QMetaObject::invokeMethod(container, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    }

    // The shown page of a swipe view once it stands still.
    static bool settled(QQuickItem* view)
    {
        auto* page = view->property("currentItem").value<QQuickItem*>();
        // The page counts as settled once its left edge lies within half a pixel of the view's,
        // which is when the swipe animation has ended.
        return page && qAbs(page->mapToItem(view, QPointF(0, 0)).x()) < 0.5;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(openPanel(ScreenSize));
        // The demo controller reports readiness through the Gui status text, and waiting for its
        // prefix keeps the clicks from racing its start-up.
        QTRY_VERIFY(Gui::instance()->status().startsWith(QLatin1String("Demo-Steuerung")));

        // The operator opens the Settings tab; the section is picked as the navigation does.
        click(itemAt(named("tabBar"), 2));
        // The object that declares showUpdatePage is the parent of the item named settingsStack.
        QObject* settings = named("settingsStack")->parentItem();
        // Section 0 is passed as a QVariant, the form an untyped QML function parameter takes.
        QVERIFY(QMetaObject::invokeMethod(settings, "showUpdatePage", Q_ARG(QVariant, 0)));
        QCOMPARE(Gui::instance()->page(), Gui::PageUpdatesOverview);
    }

    void cleanupTestCase()
    {
        closePanel();
    }

    void searchFillsTheListsAndTheConsole()
    {
        Shell* shell = Shell::instance();
        // The list must start empty so that the count checked below comes from this search alone.
        QVERIFY(shell->upgradables().isEmpty());
        click(named("searchButton"));
        // The lock is already taken when the click returns, so a plain check suffices here; the
        // busy indicator, by contrast, is awaited.
        QVERIFY(shell->locked());
        QTRY_VERIFY(named("consoleBusy")->property("running").toBool());
        QVERIFY(!named("searchButton")->isEnabled());
        // The demo search can outlast QTRY's default wait of five seconds, so the timeout is
        // raised to ten.
        QTRY_VERIFY_WITH_TIMEOUT(!shell->locked(), 10000);
        QTRY_VERIFY(named("searchButton")->isEnabled());

        // The demo offers three upgradable packages, and the label text and the enabled upgrade
        // button follow from that count.
        QCOMPARE(shell->upgradables().size(), 3);
        QCOMPARE(named("updatesLabel")->property("text").toString(),
                 QStringLiteral("Es sind Updates für 3 Tavrik-Pakete verfügbar"));
        QVERIFY(named("upgradeButton")->isEnabled());
        // The console shows the last lines once the GUI thread has taken them.
        QQuickItem* console = named("consoleText");
        // Reads the whole text through getText(0, length) on each call, so the QTRY loop below
        // sees output as it arrives.
        const auto consoleText = [console] {
            QString text;
            QMetaObject::invokeMethod(console, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                                      Q_ARG(int, console->property("length").toInt()));
            return text;
        };
        // On failure, the message prints what the console held at that moment.
        QTRY_VERIFY2(consoleText().endsWith(QStringLiteral("3 Aktualisierungen verfügbar.")), qPrintable(consoleText()));
        QVERIFY(!named("consoleBusy")->property("running").toBool());
    }

    void changelogOpensFromTheTable()
    {
        QQuickItem* view = named("updatesView");
        // Tab 1 swipes the view to the available updates; the Gui page is compared only after the
        // swipe has settled.
        click(itemAt(named("updatesTabBar"), 1));
        QTRY_VERIFY(settled(view));
        QCOMPARE(Gui::instance()->page(), Gui::PageUpdatesAvailable);

        QQuickItem* tab = itemAt(view, 1);
        auto* table = tab->property("table").value<QQuickItem*>();
        QVariant cell;
        // Row 0, column 5 holds the cell whose btn property is the changelog button; the call is
        // retried until that delegate exists.
        QTRY_VERIFY(QMetaObject::invokeMethod(table, "itemAtRowAndColumn", Q_RETURN_ARG(QVariant, cell),
                                              Q_ARG(QVariant, 0), Q_ARG(QVariant, 5), Q_ARG(QVariant, true))
                    && cell.value<QQuickItem*>());
        click(cell.value<QQuickItem*>()->property("btn").value<QQuickItem*>());
        // The tab index changes at once on the click, while the slide to the changelog page is
        // awaited afterwards.
        QCOMPARE(tab->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(settled(tab));

        QQuickItem* changelog = tab->property("changelogView").value<QQuickItem*>();
        auto* blocks = changelog->findChild<QQuickItem*>(QStringLiteral("changelogBlocks"));
        // The demo changelog for the first package has two blocks.
        QCOMPARE(blocks->property("count").toInt(), 2);
        QQuickItem* first = nullptr;
        QMetaObject::invokeMethod(blocks, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
        QVERIFY(first);
        // The heading is the first child of the first child of the first block delegate.
        QQuickItem* heading = first->childItems().first()->childItems().first();
        QCOMPARE(heading->objectName(), QStringLiteral("changelogHeading"));
        QVERIFY(heading->property("text").toString().startsWith(QStringLiteral("<b>lavorix</b> / bookworm")));
        // Opening a changelog leaves the Gui page unchanged.
        QCOMPARE(Gui::instance()->page(), Gui::PageUpdatesAvailable);

        click(changelog->property("backBtn").value<QQuickItem*>());
        // The back button returns the tab to its first page, the table.
        QCOMPARE(tab->property("currentIndex").toInt(), 0);
    }
};

// QTEST_MAIN creates the GUI application object that the window needs, then runs the private slots
// in declaration order.
QTEST_MAIN(TestUpdatesPanel)
#include "tst_updates_panel.moc"
