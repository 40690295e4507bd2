#include "main/demopanelfixture.h"

#include <QtQuickTest/quicktest.h>

using namespace bridgetest;
using namespace mainwindowtest;

// The WLAN with the demo controller of `make run`, touched as the operator
// touches it: a scan lists the demo's networks, joining one shows it as the
// current network with its signal, "Trennen" leaves it, a network joined
// before opens the login page with its passphrase masked, and the passphrase
// never reaches the log.
class TestNetworkWithDemo : public DemoPanelTest
{
    Q_OBJECT

    static inline const QString passphrase = QStringLiteral("Passphrase-42");

    QString text(const QString& name, const char* property = "text") const
    {
        return item(name)->property(property).toString();
    }

    // Rows made on the page's signals are placed by their layouts first.
    void touch(QQuickItem* target)
    {
        QVERIFY(QQuickTest::qWaitForPolish(window));
        DemoPanelTest::touch(target);
    }

    // The scan rows on screen, by SSID.
    QMap<QString, QQuickItem*> scanRows() const
    {
        QMap<QString, QQuickItem*> rows;
        for (QQuickItem* row : item(QStringLiteral("scanColumn"))->childItems()) {
            if (row->isVisible())
                rows.insert(row->property("ssid").toString(), row);
        }
        return rows;
    }

    QStringList interfaceTexts() const
    {
        QStringList texts;
        for (QQuickItem* row : item(QStringLiteral("interfaceColumn"))->childItems()) {
            if (row->isVisible())
                texts << findItem(row, QStringLiteral("interfaceLabel"))->property("text").toString();
        }
        return texts;
    }

    static QQuickItem* buttonOf(QQuickItem* row) { return row ? row->property("btn").value<QQuickItem*>() : nullptr; }

    int section() const { return item(QStringLiteral("settingsStack"))->property("currentIndex").toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(openPanel(ScreenSize | Active));
    }

    void cleanupTestCase()
    {
        closePanel();
    }

    void scanJoinAndLeave()
    {
        touch(tab(2));
        QObject* list = item(QStringLiteral("sectionSelector"))->property("popup").value<QObject*>();
        touch(item(QStringLiteral("sectionSelector")));
        QTRY_VERIFY(list->property("opened").toBool());
        touch(findButton(window->contentItem(), QStringLiteral("Netzwerk")));
        QTRY_COMPARE(Gui::instance()->page(), Gui::PageSettingsNetwork);
        QTRY_VERIFY(!list->property("visible").toBool());
        const int networkSection = section();

        touch(item(QStringLiteral("scanButton")));
        QTRY_COMPARE(scanRows().keys(), (QStringList{"Brauerei-Büro", "Gaststube", "Lager"}));
        QVERIFY(item(QStringLiteral("scanButton"))->isEnabled());

        // The demo asks for the passphrase of a network it has not joined.
        touch(buttonOf(scanRows().value(QStringLiteral("Gaststube"))));
        QTRY_COMPARE(Gui::instance()->page(), Gui::PageWifiLogin);
        QCOMPARE(text(QStringLiteral("loginTitle")), QStringLiteral("Passwort für: Gaststube"));
        QCOMPARE(text(QStringLiteral("pskField")), QString());
        touch(item(QStringLiteral("pskField")));
        for (const QChar c : passphrase)
            QTest::keyClick(window, c.toLatin1());
        QCOMPARE(text(QStringLiteral("pskField")), passphrase);
        touch(item(QStringLiteral("loginConnectButton")));
        QTRY_COMPARE(section(), networkSection);
        QVERIFY(scanRows().isEmpty());
        QCOMPARE(text(QStringLiteral("pskField")), QString());

        // The next address request finds the connection made.
        QQuickItem* current = item(QStringLiteral("currentNetwork"));
        QTRY_COMPARE_WITH_TIMEOUT(current->property("quality").toString(), QStringLiteral("41%"), 10000);
        QCOMPARE(current->property("ssid").toString(), QStringLiteral("Gaststube"));
        QCOMPARE(text(QStringLiteral("wifiIcon"), "state"), QStringLiteral("2"));
        QTRY_VERIFY(interfaceTexts().contains(QStringLiteral("<b>wlan0</b> (wifi): 192.168.1.57")));

        // The current network is not offered again.
        touch(item(QStringLiteral("scanButton")));
        QTRY_COMPARE(scanRows().keys(), (QStringList{"Brauerei-Büro", "Lager"}));

        touch(buttonOf(current));
        QTRY_COMPARE(current->property("ssid").toString(), QString());
        QCOMPARE(current->property("quality").toString(), QString());
        QTRY_COMPARE(text(QStringLiteral("wifiIcon"), "state"), QStringLiteral("0"));

        // Picked again, the network opens the login page with its passphrase masked.
        touch(item(QStringLiteral("scanButton")));
        QTRY_VERIFY(scanRows().contains(QStringLiteral("Gaststube")));
        touch(buttonOf(scanRows().value(QStringLiteral("Gaststube"))));
        QTRY_COMPARE(Gui::instance()->page(), Gui::PageWifiLogin);
        QQuickItem* field = item(QStringLiteral("pskField"));
        QCOMPARE(field->property("text").toString(), passphrase);
        touch(item(QStringLiteral("showPskBox")));
        QVERIFY(item(QStringLiteral("showPskBox"))->property("checked").toBool());
        QVERIFY(!field->property("displayText").toString().contains(passphrase));
        touch(item(QStringLiteral("loginBackButton")));
        QTRY_COMPARE(section(), networkSection);
        QCOMPARE(field->property("text").toString(), QString());

        for (const QString& line : processLog->allTexts())
            QVERIFY2(!line.contains(passphrase), qPrintable(line));
    }
};

QTEST_MAIN(TestNetworkWithDemo)
#include "tst_network_demo.moc"
