#include "panelscenario.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// An operator's day at the panel, in order: the program as shipped with the
// demo controller behind a recorder, on a virtual X display of its own, driven
// only by pointer and keys through the X server. Every step checks what the
// controller received and what the panel shows; pictures of every page in
// both themes land in the build folder, and so do pictures of what the
// controller posts: a message with markup and a picture, a question with
// buttons of its own, an exception report with its traceback, a toast.

class TestOperatorDay : public PanelScenario
{
    Q_OBJECT

    QString shots;
    static constexpr QSize screenSize {1340, 1200};

    // The controller's name of a setting: intenseFactor is intense_factor.
    static QString snakeCase(const QString& key)
    {
        QString name;
        for (const QChar c : key)
            name += c.isUpper() ? QStringLiteral("_") + c.toLower() : QString(c);
        return name;
    }

    // --- windows and pictures ------------------------------------------------------------------------

    struct Windows
    {
        QRect panel;
        QRect simulator;
    };

    Windows windows()
    {
        Windows found;
        for (const QJsonValue& w : panel.ask({{"windows", true}}).value("windows").toArray()) {
            const QRect rect(w["x"].toInt(), w["y"].toInt(), w["width"].toInt(), w["height"].toInt());
            (w["title"].toString() == "Simulator" ? found.simulator : found.panel) = rect;
        }
        return found;
    }

    // The pointer on a spot of the screen outside every window, so that no
    // control is pictured with a hover highlight.
    bool pointerAway()
    {
        const auto [panelWindow, simulator] = windows();
        const QRect screen(QPoint(0, 0), screenSize);
        for (const QPoint spot : {screen.bottomRight(), screen.topRight(), screen.bottomLeft()}) {
            if (!panelWindow.contains(spot) && !simulator.contains(spot))
                return panel.xdo({"mousemove", QString::number(spot.x()), QString::number(spot.y())});
        }
        why = QStringLiteral("no spot of the screen outside the windows for the pointer");
        return false;
    }

    // Each tab bar shown has its underline under its current tab, which is
    // drawn plain: not hovered, pressed or focused by key.
    bool tabBarsAtRest()
    {
        const QStringList props {"currentIndex",
                                 "currentItem.x",
                                 "currentItem.width",
                                 "currentItem.hovered",
                                 "currentItem.down",
                                 "currentItem.visualFocus",
                                 "contentItem.highlightItem.x",
                                 "contentItem.highlightItem.width"};
        for (const QString& bar : {QStringLiteral("tabBar"), QStringLiteral("updatesTabBar")}) {
            const std::optional<Item> shown = panel.shownItem(bar, {}, props);
            if (!shown)
                continue;
            const QJsonObject p = shown->props;
            const double tabX = p.value("currentItem.x").toDouble();
            const double lineX = p.value("contentItem.highlightItem.x").toDouble();
            if (qAbs(tabX - lineX) > 0.5
                || qAbs(p.value("currentItem.width").toDouble() - p.value("contentItem.highlightItem.width").toDouble())
                    > 0.5) {
                why = QStringLiteral("'%1': the underline stands at %2 instead of under tab %3 at %4")
                          .arg(bar)
                          .arg(lineX)
                          .arg(p.value("currentIndex").toInt())
                          .arg(tabX);
                return false;
            }
            // Each of these draws the tab highlighted.
            for (const char* state : {"currentItem.hovered", "currentItem.down", "currentItem.visualFocus"}) {
                if (p.value(state).toBool()) {
                    why = QStringLiteral("'%1': %2 is true").arg(bar, state);
                    return false;
                }
            }
        }
        return true;
    }

    // The panel at rest for a picture: the pointer away, every swipe, slide,
    // fade and highlight ended, the tab bars' underlines in place. Once the
    // fades have ended the window draws no more frames; a page whose content
    // changes all the time (a run, a recording, a list the controller renews)
    // draws on, and its fades ended long before `fadesMs`.
    bool atRest()
    {
        constexpr int fadesMs = 2000;
        QString moving;
        if (!pointerAway())
            return false;
        if (!panel.waitForRest(fadesMs, &moving, true) && !panel.waitForRest(shownMs, &moving)) {
            why = QStringLiteral("the panel did not come to rest (%1)").arg(moving);
            return false;
        }
        return tabBarsAtRest();
    }

