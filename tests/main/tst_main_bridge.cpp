#include "host/bridgefixture.h"
#include "mainwindowfixture.h"
#include "tavrik/auto/auto.h"
#include "tavrik/settings/settings.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace bridgetest;

// The main window with the real interpreter host and a controller that is
// always busy (tests/main/fixtures/busy): it writes Gui.status in every entry
// function, so a blocking request made while Gui is locked would never return.
// Page selections from the controller's own thread and the operator's tabs
// must get through while the panel sends its requests.
class TestMainWithBridge : public QObject
{
    Q_OBJECT

    std::unique_ptr<Bridge> bridge;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    QQuickItem* tabBar = nullptr;

    struct Step
    {
        int selected;
        int page;
        QString tab;
    };
    QList<Step> steps;

    QQuickItem* tabButton(int index) const
    {
        QQuickItem* button = nullptr;
        QMetaObject::invokeMethod(tabBar, "itemAt", Q_RETURN_ARG(QQuickItem*, button), Q_ARG(int, index));
        return button;
    }

    QString shownTab() const { return tabButton(tabBar->property("currentIndex").toInt())->property("text").toString(); }

    // The controller's thread waits for this answer after each selection.
    void answerSelection()
    {
        const QStringList words = Gui::instance()->status3().split(QLatin1Char(' '));
        if (words.size() != 3 || words[0] != QLatin1String("wahl"))
            return;
        steps.append({words[2].toInt(), int(Gui::instance()->page()), shownTab()});
        Q_EMIT Auto::instance()->toPy(Auto::ToggleAuto, QJSValue(words[1].toInt()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareProcess();
        connect(Gui::instance(), &Gui::status3Changed, this, &TestMainWithBridge::answerSelection,
                Qt::QueuedConnection);
        bridge = startBridge();
        window = mainwindowtest::loadMainWindow(engine);
        QVERIFY(window);
        tabBar = window->findChild<QQuickItem*>(QStringLiteral("tabBar"));
        QVERIFY(tabBar);
    }

    void cleanupTestCase()
    {
        engine.reset();
        bridge.reset();
    }

    // The selecting thread starts with Ready, which the window sent as it was created.
    void selectionsFromTheControllersThread()
    {
        QTRY_VERIFY_WITH_TIMEOUT(Gui::instance()->status3() == QLatin1String("fertig")
                                     || Gui::instance()->status3().startsWith(QLatin1String("Fehler")),
                                 60000);
        QCOMPARE(Gui::instance()->status3(), QStringLiteral("fertig"));
        QVERIFY(Gui::instance()->status().endsWith(QStringLiteral("läuft")));

        // The tab each routed value opens; values without a route keep the tab.
        const QHash<int, QString> tabOf{{Gui::PageAuto, "Automatik"},           {Gui::PageChart, "Chart"},
                                        {Gui::PageSettingsAuto, "Settings"},    {Gui::PageHandOp, "Settings"},
                                        {Gui::PageUpdatesOverview, "Settings"}, {Gui::PageUpdatesShell, "Settings"}};
        QVERIFY(steps.size() > 10);
        QString tab = QStringLiteral("Automatik");
        for (const Step& step : std::as_const(steps)) {
            tab = tabOf.value(step.selected, tab);
            const int shown = step.selected == Gui::PageUpdatesShell ? int(Gui::PageUpdatesConsole) : step.selected;
            QCOMPARE(step.page, shown);
            QCOMPARE(step.tab, tab);
        }
    }

    // The operator's tabs while the controller writes Gui from another thread.
    void tabsWhileTheControllerWrites()
    {
        Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(true));
        // The settings still show the console, the controller's last selection there.
        const QList<std::pair<int, Gui::PageEnum>> touches{
            {1, Gui::PageChart}, {2, Gui::PageUpdatesConsole}, {0, Gui::PageAuto}, {2, Gui::PageUpdatesConsole}};
        for (int round = 0; round < 25; ++round)
            for (const auto& [index, page] : touches) {
                mainwindowtest::touch(window, tabButton(index));
                QCOMPARE(Gui::instance()->page(), page);
            }
        Q_EMIT Settings::instance()->toPy(Settings::SecsPump, QJSValue(false));
        QVERIFY(Gui::instance()->status2().startsWith(QLatin1String("Status ")));
    }
};

QTEST_MAIN(TestMainWithBridge)
#include "tst_main_bridge.moc"
