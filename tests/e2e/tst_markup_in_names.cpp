#include "panelscenario.h"
#include "support/knownoutputs.h"

#include <QDir>

// A controller that writes markup into every name it gives the panel: bold
// tags, entities, a bare '&', a run of blanks and an image tag of a file that
// exists (an image in a button label used to end the program). Every page
// that shows such a name is opened; each name shows as written, no shown text
// is drawn as markup with it, and the panel keeps running.
class TestMarkupInNames : public PanelScenario
{
    Q_OBJECT

    // The demo's names on the chart's step and actuator axes, before the fixture marks them.
    static constexpr const char* demoStepNames[] {
        "Dichtheitsprüfung", "Entleeren",      "Ausblasen",           "Vorspülen heiß",  "Lauge",
        "Lauge zurückdrücken", "Kreislauf heiß", "Säure",             "Säure zurückdrücken", "Nachspülen kalt",
        "Dampf",               "CO2-Ausblasen",  "Vorspannen"};
    static constexpr const char* demoActuatorAxisNames[] {
        "Lauge IN", "Säure IN", "Wasser kalt", "Wasser heiß", "Kreislauf", "Säure OUT",
        "Lauge OUT", "Luft",    "CO2",         "Kanal",       "Pumpe",     "Dampf"};

    // As the fixture controller marks a name.
    static QString marked(const QString& name)
    {
        return QStringLiteral("<b>%1</b>  &amp; & <img src=\"file:///usr/share/bootstrap-icons/svg/gear.svg\">")
            .arg(name);
    }

    // The part of every marked name that shows whether it was taken for markup.
    static QString markTail() { return marked({}).mid(QStringLiteral("<b></b>").size()); }

    // A shown item of that name shows `text` as written and draws none of its texts as markup.
    bool showsAsWritten(const QString& name, const QString& text)
    {
        Item item;
        const bool shown = waitFor(
            name, [&](const Item& i) { return i.texts.contains(text); }, &item);
        if (!shown) {
            why = QStringLiteral("expected '%1' as written: ").arg(text) + why;
            return false;
        }
        if (!item.markup.isEmpty()) {
            why = QStringLiteral("'%1' draws as markup: %2").arg(name, item.markup.join(" | "));
            return false;
        }
        return true;
    }

    // The control or label with exactly this own text is shown, in a popup
    // or in the window named, and draws nothing of it as markup.
    bool textShownAsWritten(const QString& text, bool inPopup = false, const QString& window = {})
    {
        QList<Item> last;
        const bool shown = PanelDriver::until(
            [&] {
                last = panel.withText(text);
                return std::any_of(last.cbegin(), last.cend(), [&](const Item& i) {
                    return i.shown && i.inPopup == inPopup && (window.isEmpty() || i.window == window);
                });
            },
            shownMs);
        if (!shown) {
            why = QStringLiteral("'%1' is not shown (%2 items with that text)").arg(text).arg(last.size());
            return false;
        }
        for (const Item& item : std::as_const(last)) {
            if (!item.markup.isEmpty()) {
                why = QStringLiteral("'%1' draws as markup: %2").arg(text, item.markup.join(" | "));
                return false;
            }
        }
        return true;
    }

    // Nothing in the panel's windows draws a marked name as markup, and the panel runs.
    bool noNameDrawnAsMarkup()
    {
        if (!panel.running()) {
            why = "the panel has ended; its log ends:\n" + panel.logTail();
            return false;
        }
        QStringList drawn;
        for (const QString& text : panel.markupTexts()) {
            if (text.contains(markTail()))
                drawn << text;
        }
        if (!drawn.isEmpty()) {
            why = "drawn as markup: " + drawn.join(" | ");
            return false;
        }
        return true;
    }

    // The chart view's own scene (Qt Charts draws it apart from the Qt Quick
    // items) shows each label and the title as written, none drawn as markup.
    // The scene reports what it shows: a name taken for markup shows without
    // its tags. Qt Charts cuts a title wider than the chart short with "...".
    bool chartShowsAsWritten(const QStringList& labels, const QString& title)
    {
        Item chart;
        const auto showsAll = [&](const Item& i) {
            const auto shows = [&](const std::function<bool(const QString&)>& ok) {
                return std::any_of(i.scene.cbegin(), i.scene.cend(),
                                   [&](const PanelDriver::SceneText& shown) { return ok(shown.text); });
            };
            const auto startOfTitle = [&](const QString& shown) {
                const QString ellipsis = QStringLiteral("...");
                return shown == title
                    || (shown.endsWith(ellipsis) && shown.size() > ellipsis.size()
                        && title.startsWith(shown.chopped(ellipsis.size())));
            };
            return shows(startOfTitle) && std::all_of(labels.cbegin(), labels.cend(), [&](const QString& label) {
                       return shows([&](const QString& shown) { return shown == label; });
                   });
        };
        if (!waitFor("chart", showsAll, &chart)) {
            QStringList seen;
            if (const std::optional<Item> shown = panel.shownItem("chart")) {
                for (const PanelDriver::SceneText& text : shown->scene)
                    seen << text.text;
            }
            QStringList missing;
            for (const QString& label : labels) {
                if (!seen.contains(label))
                    missing << label;
            }
            why = (missing.isEmpty() ? "the chart's title does not show " + title + " as written"
                                     : "the chart does not show " + missing.join(" | ") + " as written")
                + "; its scene shows: " + seen.join(" | ");
            return false;
        }
        for (const PanelDriver::SceneText& text : std::as_const(chart.scene)) {
            if (text.markup) {
                why = "the chart draws as markup: " + text.text;
                return false;
            }
        }
        return true;
    }