    // A picture of the page at rest.
    bool shot(const QString& page, const QString& theme)
    {
        const QString file = QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(page, theme));
        if (!atRest()) {
            why = QStringLiteral("no picture of %1: ").arg(file) + why;
            return false;
        }
        QImage picture;
        if (!panel.shot(file) || !picture.load(file) || picture.size() != panelSize) {
            why = QStringLiteral("no picture of %1 at %2x%3: %4")
                      .arg(file)
                      .arg(panelSize.width())
                      .arg(panelSize.height())
                      .arg(picture.isNull() ? QStringLiteral("none")
                                            : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()));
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
            QString tabText; // a tab of the page to touch, by its text
            QString button; // or a button that opens the page
            QString back; // the button that leaves it again
            QString probe; // an item the page shows
            QString file;
            QString dataItem; // an item that shows the page's data once it arrived
            QString dataText; // and a text it then shows
        };
        const QList<Page> pages {
            {"Automatik", {}, {}, {}, {}, "startStopButton", "automatik"},
            {"Chart", {}, {}, {}, {}, "recordButton", "chart"},
            {"Chart", {}, {}, "chartBrowserButton", "backToChartButton", "chartList", "chart-browser", "chartHeader",
             " - "},
            {"Settings", "Reinigungsprozess", {}, {}, {}, "intenseFactor", "reinigungsprozess"},
            {"Settings", "Leitwertprüfung", {}, {}, {}, "lwSaureMin", "leitwertpruefung"},
            {"Settings", "Sonstige Einstellungen", {}, {}, {}, "checksBox", "sonstige"},
            {"Settings", "Netzwerk", {}, {}, {}, "scanButton", "netzwerk", "interfaceColumn", "eth0"},
            {"Settings", "Updates", "Übersicht", {}, {}, "updatesLabel", "updates-uebersicht"},
            {"Settings", "Updates", "Verfügbar", {}, {}, "updatesView", "updates-verfuegbar"},
            {"Settings", "Updates", "Installiert", {}, {}, "updatesView", "updates-installiert"},
            {"Settings", "Updates", "Ausgabekonsole", {}, {}, "consoleText", "updates-konsole"},
            {"Settings", "Erscheinungsbild", {}, {}, {}, "themeToggleButton", "erscheinungsbild"},
            {"Settings", "Handbetrieb", {}, {}, {}, "manualHeatingSwitch", "handbetrieb"},
        };
        for (const Page& page : pages) {
            const bool opened = (page.section.isEmpty() ? openTab(page.tab) : openSection(page.section))
                && (page.tabText.isEmpty() || clickText(page.tabText)) && (page.button.isEmpty() || click(page.button))
                && waitFor(page.probe, [](const Item&) { return true; })
                && (page.dataItem.isEmpty() || waitShows(page.dataItem, page.dataText));
            if (!opened || !shot(page.file, theme) || (!page.tabText.isEmpty() && !swipedHome("updatesView"))
                || (!page.back.isEmpty() && !click(page.back))) {
                why = QStringLiteral("page %1: ").arg(page.file) + why;
                return false;
            }
        }
        return openTab("Automatik");
    }

    // The swipe view shows its current page whole, as the picture just taken does.
    bool swipedHome(const QString& view)
    {
        const QStringList props {"currentIndex", "width", "spacing", "contentItem.contentX"};
        const std::optional<Item> shown = panel.shownItem(view, {}, props);
        if (!shown) {
            why = QStringLiteral("'%1' is not shown").arg(view);
            return false;
        }
        const double home = shown->props.value("currentIndex").toDouble()
            * (shown->props.value("width").toDouble() + shown->props.value("spacing").toDouble());
        const double at = shown->props.value("contentItem.contentX").toDouble();
        if (qAbs(at - home) > 0.5) {
            why = QStringLiteral("'%1' pictured mid-swipe: at %2 instead of %3").arg(view).arg(at).arg(home);
            return false;
        }
        return true;
    }

    // --- what the controller posts -------------------------------------------------------------

    // The recording controller's picture (fixtures/recording/controller/posted.py):
    // 120 x 60 pixels, its upper 20 rows foam, the rest beer, drawn at 96 x 48.
    static constexpr QRgb foam = qRgb(0xeb, 0xd9, 0xa4);
    static constexpr QRgb beer = qRgb(0xd9, 0x90, 0x1a);
    // The message's list: "in Ordnung" and "bald nachfüllen" in colours of their own.
    static constexpr QRgb lyeColour = qRgb(0x2e, 0x7d, 0x32);
    static constexpr QRgb acidColour = qRgb(0xc6, 0x28, 0x28);
    static constexpr int foamDrawn = 96 * 16;
    static constexpr int beerDrawn = 96 * 32;
    // Its question's id and colour, its toast's word's colour.
    static constexpr int questionId = 31;
    static constexpr const char* questionColour = "#6a1b9a";
    static constexpr QRgb toastColour = qRgb(0x43, 0xa0, 0x47);

    // Asks the recording controller to post something: one line to the FIFO
    // it reads beside its record.
    bool post(const QString& request)
    {
        const QByteArray fifo = QDir::current().filePath("requests.fifo").toLocal8Bit();
        const QByteArray line = request.toUtf8() + '\n';
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        const bool written = fd >= 0 && ::write(fd, line.constData(), line.size()) == line.size();
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (!written)
            why = QStringLiteral("cannot ask the controller for '%1' through %2: %3")
                      .arg(request, QString::fromLocal8Bit(fifo), QString::fromLocal8Bit(std::strerror(error)));
        return written;
    }

    // Pixels of `picture` in `area` within `tolerance` of `colour` in each channel.
    static int pixelsOf(const QImage& picture, QRgb colour, const QRect& area, int tolerance = 0)
    {
        const auto near = [tolerance](int a, int b) { return qAbs(a - b) <= tolerance; };
        int found = 0;
        const QRect inside = area.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb p = picture.pixel(x, y);
                found += near(qRed(p), qRed(colour)) && near(qGreen(p), qGreen(colour))
                    && near(qBlue(p), qBlue(colour));
            }
        }
        return found;
    }

    // The rows of `picture` in `area` with pixels of exactly `colour`: from
    // the first to the last, 0 when none.
    static int rowsOf(const QImage& picture, QRgb colour, const QRect& area)
    {
        int first = -1;
        int last = -1;
        const QRect inside = area.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (picture.pixel(x, y) == colour) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        return first < 0 ? 0 : last - first + 1;
    }

    // A picture of the page at rest once `drawn` finds in it what it looks
    // for (a picture in a text is decoded after the text is laid out);
    // `drawn` returns what is missing, empty when nothing is.
    bool shotShowing(const QString& page, const QString& theme,
                     const std::function<QString(const QImage&)>& drawn)
    {
        QString missing;
        const bool shows = PanelDriver::until(
            [&] {
                QImage picture;
                if (!shot(page, theme)
                    || !picture.load(QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(page, theme)))) {
                    missing = why;
                    return false;
                }
                missing = drawn(picture);
                return missing.isEmpty();
            },
            shownMs);
        if (!shows)
            why = QStringLiteral("the picture %1-%2 does not show what it should: %3").arg(page, theme, missing);
        return shows;
    }

    // The operator touches a button of the dialog on top; the controller
    // hears that the dialog stack is empty again, and the pages take touches.
    bool dialogClosedBy(const QString& button)
    {
        panel.mark();
        return clickText(button, true)
            && received("gui_value_from_cpp", "GuiEnum.DialogData",
                        [](const QJsonValue& payload) {
                            const QJsonObject report = payload.toObject();
                            return report.contains("current") && report.value("current").isNull();
                        })
            && pagesUncovered();
    }

    // What the controller posts, each pictured on the automatic page and
    // closed again by the operator.
    bool controllersDialogs(const QString& theme)
    {
        if (!openTab("Automatik") || !waitFor("startStopButton", [](const Item&) { return true; }))
            return false;

        // A message with markup, a picture drawn at the size the text gives
        // and a list whose bullets are each in the colour of their own item.
        Item dialog;
        if (!post("message")
            || !waitFor(
                "dialogTitle",
                [](const Item& i) {
                    return i.shows("Reinigung abgeschlossen") && i.shows("Keg 17") && i.shows("bald nachfüllen");
                },
                &dialog, {}, "parent"))
            return false;
        const QRect dialogRect = dialog.rect;
        const auto glassDrawn = [dialogRect](const QImage& picture) {
            QStringList wrong;
            for (const auto& [colour, part, drawn] :
                 {std::tuple {foam, "foam", foamDrawn}, std::tuple {beer, "beer", beerDrawn}}) {
                // At its own 120 x 60 pixels each part would cover half as much again.
                const int found = pixelsOf(picture, colour, picture.rect());
                if (found < drawn * 3 / 4 || found > drawn)
                    wrong << QStringLiteral("its %1 covers %2 pixels instead of about %3")
                                 .arg(part)
                                 .arg(found)
                                 .arg(drawn);
            }
            // Each coloured word stays on its line: a bullet of the item below
            // in its colour would reach a line further down.
            for (const auto& [colour, words] :
                 {std::pair {lyeColour, "in Ordnung"}, std::pair {acidColour, "bald nachfüllen"}}) {
                const int rows = rowsOf(picture, colour, dialogRect);
                if (rows == 0 || rows > 20)
                    wrong << QStringLiteral("the colour of '%1' is drawn over %2 rows").arg(words).arg(rows);
            }
            return wrong.isEmpty() ? QString() : "the message's picture: " + wrong.join(", ");
        };
        if (!shotShowing("dialog-nachricht", theme, glassDrawn) || !dialogClosedBy("OK"))
            return false;

        // A question with buttons and a colour of its own; "Nach dem Keg" says no.
        Item title;
        if (!post("question")
            || !waitFor(
                "dialogTitle", [](const Item& i) { return i.shows("Säuretank fast leer"); }, &title, {"fill"})
            || !dialogShows("Jetzt nachfüllen") || !dialogShows("Nach dem Keg"))
            return false;
        if (title.props.value("fill").toString() != questionColour) {
            why = QStringLiteral("the question's title bar is %1 instead of %2")
                      .arg(title.props.value("fill").toString(), questionColour);
            return false;
        }
        const QString answer = QString::number(questionId);
        if (!shot("dialog-frage", theme) || !dialogClosedBy("Nach dem Keg")
            || !received("gui_value_from_cpp", "GuiEnum.DialogData", [&](const QJsonValue& payload) {
                   return payload.toObject().value(answer).toObject() == QJsonObject {{"a", false}};
               }))
            return false;

        // An exception report: the traceback is made when the operator opens it.
        if (!post("exception")
            || !waitFor(
                "dialogTitle",
                [](const Item& i) { return i.shows("ValueError") && i.shows("Leitwertsonde 2 antwortet nicht"); },
                nullptr, {}, "parent")
            || !dialogShows("Traceback"))
            return false;
        if (!panel.find("sectionColumn").isEmpty()) {
            why = "the traceback was laid out before the operator opened it";
            return false;
        }
        if (!clickText("Traceback", true)
            || !waitFor("sectionColumn", [](const Item& i) {
                   // Innermost call last, with its source line.
                   const QString shown = i.texts.join('\n');
                   const qsizetype dose = shown.indexOf("in Funktion _dose");
                   const qsizetype probe = shown.indexOf("in Funktion _conductivity");
                   return shown.startsWith("Traceback (letzter Aufruf zum Schluss):") && dose > 0 && probe > dose
                       && shown.contains("raise ValueError(");
               }))
            return false;
        if (!shot("dialog-traceback", theme) || !dialogClosedBy("OK"))
            return false;

        // A toast with a coloured word: drawn as rich text, the word in its colour.
        Item toast;
        if (!post(QStringLiteral("toast %1").arg(PanelDriver::scaled(10000)))
            || !waitFor(
                "toastLabel", [](const Item& i) { return i.shows("sauber") && !i.markup.isEmpty(); }, &toast))
            return false;
        const auto wordColoured = [&](const QImage& picture) {
            return pixelsOf(picture, toastColour, toast.rect, 8) > 50
                ? QString()
                : QStringLiteral("the toast's word is not drawn in its colour");
        };
        if (!shotShowing("toast", theme, wordColoured))
            return false;
        // It closes by itself.
        const bool gone = PanelDriver::until(
            [&] {
                const QJsonArray overlay = panel.ask({{"overlay", true}}).value("overlay").toArray();
                return std::none_of(overlay.begin(), overlay.end(),
                                    [](const QJsonValue& kind) { return kind.toString().startsWith("MyToast"); });
            },
            PanelDriver::scaled(20000));
        if (!gone)
            why = "the toast did not close by itself";
        return gone;
    }

    // --- pages pictured in both themes -----------------------------------------------------------

    // A changelog opened from the available packages, pictured and left again.
    bool changelogOpened(const QString& theme)
    {
        if (!clickText("Verfügbar"))
            return false;
        panel.mark();
        return clickText("Changelog") && received("shell_action_from_cpp", "ShellActionEnum.Changelog")
            && waitFor("changelogHeading", [](const Item& i) { return !i.text.isEmpty(); })
            && shot("updates-changelog", theme) && click("backButton")
            && waitFor("updatesView", [](const Item&) { return true; });
    }

    // On the network page: a scan, "Verbinden" in the row of `ssid` and the
    // passphrase typed into the login page, which masks it; pictured.
    bool wlanLoginTyped(const QString& ssid, const QString& passphrase, const QString& theme)
    {
        panel.mark();
        if (!click("scanButton") || !received("wifi_action_from_cpp", "WifiActionEnum.Scan"))
            return false;
        Item label;
        if (!waitFor(
                "ssidLabel", [&](const Item& i) { return i.text == ssid; }, &label))
            return false;

        // The row's button is the one level with its name.
        Item connect;
        if (!waitFor(
                "lineButton", [&](const Item& i) { return qAbs(i.centre.y() - label.centre.y()) < 10; }, &connect))
            return false;
        if (connect.text != "Verbinden") {
            why = QStringLiteral("the button in the row of %1 says '%2'").arg(ssid, connect.text);
            return false;
        }
        panel.mark();
        if (!panel.click(connect.centre)
            || !received("wifi_action_from_cpp", "WifiActionEnum.Login",
                         [&](const QJsonValue& payload) { return payload == ssid; })
            || !waitShows("loginTitle", "Passwort für: " + ssid) || !click("pskField") || !panel.type(passphrase))
            return false;
        // Masked while typed: one mask character per typed one.
        Item field;
        if (!waitFor(
                "pskField", [&](const Item& i) { return i.text.size() == passphrase.size(); }, &field))
            return false;
        if (field.text.contains(passphrase.left(4))) {
            why = "the passphrase shows: " + field.text;
            return false;
        }
        return shot("wlan-anmeldung", theme);
    }

