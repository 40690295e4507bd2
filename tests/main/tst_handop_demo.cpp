#include "demopanelfixture.h"
#include "tavrik/actuator/actuator.h"

using namespace bridgetest;
using namespace mainwindowtest;

// The road of one request with the demo controller of `make run`: a touch on
// an output button in "Handbetrieb" reaches the controller on its thread, and
// the state it writes back turns the button green.
class TestHandOpWithDemo : public DemoPanelTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(openPanel(ScreenSize));
    }

    void cleanupTestCase()
    {
        closePanel();
    }

    void touchTurnsTheButtonGreen()
    {
        // The demo offers its outputs for manual operation at start.
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("doutButton_Wasser kalt")), 30000);
        touch(tab(2));
        QObject* list = item(QStringLiteral("sectionSelector"))->property("popup").value<QObject*>();
        touch(item(QStringLiteral("sectionSelector")));
        QTRY_VERIFY(list->property("opened").toBool());
        touch(findButton(window->contentItem(), QStringLiteral("Handbetrieb")));
        QTRY_COMPARE(Gui::instance()->page(), Gui::PageHandOp);
        QTRY_VERIFY(!list->property("visible").toBool());

        QQuickItem* button = item(QStringLiteral("doutButton_Wasser kalt"));
        QVERIFY(!button->property("active").toBool());
        touch(button);
        QTRY_VERIFY_WITH_TIMEOUT(button->property("active").toBool(), 10000);
        QVERIFY(Actuator::instance()->mvKalt()->state());
        QVERIFY(logged(QtInfoMsg).contains(QStringLiteral("Ausgang kalt: an")));

        touch(button);
        QTRY_VERIFY_WITH_TIMEOUT(!button->property("active").toBool(), 10000);
        QVERIFY(!Actuator::instance()->mvKalt()->state());

        // Manual heating: the switch follows the controller's answer, and
        // with it the heater's button becomes usable.
        QQuickItem* heater = item(QStringLiteral("doutButton_Heizung"));
        QVERIFY(!heater->isEnabled());
        touch(item(QStringLiteral("manualHeatingSwitch")));
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("manualHeatingSwitch"))->property("checked").toBool(), 10000);
        QVERIFY(heater->isEnabled());
        touch(heater);
        QTRY_VERIFY_WITH_TIMEOUT(heater->property("active").toBool(), 10000);
    }
};

QTEST_MAIN(TestHandOpWithDemo)
#include "tst_handop_demo.moc"