    // The outputs the demo machine offers: the steam valve only where it has one.
    QStringList outputNames()
    {
        QStringList names;
        for (const KnownOutput& output : knownOutputs) {
            const QString name = QString::fromUtf8(output.name);
            if (qstrcmp(output.property, "mvSteam") != 0 || !panel.find("doutButton_" + marked(name)).isEmpty())
                names << name;
        }
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Room for the simulator window beside the panel.
        QVERIFY(startPanel(QSize(2000, 1200)));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            panel.rootShot(QDir::current().filePath(QStringLiteral("fehler-%1.png").arg(QTest::currentTestFunction())));
    }

    void cleanupTestCase() { stopPanel(); }

    void aQuestionsButtonTexts()
    {
        STEP(textShownAsWritten(marked("Ja"), true));
        STEP(textShownAsWritten(marked("Nein"), true));
        STEP(noNameDrawnAsMarkup());
        panel.mark();
        STEP(clickText(marked("Nein"), true));
        STEP(received("gui_value_from_cpp", "GuiEnum.DialogData"));
        STEP(pagesUncovered());
    }

    void everyOutputInManualOperation()
    {
        STEP(openSection("Handbetrieb"));
        const QStringList names = outputNames();
        QVERIFY(names.size() >= 12);
        for (const QString& name : names) {
            const QString button = "doutButton_" + marked(name);
            STEP(reveal(button));
            STEP(showsAsWritten(button, marked(name)));
        }
        STEP(noNameDrawnAsMarkup());

        // A touch still switches the output, and its check mark comes beside the name.
        const QString water = "doutButton_" + marked("Wasser kalt");
        panel.mark();
        STEP(click(water));
        STEP(received("actuator_toggle_from_cpp", "ActuatorEnum.MvKalt"));
        STEP(waitProp(water, "active", true));
        STEP(showsAsWritten(water, marked("Wasser kalt")));
        STEP(click(water));
        STEP(waitProp(water, "active", false));
        STEP(noNameDrawnAsMarkup());
    }

    void everyOutputInTheSimulatorWindow()
    {
        for (const KnownOutput& output : knownOutputs)
            STEP(textShownAsWritten(marked(QString::fromUtf8(output.name)), false, "Simulator"));
        STEP(noNameDrawnAsMarkup());
    }

    void storedChartsAndTheirStepAndActuatorNames()
    {
        STEP(openTab("Chart"));
        STEP(click("chartBrowserButton"));
        STEP(waitFor("chartHeader", [](const Item& i) { return i.text.startsWith(marked("Reinigung Fass 0815")); }));
        STEP(noNameDrawnAsMarkup());
        std::optional<Item> load;
        for (const Item& button : panel.find("loadButton")) {
            if (button.shown && (!load || button.centre.y() < load->centre.y()))
                load = button;
        }
        QVERIFY2(load, "no load button shown");
        panel.mark();
        QVERIFY(panel.click(load->centre));
        STEP(received("chart_action_from_cpp", "ChartEnum.Load"));
        QString loaded;
        for (const Call& call : panel.calls()) {
            if (call.key == "ChartEnum.Load")
                loaded = call.payload.toString();
        }
        STEP(waitFor(
            "chartView", [](const Item& i) { return i.props.value("lastX").toDouble() > 0; }, nullptr, {"lastX"}));

        // The step and actuator curves on, with their full names on the axes
        // (the actuators show theirs in full from the start).
        STEP(click("moreOptionsButton"));
        const QList<std::pair<QString, QString>> switches {
            {"optsValves", "showLineSwitch"}, {"optsSteps", "showLineSwitch"}, {"optsSteps", "shortLabelsSwitch"}};
        for (const auto& groupAndName : switches) {
            // Named copies: a lambda cannot capture a structured binding in C++17.
            const QString group = groupAndName.first;
            const QString name = groupAndName.second;
            Item box;
            STEP(waitFor(
                group, [](const Item&) { return true; }, &box));
            STEP(touch(
                [&] {
                    QList<Item> inGroup = panel.find(name);
                    inGroup.removeIf(
                        [&](const Item& i) { return qAbs(i.centre.x() - box.centre.x()) > box.size.width() / 2; });
                    return inGroup;
                },
                name + " of " + group));
        }
        STEP(waitProp("optsSteps", "showLine", true));
        STEP(waitProp("optsValves", "showLine", true));
        STEP(waitProp("optsSteps", "shortLabels", false));
        STEP(waitProp("optsValves", "shortLabels", false));
        QString moving;
        QVERIFY2(panel.waitForRest(shownMs, &moving), qPrintable(moving));
        STEP(noNameDrawnAsMarkup());

        // The category labels of both axes and the title (the stored chart's
        // name, marked already), in the chart's own scene.
        QStringList names;
        for (const char* name : demoStepNames)
            names << marked(QString::fromUtf8(name));
        for (const char* name : demoActuatorAxisNames)
            names << marked(QString::fromUtf8(name));
        STEP(chartShowsAsWritten(names, loaded));
    }

    void theJoinedNetworkAndTheNetworksInReach()
    {
        STEP(openSection("Netzwerk"));
        STEP(showsAsWritten("currentNetwork", marked("Gaststube")));
        panel.mark();
        STEP(click("scanButton"));
        STEP(received("wifi_action_from_cpp", "WifiActionEnum.Scan"));
        // The joined network has no row of its own.
        for (const QString& ssid : {QStringLiteral("Brauerei-Büro"), QStringLiteral("Lager")})
            STEP(showsAsWritten("ssidLabel", marked(ssid)));
        STEP(noNameDrawnAsMarkup());
    }
};

QTEST_MAIN(TestMarkupInNames)
#include "tst_markup_in_names.moc"