private Q_SLOTS:
    void initTestCase()
    {
        shots = qEnvironmentVariable("LAVORIX_SHOTS");
        QDir(shots).removeRecursively();
        QVERIFY(QDir().mkpath(shots));
        QVERIFY(startPanel(screenSize));
        STEP(received("init", {}));
    }

    // The screen as it was when a step failed.
    void cleanup()
    {
        if (QTest::currentTestFailed())
            panel.rootShot(QDir(shots).filePath(QStringLiteral("fehler-%1.png").arg(QTest::currentTestFunction())));
    }

    void cleanupTestCase() { stopPanel(); }

    void theWindowIsThePanelsSize() { QCOMPARE(windows().panel, QRect(QPoint(0, 0), panelSize)); }

    void everyPageInTheDarkTheme() { STEP(tour("dunkel")); }

    void anAutomaticRunFollowedToItsEnd()
    {
        STEP(openTab("Automatik"));
        STEP(waitShows("startStopButton", "Automatikbetrieb starten"));
        panel.mark();
        STEP(hold("startStopButton"));
        STEP(pointerAway()); // its picture comes while the run goes on
        STEP(received("auto_value_from_cpp", "AutoEnum.Toggle"));
        STEP(waitShows("statusLine", "Automatikbetrieb läuft"));
        STEP(waitShows("startStopButton", "Automatikbetrieb abbrechen"));
        STEP(waitShows("statusTile", "Schritt "));
        // Under way: the progress moves and the remaining time counts down.
        STEP(waitFor("progressText", [](const Item& i) {
            const int percent = i.text.section(' ', 0, 0).toInt();
            return percent > 0 && percent < 100;
        }));
        STEP(waitShows("status3", "Restzeit"));
        STEP(shot("automatik-laeuft", "dunkel"));

        STEP(waitShows("statusLine", "Automatikbetrieb beendet", 60000));
        STEP(waitShows("progressText", "100 %"));
        STEP(waitShows("statusTile", "Keg sauber"));
        STEP(waitShows("startStopButton", "Automatikbetrieb starten"));
        QCOMPARE(count("auto_value_from_cpp", "AutoEnum.Toggle"), 1);

        // The run was recorded on the chart as it went.
        STEP(openTab("Chart"));
        STEP(waitFor("chart",
                     [](const Item& i) { return i.props.value("title").toString().startsWith("Automatikbetrieb "); },
                     nullptr, {"title"}));
        STEP(waitFor("chartView", [](const Item& i) { return i.props.value("lastX").toDouble() > 60; }, nullptr,
                     {"lastX"}));
        STEP(shot("chart-automatikbetrieb", "dunkel"));
        STEP(openTab("Automatik"));
    }

    void anotherRunStartedAndAborted()
    {
        panel.mark();
        STEP(hold("startStopButton"));
        STEP(waitShows("statusLine", "Automatikbetrieb läuft"));
        STEP(waitShows("startStopButton", "Automatikbetrieb abbrechen"));
        STEP(hold("startStopButton"));
        STEP(waitShows("statusLine", "Automatikbetrieb abgebrochen"));
        STEP(waitShows("statusTile", "Abgebrochen bei"));
        STEP(waitShows("startStopButton", "Automatikbetrieb starten"));
        QCOMPARE(count("auto_value_from_cpp", "AutoEnum.Toggle"), 2);
    }

    void outputsSwitchedInManualOperation()
    {
        STEP(openSection("Handbetrieb"));
        const QString water = QStringLiteral("doutButton_Wasser kalt");
        STEP(waitProp(water, "active", false));
        panel.mark();
        STEP(click(water));
        STEP(received("actuator_toggle_from_cpp", "ActuatorEnum.MvKalt"));
        STEP(waitProp(water, "active", true));
        STEP(click(water));
        STEP(waitProp(water, "active", false));
        QCOMPARE(count("actuator_toggle_from_cpp", "ActuatorEnum.MvKalt"), 2);

        // The heater only with manual heating on; switching that off turns it off.
        const QString heater = QStringLiteral("doutButton_Heizung");
        STEP(waitFor(heater, [](const Item& i) { return !i.enabled; }));
        panel.mark();
        STEP(click("manualHeatingSwitch"));
        STEP(received("actuator_toggle_from_cpp", "ActuatorEnum.ToggleManualHeating"));
        STEP(waitProp("manualHeatingSwitch", "checked", true));
        STEP(click(heater));
        STEP(received("actuator_toggle_from_cpp", "ActuatorEnum.Heat1"));
        STEP(waitProp(heater, "active", true));
        STEP(shot("handbetrieb-heizung", "dunkel"));
        STEP(click("manualHeatingSwitch"));
        STEP(waitProp("manualHeatingSwitch", "checked", false));
        STEP(waitProp(heater, "active", false));
        STEP(waitFor(heater, [](const Item& i) { return !i.enabled; }));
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
        const QList<Change> changes {
            {"Reinigungsprozess", "intenseFactor", "spinBox.up.indicator"},
            {"Leitwertprüfung", "lwSaureMin", "spinBox.up.indicator"},
            {"Sonstige Einstellungen", "testLeakageP", "switch_"},
        };
        for (const Change& change : changes) {
            STEP(openSection(change.section));
            const bool isSwitch = change.part == "switch_";
            const QString control = isSwitch ? "switch_" : "spinBox";
            // A switch shows its state, a spin box its number (with a decimal comma).
            const auto shownValue = [isSwitch](const Item& i) {
                return isSwitch ? i.props.value("checked")
                                : QJsonValue(QString(i.texts.value(0)).replace(',', '.').toDouble());
            };
            Item before;
            STEP(waitFor(
                change.key, [](const Item&) { return true; }, &before, {"checked"}, control));
            const QJsonValue old = shownValue(before);
            panel.mark();
            STEP(click(change.key, change.part));
            STEP(received("settings_from_cpp", "SettingsEnum." + snakeCase(change.key),
                          [&](const QJsonValue& payload) { return payload != old; }));
            // The page shows what the controller stored.
            QJsonValue sent;
            for (const Call& call : panel.calls()) {
                if (call.function == "settings_from_cpp")
                    sent = call.payload;
            }
            QVERIFY2(
                waitFor(
                    change.key, [&](const Item& i) { return shownValue(i) == sent; }, nullptr, {"checked"}, control),
                qPrintable(why + " (sent " + QJsonDocument(QJsonArray {sent}).toJson(QJsonDocument::Compact) + ")"));
        }
    }

    void aManualChartRecordedSavedFoundLoadedAndDragged()
    {
        STEP(openTab("Chart"));
        STEP(waitShows("recordButton", "Handbetrieb aufzeichnen"));
        panel.mark();
        STEP(click("recordButton"));
        STEP(received("chart_action_from_cpp", "ChartEnum.Hand"));
        STEP(waitShows("recordButton", "Aufzeichnung beenden"));
        // The operator raises the pressure in the simulator window (it goes to
        // the sensor, not to the controller): the panel shows it, the curve follows.
        Item slider;
        STEP(waitFor(
            "pressureSlider", [](const Item&) { return true; }, &slider));
        QVERIFY(panel.click(slider.centre - QPoint(slider.size.width() / 10, 0)));
        STEP(waitShows("pressureTile", "2."));
        // The curves grow past the shown 60 s (the test's clock runs faster).
        STEP(waitFor(
            "chartView", [](const Item& i) { return i.props.value("lastX").toDouble() > 75; }, nullptr, {"lastX"}, {},
            20000));
        STEP(shot("chart-aufzeichnung", "dunkel"));
        QVERIFY(panel.click(slider.centre - QPoint(slider.size.width() / 2 - 2, 0)));
        STEP(waitShows("pressureTile", "0.0"));
        STEP(click("recordButton"));
        STEP(waitShows("recordButton", "Handbetrieb aufzeichnen"));
        QCOMPARE(count("chart_action_from_cpp", "ChartEnum.Hand"), 2);

        // Saved under a name of the operator's own.
        const QString name = QStringLiteral("Handbetrieb Test 7");
        panel.mark();
        STEP(click("saveChartButton"));
        QVERIFY2(dialogShows("OK"), "the name dialog did not open");
        QVERIFY(panel.xdo({"key", "ctrl+a"}));
        QVERIFY(panel.type(name));
        QVERIFY(panel.xdo({"key", "Return"}));
        STEP(received("chart_action_from_cpp", "ChartEnum.Save",
                      [&](const QJsonValue& payload) { return payload == name; }));
        STEP(waitProp("chart", "title", name));
        STEP(pagesUncovered());

        // Found in the browser and loaded from its row.
        STEP(click("chartBrowserButton"));
        Item header;
        STEP(waitFor(
            "chartHeader", [&](const Item& i) { return i.text.startsWith(name + " - "); }, &header));
        STEP(shot("chart-browser-gespeichert", "dunkel"));
        std::optional<Item> load;
        for (const Item& button : panel.find("loadButton")) {
            const int below = button.centre.y() - header.centre.y();
            if (button.shown && below > 0 && (!load || below < load->centre.y() - header.centre.y()))
                load = button;
        }
        QVERIFY2(load, "no load button in the row of the saved chart");
        panel.mark();
        QVERIFY(panel.click(load->centre));
        STEP(received("chart_action_from_cpp", "ChartEnum.Load",
                      [&](const QJsonValue& payload) { return payload == name; }));
        STEP(waitProp("chart", "title", name));

        // Dragged to the right: earlier times, the window as wide as before.
        const QStringList window {"axes.axisTime.min", "axes.axisTime.max"};
        Item before;
        STEP(waitFor(
            "chartView", [](const Item& i) { return i.props.value("axes.axisTime.min").toDouble() > 0; }, &before,
            window));
        Item chart;
        STEP(waitFor(
            "chart", [](const Item&) { return true; }, &chart));
        QVERIFY(panel.press(chart.centre));
        for (const int dx : {10, 60, 120})
            QVERIFY(
                panel.xdo({"mousemove", QString::number(chart.centre.x() + dx), QString::number(chart.centre.y())}));
        QVERIFY(panel.release());
        const double minBefore = before.props.value("axes.axisTime.min").toDouble();
        const double maxBefore = before.props.value("axes.axisTime.max").toDouble();
        STEP(waitFor(
            "chartView",
            [&](const Item& i) {
                const double min = i.props.value("axes.axisTime.min").toDouble();
                const double max = i.props.value("axes.axisTime.max").toDouble();
                return max < maxBefore && qFuzzyCompare(max - min, maxBefore - minBefore);
            },
            nullptr, window));
        STEP(shot("chart-geladen", "dunkel"));
    }

    void updatesSearchedAndAChangelogOpened()
    {
        STEP(openSection("Updates"));
        STEP(clickText("Übersicht"));
        panel.mark();
        STEP(click("searchButton"));
        STEP(received("shell_action_from_cpp", "ShellActionEnum.Update"));
        STEP(waitShows("updatesLabel", "3"));
        STEP(changelogOpened("dunkel"));
    }

    void aWlanScannedJoinedAndLeft()
    {
        STEP(openSection("Netzwerk"));
        const QString ssid = QStringLiteral("Gaststube");
        const QString passphrase = QStringLiteral("Zapfhahn-2026");
        STEP(wlanLoginTyped(ssid, passphrase, "dunkel"));

        panel.mark();
        STEP(click("loginConnectButton"));
        const QString digest
            = "sha256:" + QCryptographicHash::hash(passphrase.toUtf8(), QCryptographicHash::Sha256).toHex();
        STEP(received("wifi_action_from_cpp", "WifiActionEnum.Connect", [&](const QJsonValue& payload) {
            return payload == QJsonArray {ssid, digest};
        }));
        // Connected at the page's next address request.
        STEP(waitFor("currentNetwork",
                     [&](const Item& i) { return i.texts.contains(ssid) && i.texts.contains("41%"); }));
        STEP(received("wifi_action_from_cpp", "WifiActionEnum.IPData"));
        STEP(waitShows("interfaceColumn", "wlan0"));
        STEP(shot("netzwerk-verbunden", "dunkel"));

        panel.mark();
        STEP(click("currentNetwork", "btn"));
        STEP(received("wifi_action_from_cpp", "WifiActionEnum.Disconnect"));
        STEP(waitFor("currentNetwork", [&](const Item& i) { return !i.texts.contains(ssid); }));
        STEP(waitProp("currentNetwork", "enabled", false, "btn"));

        // Neither the program nor the demo wrote the passphrase anywhere.
        QFile log(QDir::current().filePath("panel.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().contains(passphrase.toUtf8()));
    }

    void theControllersDialogsInTheDarkTheme() { STEP(controllersDialogs("dunkel")); }

    void theThemeSwitchedToLight()
    {
        STEP(click("themeButton"));
        STEP(openSection("Erscheinungsbild"));
        STEP(waitShows("themeToggleButton", "Theme ändern zu: dunkel"));
        // The theme is the panel's own, kept for the next start.
        QSettings stored(qEnvironmentVariable("XDG_CONFIG_HOME") + "/TavrikGmbH/Lavorix.ini", QSettings::IniFormat);
        QVERIFY2(PanelDriver::until(
                     [&] {
                         stored.sync();
                         return stored.value("window/dark").toString() == "false";
                     },
                     shownMs),
                 qPrintable(stored.value("window/dark").toString()));
        STEP(tour("hell"));
    }

    void theControllersDialogsInTheLightTheme() { STEP(controllersDialogs("hell")); }

    void aChangelogAndAWlanLoginInTheLightTheme()
    {
        STEP(openSection("Updates"));
        STEP(changelogOpened("hell"));

        // The operator leaves the login page without joining: nothing is sent.
        STEP(openSection("Netzwerk"));
        STEP(wlanLoginTyped("Lager", "Kuehlraum-9", "hell"));
        panel.mark();
        STEP(click("loginBackButton"));
        STEP(waitFor("scanButton", [](const Item&) { return true; }));
        QCOMPARE(count("wifi_action_from_cpp", "WifiActionEnum.Connect"), 0);
    }

    // The simulator window opens beside the panel, hiding nothing, and a
    // picture of the whole screen shows both windows' content.
    void theScreenShowsEveryWindow()
    {
        const auto [panelWindow, simulator] = windows();
        QVERIFY(!simulator.isEmpty());
        QVERIFY2(!simulator.intersects(panelWindow), "the simulator window covers part of the panel");

        const QString file = QDir(shots).filePath("bildschirm.png");
        STEP(atRest());
        QVERIFY(panel.rootShot(file));
        const QImage screen(file);
        for (const QRect& window : {panelWindow, simulator}) {
            int dark = 0;
            int samples = 0;
            for (int y = window.top() + 5; y < window.bottom(); y += 20) {
                for (int x = window.left() + 5; x < window.right(); x += 20, ++samples)
                    dark += qGray(screen.pixel(x, y)) < 16;
            }
            QVERIFY2(
                dark < samples / 2,
                qPrintable(
                    QStringLiteral("the window at %1,%2 shows black in the picture").arg(window.x()).arg(window.y())));
        }
    }
};

QTEST_MAIN(TestOperatorDay)
#include "tst_operator_day.moc"
