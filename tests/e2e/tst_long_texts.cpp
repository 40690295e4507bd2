#include "panelscenario.h"

#include <QDir>

// A controller that writes 500-character texts where a careless one would:
// the three status lines, every output's name, the product names of both
// tanks, a WLAN name in reach and a question's title. In the program as
// shipped, at the window size of a first start, every such text stays inside
// its place (wrapped within it, or cut short with "…"), no two overlap, the
// controls below them stay where they can be touched, and the simulator
// window fits the screen.
class TestLongTexts : public PanelScenario
{
    Q_OBJECT

    static constexpr QSize screen {1340, 1280};
    static constexpr int longLength = 500;

    // What a check of a label's place needs of it.
    static QStringList labelProps()
    {
        return {"width",       "height",      "contentWidth", "contentHeight",
                "leftPadding", "rightPadding", "topPadding",   "bottomPadding"};
    }

    static QString describe(const Item& item)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(item.rect.x()).arg(item.rect.y()).arg(item.rect.width()).arg(
            item.rect.height());
    }

    // Whole pixels on the screen: an edge may round either way.
    static bool inside(const QRect& inner, const QRect& outer)
    {
        return outer.adjusted(-1, -1, 1, 1).contains(inner);
    }

    bool liesIn(const Item& item, const QRect& place, const QString& what)
    {
        if (inside(item.rect, place))
            return true;
        why = QStringLiteral("%1 (%2) leaves its place (%3,%4 %5x%6)")
                  .arg(what, describe(item))
                  .arg(place.x())
                  .arg(place.y())
                  .arg(place.width())
                  .arg(place.height());
        return false;
    }

    static bool overlap(const QRect& a, const QRect& b)
    {
        return a.adjusted(1, 1, -1, -1).intersects(b.adjusted(1, 1, -1, -1));
    }

    // The shown label of that name that holds a long text, once nothing moves
    // (a dialog grows into place as it opens).
    bool longLabel(const QString& name, Item* found)
    {
        QString moving;
        if (!panel.waitForRest(shownMs, &moving)) {
            why = "the panel does not come to rest: " + moving;
            return false;
        }
        const bool seen = waitFor(
            name, [](const Item& i) { return i.text.size() >= longLength; }, found, labelProps());
        if (!seen)
            why = QStringLiteral("no long text in '%1': ").arg(name) + why;
        return seen;
    }

    // The label lies inside `place` and draws its text inside itself: wrapped
    // within its width, cut short at its height.
    bool staysInside(const Item& label, const QRect& place, const QString& what)
    {
        const QJsonObject p = label.props;
        const double width = p["width"].toDouble() - p["leftPadding"].toDouble() - p["rightPadding"].toDouble();
        const double height = p["height"].toDouble() - p["topPadding"].toDouble() - p["bottomPadding"].toDouble();
        if (!liesIn(label, place, what))
            return false;
        if (p["contentWidth"].toDouble() > width + 0.5 || p["contentHeight"].toDouble() > height + 0.5) {
            why = QStringLiteral("%1 draws its text past its edge: text %2x%3 in a label of %4x%5")
                      .arg(what)
                      .arg(p["contentWidth"].toDouble())
                      .arg(p["contentHeight"].toDouble())
                      .arg(width)
                      .arg(height);
            return false;
        }
        return true;
    }

    bool apart(const Item& a, const Item& b, const QString& what)
    {
        if (!overlap(a.rect, b.rect))
            return true;
        why = QStringLiteral("%1 overlap: %2 and %3").arg(what, describe(a), describe(b));
        return false;
    }

    // The place of a text: visible, maybe partly scrolled out of sight.
    bool placeOf(const QString& name, Item* place, const QString& part = {})
    {
        const bool seen = PanelDriver::until(
            [&] {
                const QList<Item> items = panel.find(name, part);
                const auto visible = std::find_if(items.cbegin(), items.cend(), [](const Item& i) { return i.visible; });
                if (visible != items.cend())
                    *place = *visible;
                return visible != items.cend();
            },
            shownMs);
        if (!seen)
            why = QStringLiteral("no place '%1'").arg(name);
        return seen;
    }

    std::optional<QRect> windowNamed(const QString& title)
    {
        for (const QJsonValue& value : panel.ask({{"windows", true}}).value("windows").toArray()) {
            const QJsonObject w = value.toObject();
            if (w["title"].toString() == title)
                return QRect(w["x"].toInt(), w["y"].toInt(), w["width"].toInt(), w["height"].toInt());
        }
        return std::nullopt;
    }

    // The "Verbinden" button in the scan list's row of the network with the long name.
    QList<Item> longNetworksButton()
    {
        const QList<Item> labels = panel.find("ssidLabel");
        const auto label = std::find_if(labels.cbegin(), labels.cend(),
                                        [](const Item& i) { return i.visible && i.text.size() >= longLength; });
        QList<Item> buttons = panel.find("lineButton");
        buttons.removeIf([&](const Item& b) {
            return label == labels.cend() || qAbs(b.centre.y() - label->centre.y()) > label->size.height();
        });
        return buttons;
    }

    // The login page for the long network, opened from its row in the scan list.
    bool openLogin(Item* title)
    {
        panel.mark();
        if (!reveal("ssidLabel") || !touch([this] { return longNetworksButton(); }, "the long network's 'Verbinden'")
            || !received("wifi_action_from_cpp", "WifiActionEnum.Login"))
            return false;
        // Measured once the page has grown into place.
        return longLabel("loginTitle", title);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(startPanel(screen, true)); }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            panel.rootShot(QDir::current().filePath(QStringLiteral("fehler-%1.png").arg(QTest::currentTestFunction())));
    }

    void cleanupTestCase() { stopPanel(); }

    // The question opens once the panel is ready: its title takes three lines
    // at most, and the buttons below stay in the dialog and answer a touch.
    void aQuestionsTitle()
    {
        Item title;
        STEP(longLabel("dialogTitle", &title));
        Item dialog;
        STEP(placeOf("dialogTitle", &dialog, "parent"));
        STEP(liesIn(dialog, panelRect, "the question"));
        STEP(staysInside(title, dialog.rect, "the question's title"));
        for (const QString& answer : {QStringLiteral("Ja"), QStringLiteral("Nein")}) {
            const QList<Item> buttons = panel.withText(answer);
            const auto button = std::find_if(buttons.cbegin(), buttons.cend(),
                                             [](const Item& b) { return b.shown && b.inPopup; });
            QVERIFY2(button != buttons.cend(), qPrintable("no button " + answer));
            STEP(liesIn(*button, dialog.rect, "'" + answer + "'"));
            STEP(apart(title, *button, "the title and '" + answer + "'"));
        }
        panel.mark();
        STEP(clickText("Nein", true));
        STEP(received("gui_value_from_cpp", "GuiEnum.DialogData"));
        STEP(pagesUncovered());
    }

    void theStatusLines()
    {
        const QList<std::pair<QString, QString>> places {
            {"statusText", "statusLine"}, {"status2Text", "statusTile"}, {"status3", "pageStack"}};
        QList<Item> labels;
        for (const auto& [name, placeName] : places) {
            Item label;
            Item place;
            STEP(longLabel(name, &label));
            STEP(placeOf(placeName, &place));
            STEP(staysInside(label, place.rect, name));
            labels << label;
        }
        for (int i = 0; i < labels.size(); ++i) {
            for (int j = i + 1; j < labels.size(); ++j)
                STEP(apart(labels[i], labels[j], places[i].first + " and " + places[j].first));
        }
    }

    void theProductNames()
    {
        STEP(reveal("productLabel"));
        Item label;
        STEP(longLabel("productLabel", &label));
        Item acid;
        Item caustic;
        STEP(placeOf("saureBox", &acid));
        STEP(placeOf("laugeBox", &caustic));
        STEP(apart(acid, caustic, "the boxes"));
        QList<Item> labels = panel.find("productLabel", {}, labelProps());
        QCOMPARE(labels.size(), 2);
        std::sort(labels.begin(), labels.end(), [](const Item& a, const Item& b) { return a.centre.x() < b.centre.x(); });
        for (const Item& label : std::as_const(labels))
            QVERIFY2(label.text.size() >= longLength, qPrintable(label.text));
        STEP(staysInside(labels[0], acid.rect, "the acid's product name"));
        STEP(staysInside(labels[1], caustic.rect, "the caustic's product name"));
        STEP(apart(labels[0], labels[1], "the product names"));
    }

    // Beside the panel where the screen has room for it, as with short names.
    void theSimulatorWindow()
    {
        std::optional<QRect> simulator;
        QVERIFY(PanelDriver::until([&] { return (simulator = windowNamed("Simulator")).has_value(); }, shownMs));
        QVERIFY2(inside(*simulator, QRect(QPoint(0, 0), screen)), "the simulator window leaves the screen");
        QVERIFY2(!overlap(*simulator, panelRect), "the simulator window covers the panel");
        Item gear;
        STEP(placeOf("simulatorButton", &gear));
        QVERIFY2(!simulator->intersects(gear.rect), "the simulator window covers its gear button");

        QList<Item> names;
        QVERIFY(PanelDriver::until(
            [&] {
                names = panel.find("indicatorName", {}, labelProps());
                return names.size() == 13
                    && std::all_of(names.cbegin(), names.cend(),
                                   [](const Item& i) { return i.shown && i.text.size() >= longLength; });
            },
            shownMs));
        for (int i = 0; i < names.size(); ++i) {
            STEP(staysInside(names[i], *simulator, "an output's name"));
            for (int j = i + 1; j < names.size(); ++j)
                STEP(apart(names[i], names[j], "two outputs' names"));
        }
    }

    // The login page's title of a long network name leaves the field, the
    // check box and both buttons free, and the buttons answer a touch.
    void theLoginPage()
    {
        STEP(openSection("Netzwerk"));
        panel.mark();
        STEP(click("scanButton"));
        STEP(received("wifi_action_from_cpp", "WifiActionEnum.Scan"));

        Item title;
        STEP(openLogin(&title));
        const QString ssid = title.text.mid(QStringLiteral("Passwort für: ").size());
        Item page;
        STEP(placeOf("wifiLoginPage", &page));
        STEP(liesIn(page, panelRect, "the login page"));
        STEP(staysInside(title, page.rect, "the login page's title"));
        // The controls' own texts are not cut short either.
        for (const QString& name : {QStringLiteral("pskField"), QStringLiteral("showPskBox"),
                                    QStringLiteral("loginConnectButton"), QStringLiteral("loginBackButton")}) {
            Item control;
            STEP(waitFor(
                name, [](const Item& i) { return i.enabled && !i.props["contentItem.label.truncated"].toBool(); },
                &control, {"contentItem.label.truncated"}));
            STEP(liesIn(control, page.rect, name));
            STEP(apart(title, control, "the title and " + name));
        }

        STEP(click("loginBackButton"));
        STEP(waitFor("settingsNetworkPage", [](const Item&) { return true; }));

        STEP(openLogin(&title));
        panel.mark();
        STEP(click("loginConnectButton"));
        STEP(received("wifi_action_from_cpp", "WifiActionEnum.Connect",
                      [&](const QJsonValue& payload) { return payload.toArray().first().toString() == ssid; }));
        STEP(waitFor("settingsNetworkPage", [](const Item&) { return true; }));
    }
};

QTEST_MAIN(TestLongTexts)
#include "tst_long_texts.moc"
