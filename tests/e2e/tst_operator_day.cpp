#include "paneldriver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtTest>

// An operator's day at the panel, in order: the program as shipped with the
// demo controller behind a recorder, on a virtual X display of its own, driven
// only by pointer and keys through the X server. Every step checks what the
// controller received and what the panel shows; pictures of every page in
// both themes land in the build folder.
class TestOperatorDay : public QObject
{
    Q_OBJECT

    using Item = PanelDriver::Item;
    using Call = PanelDriver::Call;

    static constexpr int shownMs = 8000;   // a page or an answer of the controller shows within this
    static constexpr QSize panelSize{800, 1200};

    PanelDriver panel;
    QString why; // the last failed expectation, for the failure message
    QString shots;

    // --- what the panel shows -------------------------------------------------------------

    // Waits until a shown item of that name satisfies `ok`; `found` gets it.
    bool waitFor(const QString& name, const std::function<bool(const Item&)>& ok, Item* found = nullptr,
                 const QStringList& props = {}, const QString& part = {}, int ms = shownMs)
    {
        QList<Item> last;
        const bool seen = PanelDriver::until(
            [&] {
                last = panel.find(name, part, props);
                for (const Item& item : std::as_const(last)) {
                    if (item.shown && ok(item)) {
                        if (found)
                            *found = item;
                        return true;
                    }
                }
                return false;
            },
            ms);
        if (!seen) {
            QStringList seenTexts;
            for (const Item& item : std::as_const(last))
                seenTexts << QStringLiteral("%1[%2]").arg(item.shown ? "shown" : "hidden", item.texts.join(" | "));
            why = QStringLiteral("'%1%2' did not show what was expected within %3 ms; items of that name: %4")
                      .arg(name, part.isEmpty() ? QString() : "." + part)
                      .arg(ms)
                      .arg(seenTexts.isEmpty() ? QStringLiteral("none") : seenTexts.join(", "));
        }
        return seen;
    }

    bool waitShows(const QString& name, const QString& text, int ms = shownMs)
    {
        const bool ok = waitFor(name, [&](const Item& item) { return item.shows(text); }, nullptr, {}, {}, ms);
        if (!ok)
            why = QStringLiteral("expected '%1' in it: ").arg(text) + why;
        return ok;
    }

    bool waitProp(const QString& name, const char* prop, const QJsonValue& value, const QString& part = {})
    {
        const bool ok = waitFor(
            name, [&](const Item& item) { return item.props.value(prop) == value; }, nullptr, {prop}, part);
        if (!ok)
            why = QStringLiteral("expected %1 = %2: ").arg(prop, value.toVariant().toString()) + why;
        return ok;
    }

    // --- input through the X server ------------------------------------------------------

    // Scrolls the page with the wheel until the item is in sight.
    bool reveal(const QString& name, const QString& part = {})
    {
        for (int notch = 0; notch < 40; ++notch) {
            const QList<Item> items = panel.find(name, part);
            auto visible = std::find_if(items.cbegin(), items.cend(), [](const Item& i) { return i.visible; });
            if (visible == items.cend()) {
                why = QStringLiteral("'%1' is not on the page").arg(name);
                return false;
            }
            if (visible->shown)
                return true;
            const bool below = visible->centre.y() > panelSize.height() / 2;
            panel.wheel(QPoint(panelSize.width() / 2, panelSize.height() / 2), below, 1);
        }
        why = QStringLiteral("'%1' did not come into sight by scrolling").arg(name);
        return false;
    }

    // Touches the item once it stands still: a list that opens or a page that
    // scrolls moves its items for a while.
    bool touch(const std::function<QList<Item>()>& candidates, const QString& what)
    {
        std::optional<QPoint> previous;
        QPoint at;
        const bool still = PanelDriver::until(
            [&] {
                std::optional<QPoint> now;
                for (const Item& item : candidates()) {
                    if (item.shown && item.enabled) {
                        now = item.centre;
                        break;
                    }
                }
                const bool settled = now && previous == now;
                previous = now;
                at = now.value_or(QPoint());
                return settled;
            },
            shownMs);
        if (!still) {
            why = QStringLiteral("no shown, enabled and resting %1 to touch").arg(what);
            return false;
        }
        qInfo("touch %s at %d,%d", qPrintable(what), at.x(), at.y());
        return panel.click(at);
    }

