/*
 * Drives the settings tab of the demo panel with mouse clicks and checks two things: the values
 * the controller stored in Settings and Sensor, and the row texts the pages show afterwards. The
 * helpers find an item by object name under a named page, scroll the page's flickable so the item
 * lies inside the window, wait for layout polish and click its centre. openSettings clicks the
 * third tab and then sets the settings stack's index directly. All slots share one window, opened
 * without resizing or activation in initTestCase and closed in cleanupTestCase.
 */
#include "demopanelfixture.h"
#include "tavrik/sensor/sensor.h"
#include "tavrik/settings/settings.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

using namespace bridgetest;
using mainwindowtest::findItem;

// The settings pages in the main window with the demo controller of
// `make run` behind them: a touch goes the whole way to the controller, which
// stores the setting, and the page shows what it stored.
class TestSettingsWithDemo : public mainwindowtest::DemoPanelTest
{
    Q_OBJECT

    QQuickItem* page(const char* name) const { return findItem(window->contentItem(), QLatin1String(name)); }

    // Searches only under the named page, so a row with the same object name on another page is
    // not found; gives null when the page is missing, which the slots check with QVERIFY.
    QQuickItem* item(const char* pageName, const char* name) const
    {
        QQuickItem* root = page(pageName);
        return root ? findItem(root, QLatin1String(name)) : nullptr;
    }

    // Scrolls the page that holds `target` so that it is on screen.
    static void reveal(QQuickItem* target)
    {
        QQuickItem* flickable = nullptr;
        // Walks up from the target to the first ancestor with a non-null flickable property; a
        // target outside any such page is not scrolled.
        for (QQuickItem* up = target; up && !flickable; up = up->parentItem())
            flickable = up->property("flickable").value<QQuickItem*>();
        if (!flickable)
            return;
        auto* content = flickable->property("contentItem").value<QQuickItem*>();
        // Sets contentY to 50 px above the target, clamped between 0 and the last scroll position.
        // For example, y 900, contentHeight 1400 and height 1280 give min(850, 120) = 120; content
        // shorter than the view makes end negative, and the max then gives 0.
        const double y = target->mapToItem(content, QPointF(0, 0)).y();
        const double end = flickable->property("contentHeight").toDouble() - flickable->height();
        flickable->setProperty("contentY", std::max(0.0, std::min(y - 50, end)));
    }

    void click(QQuickItem* target) const
    {
        QVERIFY(target && target->isVisible());
        reveal(target);
        // A page just brought on screen is placed by its layouts first.
        QVERIFY(QQuickTest::qWaitForPolish(window));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        // A centre outside the window's content fails here instead of sending the click somewhere
        // else.
        QVERIFY(window->contentItem()->contains(centre));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    void clickIndicator(QQuickItem* row, const char* which) const
    {
        auto* spinBox = row->property("spinBox").value<QQuickItem*>();
        QVERIFY(spinBox);
        // `which` names the spin box's up or down part; the click goes to that part's indicator
        // item.
        click(spinBox->property(which).value<QObject*>()->property("indicator").value<QQuickItem*>());
    }

    // Shows settings page `index` of the settings tab.
    void openSettings(int index) const
    {
        click(tab(2));
        // The tab is clicked first so the settings tab is shown; the page inside it is then chosen
        // by setting the stack's index, not by a touch.
        window->findChild<QQuickItem*>(QStringLiteral("settingsStack"))->setProperty("currentIndex", index);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Exposed keeps the stored geometry's size and no focus, which is why click scrolls each
        // target into view first.
        QVERIFY(openPanel(Exposed));
    }

    void cleanupTestCase()
    {
        closePanel();
    }

    void numberRowStoredAndShown()
    {
        openSettings(0);
        QQuickItem* row = item("settingsAutoPage", "intenseFactor");
        QVERIFY(row);
        const QString description = row->property("description").toString();
        QCOMPARE(row->property("text").toString(), description);

        // One step up from the default 3 stores 3.5; a value off its default is shown after the
        // description, together with the named default.
        clickIndicator(row, "up");
        QTRY_COMPARE(Settings::instance()->intenseFactor(), 3.5);
        QTRY_VERIFY(row->property("text").toString().startsWith(description + " <i>"));
        QVERIFY(row->property("text").toString().contains(QStringLiteral("(Default: 3)")));

        // Back at the default, the text is the bare description again.
        clickIndicator(row, "down");
        QTRY_COMPARE(Settings::instance()->intenseFactor(), 3.0);
        QTRY_COMPARE(row->property("text").toString(), description);
        QCOMPARE(row->property("realValue").toDouble(), 3.0);
    }

    void checkSwitchStoredAndShown()
    {
        openSettings(2);
        QQuickItem* row = item("settingsMiscPage", "testLwWaterHot");
        QVERIFY(row);
        auto* toggle = row->property("switch_").value<QQuickItem*>();
        // The demo starts with this switch on, so the first click turns it off, and the row then
        // names its default.
        click(toggle);
        QTRY_VERIFY(!Settings::instance()->testLwWaterHot());
        QTRY_VERIFY(!toggle->property("checked").toBool());
        QVERIFY(row->property("text").toString().contains(QStringLiteral("(Default: ein)")));

        click(toggle);
        QTRY_VERIFY(Settings::instance()->testLwWaterHot());
        QTRY_COMPARE(row->property("text").toString(), row->property("description").toString());
    }

    // The demo's resting pressure becomes the offset and the pressure reads zero.
    void pressureCalibration()
    {
        openSettings(2);
        QQuickItem* box = item("settingsMiscPage", "pressureCalibrationBox");
        QVERIFY(box);
        QQuickItem* offset = findItem(box, QStringLiteral("offsetLabel"));
        QCOMPARE(offset->property("text").toString(), QStringLiteral("Aktueller Offset: 0 bar"));
        click(findItem(box, QStringLiteral("calibrateButton")));
        // Calibrating takes the demo's resting 0.05 bar as the offset, so the reading becomes 0.0;
        // resetting the offset to 0 brings the raw 0.05 back.
        QTRY_COMPARE(offset->property("text").toString(), QStringLiteral("Aktueller Offset: 0.05 bar"));
        QCOMPARE(Sensor::instance()->druck(), 0.0);
        click(findItem(box, QStringLiteral("resetOffsetButton")));
        QTRY_COMPARE(offset->property("text").toString(), QStringLiteral("Aktueller Offset: 0 bar"));
        QCOMPARE(Sensor::instance()->druck(), 0.05);
    }
};

QTEST_MAIN(TestSettingsWithDemo)
#include "tst_settings_demo.moc"