    bool click(const QString& name, const QString& part = {})
    {
        return reveal(name, part) && touch([&] { return panel.find(name, part); }, "'" + name + "'");
    }

    bool clickText(const QString& text, bool inPopup = false)
    {
        return touch(
            [&] {
                QList<Item> items = panel.withText(text);
                items.removeIf([inPopup](const Item& i) { return i.inPopup != inPopup; });
                return items;
            },
            "control showing '" + text + "'");
    }

    // Holds a hold-to-activate button until its hold has completed.
    bool hold(const QString& name)
    {
        Item button;
        if (!waitFor(name, [](const Item& i) { return i.enabled; }, &button) || !panel.press(button.centre))
            return false;
        const bool held = waitFor(
            name, [](const Item& i) { return i.props.value("progress").toDouble() >= 1; }, nullptr, {"progress"});
        return panel.release() && held;
    }

    bool openTab(const QString& title) { return clickText(title); }

    // Picks the section from the drop-down list once the list has opened, and
    // waits until it has closed: a touch while it closes goes astray.
    bool openSection(const QString& section)
    {
        if (!openTab("Settings") || !click("sectionSelector") || !waitProp("sectionSelector", "popup.opened", true)
            || !clickText(section, true))
            return false;
        if (!waitProp("sectionSelector", "popup.visible", false)) {
            why = QStringLiteral("the section list did not close after picking '%1'").arg(section);
            return false;
        }
        return waitShows("sectionSelector", section);
    }

    // Waits until a dialog's control with that text is shown or gone: a touch
    // while a dialog closes goes astray.
    bool dialogShows(const QString& text, bool shown)
    {
        return PanelDriver::until(
            [&] {
                const QList<Item> items = panel.withText(text);
                return shown == std::any_of(items.cbegin(), items.cend(),
                                            [](const Item& i) { return i.shown && i.inPopup; });
            },
            shownMs);
    }

    // --- what the controller received ----------------------------------------------------

    bool received(const QString& function, const QString& key,
                  const std::function<bool(const QJsonValue&)>& payload = nullptr, int ms = shownMs)
    {
        const auto matches = [&](const Call& call) {
            return call.function == function && call.key == key && (!payload || payload(call.payload));
        };
        if (PanelDriver::until(
                [&] {
                    const QList<Call> calls = panel.calls();
                    return std::any_of(calls.cbegin(), calls.cend(), matches);
                },
                ms))
            return true;
        QStringList got;
        for (const Call& call : panel.calls())
            got << call.function + "(" + call.key + ", " + QJsonDocument(QJsonArray{call.payload}).toJson(QJsonDocument::Compact) + ")";
        why = QStringLiteral("the controller did not receive %1(%2); since the step began it received: %3")
                  .arg(function, key, got.isEmpty() ? QStringLiteral("nothing") : got.join("; "));
        return false;
    }

    int count(const QString& function, const QString& key) const
    {
        const QList<Call> calls = panel.calls();
        return std::count_if(calls.cbegin(), calls.cend(),
                             [&](const Call& c) { return c.function == function && c.key == key; });
    }

    // The controller's name of a setting: intenseFactor is intense_factor.
    static QString snakeCase(const QString& key)
    {
        QString name;
        for (const QChar c : key)
            name += c.isUpper() ? QStringLiteral("_") + c.toLower() : QString(c);
        return name;
    }

    // --- pictures ------------------------------------------------------------------------

    bool shot(const QString& page, const QString& theme)
    {
        const QString file = QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(page, theme));
        QImage picture;
        if (!panel.shot(file) || !picture.load(file) || picture.size() != panelSize) {
            why = QStringLiteral("no picture of %1 at %2x%3: %4")
                      .arg(file)
                      .arg(panelSize.width())
                      .arg(panelSize.height())
                      .arg(picture.isNull() ? QStringLiteral("none") : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()));
            return false;
        }
        return true;
    }

    // Every page in turn, each shown and pictured.
    bool tour(const QString& theme)
    {
        struct Page
        {
            QString tab;
            QString section;
            QString updatesTab;
            QString probe; // an item the page shows
            QString file;
        };
        const QList<Page> pages{
            {"Automatik", {}, {}, "startStopButton", "automatik"},
            {"Chart", {}, {}, "recordButton", "chart"},
            {"Settings", "Reinigungsprozess", {}, "intenseFactor", "reinigungsprozess"},
            {"Settings", "Leitwertprüfung", {}, "lwSaureMin", "leitwertpruefung"},
            {"Settings", "Sonstige Einstellungen", {}, "checksBox", "sonstige"},
            {"Settings", "Netzwerk", {}, "scanButton", "netzwerk"},
            {"Settings", "Updates", "Übersicht", "updatesLabel", "updates-uebersicht"},
            {"Settings", "Updates", "Verfügbar", "updatesView", "updates-verfuegbar"},
            {"Settings", "Updates", "Installiert", "updatesView", "updates-installiert"},
            {"Settings", "Updates", "Ausgabekonsole", "consoleText", "updates-konsole"},
            {"Settings", "Erscheinungsbild", {}, "themeToggleButton", "erscheinungsbild"},
            {"Settings", "Handbetrieb", {}, "manualHeatingSwitch", "handbetrieb"},
        };
        for (const Page& page : pages) {
            const bool opened = page.section.isEmpty() ? openTab(page.tab) : openSection(page.section);
            if (!opened || (!page.updatesTab.isEmpty() && !clickText(page.updatesTab))
                || !waitFor(page.probe, [](const Item&) { return true; })) {
                why = QStringLiteral("page %1: ").arg(page.file) + why;
                return false;
            }
            if (!shot(page.file, theme))
                return false;
        }
        return openTab("Automatik");
    }

private Q_SLOTS:
    void initTestCase()
    {
        shots = qEnvironmentVariable("LAVORIX_SHOTS");
        QVERIFY(QDir().mkpath(shots));
        // The window's stored geometry: the panel's 800 x 1200 at the top left, dark.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QDir(config).removeRecursively();
        QVERIFY(QDir().mkpath(config + "/TavrikGmbH"));
        QFile ini(config + "/TavrikGmbH/Lavorix.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[window]\nx=0\ny=0\nwidth=800\nheight=1200\ndark=true\n");
        ini.close();

        QString error;
        QVERIFY2(panel.start(QDir::currentPath(), QSize(1340, 1200), &error), qPrintable(error));
        QVERIFY2(waitShows("statusLine", "Demo-Steuerung", 30000), qPrintable(why + "\n" + panel.logTail()));
        QVERIFY2(received("init", {}), qPrintable(why));
    }

    // The screen as it was when a step failed.
    void cleanup()
    {
        if (QTest::currentTestFailed())
            panel.rootShot(QDir(shots).filePath(QStringLiteral("fehler-%1.png").arg(QTest::currentTestFunction())));
    }

    void cleanupTestCase()
    {
        panel.stop();
    }

    void theWindowIsThePanelsSize()
    {
        const QJsonArray windows = panel.ask({{"windows", true}}).value("windows").toArray();
        const auto main = std::find_if(windows.cbegin(), windows.cend(),
                                       [](const QJsonValue& w) { return w["title"].toString() != "Simulator"; });
        QVERIFY(main != windows.cend());
        QCOMPARE(QSize(main->toObject()["width"].toInt(), main->toObject()["height"].toInt()), panelSize);
        QCOMPARE(QPoint(main->toObject()["x"].toInt(), main->toObject()["y"].toInt()), QPoint(0, 0));
    }

    void everyPageInTheDarkTheme()
    {
        QVERIFY2(tour("dunkel"), qPrintable(why));
    }

    void anAutomaticRunFollowedToItsEnd()
    {
        QVERIFY2(openTab("Automatik"), qPrintable(why));
        QVERIFY2(waitShows("startStopButton", "Automatikbetrieb starten"), qPrintable(why));
        panel.mark();
        QVERIFY2(hold("startStopButton"), qPrintable(why));
        QVERIFY2(received("auto_value_from_cpp", "AutoEnum.Toggle"), qPrintable(why));
        QVERIFY2(waitShows("statusLine", "Automatikbetrieb läuft"), qPrintable(why));
        QVERIFY2(waitShows("startStopButton", "Automatikbetrieb abbrechen"), qPrintable(why));
        QVERIFY2(waitShows("statusTile", "Schritt "), qPrintable(why));
        // Under way: the progress moves and the remaining time counts down.
        QVERIFY2(waitFor("progressText",
                         [](const Item& i) {
                             const int percent = i.text.section(' ', 0, 0).toInt();
                             return percent > 0 && percent < 100;
                         }),
                 qPrintable(why));
        QVERIFY2(waitShows("status3", "Restzeit"), qPrintable(why));
        QVERIFY2(shot("automatik-laeuft", "dunkel"), qPrintable(why));

        QVERIFY2(waitShows("statusLine", "Automatikbetrieb beendet", 60000), qPrintable(why));
        QVERIFY2(waitShows("progressText", "100 %"), qPrintable(why));
        QVERIFY2(waitShows("statusTile", "Keg sauber"), qPrintable(why));
        QVERIFY2(waitShows("startStopButton", "Automatikbetrieb starten"), qPrintable(why));
        QCOMPARE(count("auto_value_from_cpp", "AutoEnum.Toggle"), 1);

        // The run was recorded on the chart as it went.
        QVERIFY2(openTab("Chart"), qPrintable(why));
        QVERIFY2(waitFor("chart", [](const Item& i) { return i.props.value("title").toString().startsWith("Automatikbetrieb "); },
                         nullptr, {"title"}),
                 qPrintable(why));
        QVERIFY2(waitFor("chartView", [](const Item& i) { return i.props.value("lastX").toDouble() > 60; }, nullptr,
                         {"lastX"}),
                 qPrintable(why));
        QVERIFY2(shot("chart-automatikbetrieb", "dunkel"), qPrintable(why));
        QVERIFY2(openTab("Automatik"), qPrintable(why));
    }

    void anotherRunStartedAndAborted()
    {
        panel.mark();
        QVERIFY2(hold("startStopButton"), qPrintable(why));
        QVERIFY2(waitShows("statusLine", "Automatikbetrieb läuft"), qPrintable(why));
        QVERIFY2(waitShows("startStopButton", "Automatikbetrieb abbrechen"), qPrintable(why));
        QVERIFY2(hold("startStopButton"), qPrintable(why));
        QVERIFY2(waitShows("statusLine", "Automatikbetrieb abgebrochen"), qPrintable(why));
        QVERIFY2(waitShows("statusTile", "Abgebrochen bei"), qPrintable(why));
        QVERIFY2(waitShows("startStopButton", "Automatikbetrieb starten"), qPrintable(why));
        QCOMPARE(count("auto_value_from_cpp", "AutoEnum.Toggle"), 2);
    }

    void outputsSwitchedInManualOperation()
    {
        QVERIFY2(openSection("Handbetrieb"), qPrintable(why));
        const QString water = QStringLiteral("doutButton_Wasser kalt");
        QVERIFY2(waitProp(water, "active", false), qPrintable(why));
        panel.mark();
        QVERIFY2(click(water), qPrintable(why));
        QVERIFY2(received("actuator_toggle_from_cpp", "ActuatorEnum.MvKalt"), qPrintable(why));
        QVERIFY2(waitProp(water, "active", true), qPrintable(why));
        QVERIFY2(click(water), qPrintable(why));
        QVERIFY2(waitProp(water, "active", false), qPrintable(why));
        QCOMPARE(count("actuator_toggle_from_cpp", "ActuatorEnum.MvKalt"), 2);

        // The heater only with manual heating on; switching that off turns it off.
        const QString heater = QStringLiteral("doutButton_Heizung");
        QVERIFY2(waitFor(heater, [](const Item& i) { return !i.enabled; }), qPrintable(why));
        panel.mark();
        QVERIFY2(click("manualHeatingSwitch"), qPrintable(why));
        QVERIFY2(received("actuator_toggle_from_cpp", "ActuatorEnum.ToggleManualHeating"), qPrintable(why));
        QVERIFY2(waitProp("manualHeatingSwitch", "checked", true), qPrintable(why));
        QVERIFY2(click(heater), qPrintable(why));
        QVERIFY2(received("actuator_toggle_from_cpp", "ActuatorEnum.Heat1"), qPrintable(why));
        QVERIFY2(waitProp(heater, "active", true), qPrintable(why));
        QVERIFY2(shot("handbetrieb-heizung", "dunkel"), qPrintable(why));
        QVERIFY2(click("manualHeatingSwitch"), qPrintable(why));
        QVERIFY2(waitProp("manualHeatingSwitch", "checked", false), qPrintable(why));
        QVERIFY2(waitProp(heater, "active", false), qPrintable(why));
        QVERIFY2(waitFor(heater, [](const Item& i) { return !i.enabled; }), qPrintable(why));
        QCOMPARE(count("actuator_toggle_from_cpp", "ActuatorEnum.ToggleManualHeating"), 2);
    }

    void oneSettingChangedOnEachSettingsPage()
    {
        struct Change
        {
            QString section;
            QString key;
            QString part; // the control touched
        };
        const QList<Change> changes{
            {"Reinigungsprozess", "intenseFactor", "spinBox.up.indicator"},
            {"Leitwertprüfung", "lwSaureMin", "spinBox.up.indicator"},
            {"Sonstige Einstellungen", "testLeakageP", "switch_"},
        };
        for (const Change& change : changes) {
            QVERIFY2(openSection(change.section), qPrintable(why));
            const bool isSwitch = change.part == "switch_";
            const QString control = isSwitch ? "switch_" : "spinBox";
            // A switch shows its state, a spin box its number (with a decimal comma).
            const auto shownValue = [isSwitch](const Item& i) {
                return isSwitch ? i.props.value("checked")
                                : QJsonValue(QString(i.texts.value(0)).replace(',', '.').toDouble());
            };
            Item before;
            QVERIFY2(waitFor(change.key, [](const Item&) { return true; }, &before, {"checked"}, control),
                     qPrintable(why));
            const QJsonValue old = shownValue(before);
            panel.mark();
            QVERIFY2(click(change.key, change.part), qPrintable(why));
            QVERIFY2(received("settings_from_cpp", "SettingsEnum." + snakeCase(change.key),
                              [&](const QJsonValue& payload) { return payload != old; }),
                     qPrintable(why));
            // The page shows what the controller stored.
            QJsonValue sent;
            for (const Call& call : panel.calls()) {
                if (call.function == "settings_from_cpp")
                    sent = call.payload;
            }
            QVERIFY2(waitFor(
                         change.key, [&](const Item& i) { return shownValue(i) == sent; }, nullptr, {"checked"},
                         control),
                     qPrintable(why + " (sent " + QJsonDocument(QJsonArray{sent}).toJson(QJsonDocument::Compact) + ")"));
        }
    }

    void aManualChartRecordedSavedFoundLoadedAndDragged()
    {
        QVERIFY2(openTab("Chart"), qPrintable(why));
        QVERIFY2(waitShows("recordButton", "Handbetrieb aufzeichnen"), qPrintable(why));
        panel.mark();
        QVERIFY2(click("recordButton"), qPrintable(why));
        QVERIFY2(received("chart_action_from_cpp", "ChartEnum.Hand"), qPrintable(why));
        QVERIFY2(waitShows("recordButton", "Aufzeichnung beenden"), qPrintable(why));
        // The operator raises the pressure in the simulator window (it goes to
        // the sensor, not to the controller): the panel shows it, the curve follows.
        Item slider;
        QVERIFY2(waitFor("pressureSlider", [](const Item&) { return true; }, &slider), qPrintable(why));
        QVERIFY(panel.click(slider.centre - QPoint(slider.size.width() / 10, 0)));
        QVERIFY2(waitShows("pressureTile", "2."), qPrintable(why));
        // The curves grow past the shown 60 s (the test's clock runs faster).
        QVERIFY2(waitFor(
                     "chartView", [](const Item& i) { return i.props.value("lastX").toDouble() > 75; }, nullptr,
                     {"lastX"}, {}, 20000),
                 qPrintable(why));
        QVERIFY2(shot("chart-aufzeichnung", "dunkel"), qPrintable(why));
        QVERIFY(panel.click(slider.centre - QPoint(slider.size.width() / 2 - 2, 0)));
        QVERIFY2(waitShows("pressureTile", "0.0"), qPrintable(why));
        QVERIFY2(click("recordButton"), qPrintable(why));
        QVERIFY2(waitShows("recordButton", "Handbetrieb aufzeichnen"), qPrintable(why));
        QCOMPARE(count("chart_action_from_cpp", "ChartEnum.Hand"), 2);

        // Saved under a name of the operator's own.
        const QString name = QStringLiteral("Handbetrieb Test 7");
        panel.mark();
        QVERIFY2(click("saveChartButton"), qPrintable(why));
        QVERIFY2(dialogShows("OK", true), "the name dialog did not open");
        QVERIFY(panel.xdo({"key", "ctrl+a"}));
        QVERIFY(panel.type(name));
        QVERIFY(panel.xdo({"key", "Return"}));
        QVERIFY2(received("chart_action_from_cpp", "ChartEnum.Save",
                          [&](const QJsonValue& payload) { return payload == name; }),
                 qPrintable(why));
        QVERIFY2(waitProp("chart", "title", name), qPrintable(why));
        QVERIFY2(dialogShows("OK", false), "the name dialog did not close");

        // Found in the browser and loaded from its row.
        QVERIFY2(click("chartBrowserButton"), qPrintable(why));
        Item header;
        QVERIFY2(waitFor("chartHeader", [&](const Item& i) { return i.text.startsWith(name + " - "); }, &header),
                 qPrintable(why));
        QVERIFY2(shot("chart-browser", "dunkel"), qPrintable(why));
        std::optional<Item> load;
        for (const Item& button : panel.find("loadButton")) {
            const int below = button.centre.y() - header.centre.y();
            if (button.shown && below > 0 && (!load || below < load->centre.y() - header.centre.y()))
                load = button;
        }
        QVERIFY2(load, "no load button in the row of the saved chart");
        panel.mark();
        QVERIFY(panel.click(load->centre));
        QVERIFY2(received("chart_action_from_cpp", "ChartEnum.Load",
                          [&](const QJsonValue& payload) { return payload == name; }),
                 qPrintable(why));
        QVERIFY2(waitProp("chart", "title", name), qPrintable(why));

        // Dragged to the right: earlier times, the window as wide as before.
        const QStringList window{"axes.axisTime.min", "axes.axisTime.max"};
        Item before;
        QVERIFY2(waitFor(
                     "chartView", [](const Item& i) { return i.props.value("axes.axisTime.min").toDouble() > 0; },
                     &before, window),
                 qPrintable(why));
        Item chart;
        QVERIFY2(waitFor("chart", [](const Item&) { return true; }, &chart), qPrintable(why));
        QVERIFY(panel.press(chart.centre));
        for (const int dx : {10, 60, 120})
            QVERIFY(panel.xdo({"mousemove", QString::number(chart.centre.x() + dx), QString::number(chart.centre.y())}));
        QVERIFY(panel.release());
        const double minBefore = before.props.value("axes.axisTime.min").toDouble();
        const double maxBefore = before.props.value("axes.axisTime.max").toDouble();
        QVERIFY2(waitFor(
                     "chartView",
                     [&](const Item& i) {
                         const double min = i.props.value("axes.axisTime.min").toDouble();
                         const double max = i.props.value("axes.axisTime.max").toDouble();
                         return max < maxBefore && qFuzzyCompare(max - min, maxBefore - minBefore);
                     },
                     nullptr, window),
                 qPrintable(why));
        QVERIFY2(shot("chart-geladen", "dunkel"), qPrintable(why));
    }

    void updatesSearchedAndAChangelogOpened()
    {
        QVERIFY2(openSection("Updates"), qPrintable(why));
        QVERIFY2(clickText("Übersicht"), qPrintable(why));
        panel.mark();
        QVERIFY2(click("searchButton"), qPrintable(why));
        QVERIFY2(received("shell_action_from_cpp", "ShellActionEnum.Update"), qPrintable(why));
        QVERIFY2(waitShows("updatesLabel", "3"), qPrintable(why));
        QVERIFY2(clickText("Verfügbar"), qPrintable(why));
        panel.mark();
        QVERIFY2(clickText("Changelog"), qPrintable(why));
        QVERIFY2(received("shell_action_from_cpp", "ShellActionEnum.Changelog"), qPrintable(why));
        Item heading;
        QVERIFY2(waitFor("changelogHeading", [](const Item& i) { return !i.text.isEmpty(); }, &heading), qPrintable(why));
        QVERIFY2(shot("updates-changelog", "dunkel"), qPrintable(why));
        QVERIFY2(click("backButton"), qPrintable(why));
        QVERIFY2(waitFor("updatesView", [](const Item&) { return true; }), qPrintable(why));
    }

    void aWlanScannedJoinedAndLeft()
    {
        QVERIFY2(openSection("Netzwerk"), qPrintable(why));
        panel.mark();
        QVERIFY2(click("scanButton"), qPrintable(why));
        QVERIFY2(received("wifi_action_from_cpp", "WifiActionEnum.Scan"), qPrintable(why));
        const QString ssid = QStringLiteral("Gaststube");
        Item label;
        QVERIFY2(waitFor("ssidLabel", [&](const Item& i) { return i.text == ssid; }, &label), qPrintable(why));

        // The row's button is the one level with its name.
        Item connect;
        QVERIFY2(waitFor("lineButton", [&](const Item& i) { return qAbs(i.centre.y() - label.centre.y()) < 10; },
                         &connect),
                 qPrintable(why));
        QCOMPARE(connect.text, "Verbinden");
        panel.mark();
        QVERIFY(panel.click(connect.centre));
        QVERIFY2(received("wifi_action_from_cpp", "WifiActionEnum.Login",
                          [&](const QJsonValue& payload) { return payload == ssid; }),
                 qPrintable(why));
        QVERIFY2(waitShows("loginTitle", "Passwort für: " + ssid), qPrintable(why));

        const QString passphrase = QStringLiteral("Zapfhahn-2026");
        QVERIFY2(click("pskField"), qPrintable(why));
        QVERIFY(panel.type(passphrase));
        // Masked while typed: one mask character per typed one.
        QVERIFY2(waitFor("pskField", [&](const Item& i) { return i.text.size() == passphrase.size(); }), qPrintable(why));
        Item field;
        QVERIFY2(waitFor("pskField", [](const Item&) { return true; }, &field), qPrintable(why));
        QVERIFY2(!field.text.contains("Zapfhahn"), qPrintable(field.text));
        QVERIFY2(shot("wlan-anmeldung", "dunkel"), qPrintable(why));

        panel.mark();
        QVERIFY2(click("loginConnectButton"), qPrintable(why));
        const QString digest =
            "sha256:" + QCryptographicHash::hash(passphrase.toUtf8(), QCryptographicHash::Sha256).toHex();
        QVERIFY2(received("wifi_action_from_cpp", "WifiActionEnum.Connect",
                          [&](const QJsonValue& payload) { return payload == QJsonArray{ssid, digest}; }),
                 qPrintable(why));
        // Connected at the page's next address request.
        QVERIFY2(waitFor("currentNetwork",
                         [&](const Item& i) { return i.texts.contains(ssid) && i.texts.contains("41%"); }),
                 qPrintable(why));
        QVERIFY2(received("wifi_action_from_cpp", "WifiActionEnum.IPData"), qPrintable(why));
        QVERIFY2(waitShows("interfaceColumn", "wlan0"), qPrintable(why));
        QVERIFY2(shot("netzwerk-verbunden", "dunkel"), qPrintable(why));

        panel.mark();
        QVERIFY2(click("currentNetwork", "btn"), qPrintable(why));
        QVERIFY2(received("wifi_action_from_cpp", "WifiActionEnum.Disconnect"), qPrintable(why));
        QVERIFY2(waitFor("currentNetwork", [&](const Item& i) { return !i.texts.contains(ssid); }), qPrintable(why));
        QVERIFY2(waitProp("currentNetwork", "enabled", false, "btn"), qPrintable(why));

        // Neither the program nor the demo wrote the passphrase anywhere.
        QFile log(QDir::current().filePath("panel.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().contains(passphrase.toUtf8()));
    }

    void theThemeSwitchedToLight()
    {
        QVERIFY2(click("themeButton"), qPrintable(why));
        QVERIFY2(openSection("Erscheinungsbild"), qPrintable(why));
        QVERIFY2(waitShows("themeToggleButton", "Theme ändern zu: dunkel"), qPrintable(why));
        // The theme is the panel's own, kept for the next start.
        QSettings stored(qEnvironmentVariable("XDG_CONFIG_HOME") + "/TavrikGmbH/Lavorix.ini", QSettings::IniFormat);
        QVERIFY2(PanelDriver::until([&] { stored.sync(); return stored.value("window/dark").toString() == "false"; }, shownMs),
                 qPrintable(stored.value("window/dark").toString()));
        QVERIFY2(tour("hell"), qPrintable(why));
    }

    // The simulator window opens beside the panel, hiding nothing, and a
    // picture of the whole screen shows both windows' content.
    void theScreenShowsEveryWindow()
    {
        QRect panelWindow;
        QRect simulator;
        for (const QJsonValue& w : panel.ask({{"windows", true}}).value("windows").toArray()) {
            const QRect rect(w["x"].toInt(), w["y"].toInt(), w["width"].toInt(), w["height"].toInt());
            (w["title"].toString() == "Simulator" ? simulator : panelWindow) = rect;
        }
        QVERIFY(!simulator.isEmpty());
        QVERIFY2(!simulator.intersects(panelWindow), "the simulator window covers part of the panel");

        const QString file = QDir(shots).filePath("bildschirm.png");
        QVERIFY(panel.rootShot(file));
        const QImage screen(file);
        for (const QRect& window : {panelWindow, simulator}) {
            int dark = 0;
            int samples = 0;
            for (int y = window.top() + 5; y < window.bottom(); y += 20) {
                for (int x = window.left() + 5; x < window.right(); x += 20, ++samples)
                    dark += qGray(screen.pixel(x, y)) < 16;
            }
            QVERIFY2(dark < samples / 2, qPrintable(QStringLiteral("the window at %1,%2 shows black in the picture")
                                                         .arg(window.x())
                                                         .arg(window.y())));
        }
    }
};

QTEST_MAIN(TestOperatorDay)
#include "tst_operator_day.moc"
