#include "panelscenario.h"

#include <QtTest>

// The README's example controller, docs/example-controller, as a reader would
// try it: the package alone on PYTHONPATH, the program as shipped, driven
// through the X server. It must start, answer each control it handles, run
// its automatic run on a thread of its own and let the program end at once.
class TestExampleController : public PanelScenario
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(startPanel(QSize(1340, 1200), false, "Beispiel-Steuerung bereit")); }

    void cleanupTestCase() { stopPanel(); }

    void anOutputTakesTheStateAskedFor()
    {
        STEP(openSection("Handbetrieb"));
        const QString water = QStringLiteral("doutButton_Wasser kalt");
        STEP(waitProp(water, "active", false));
        STEP(click(water));
        STEP(waitProp(water, "active", true));
        STEP(click(water));
        STEP(waitProp(water, "active", false));
        // Manual heating lets the heater be switched.
        const QString heater = QStringLiteral("doutButton_Heizung");
        STEP(waitFor(heater, [](const Item& i) { return !i.enabled; }));
        STEP(click("manualHeatingSwitch"));
        STEP(waitProp("manualHeatingSwitch", "checked", true));
        STEP(click(heater));
        STEP(waitProp(heater, "active", true));
    }

    void aSettingIsStored()
    {
        STEP(openSection("Reinigungsprozess"));
        const auto shown = [](const Item& i) { return QString(i.texts.value(0)).replace(',', '.').toDouble(); };
        Item before;
        STEP(waitFor(
            "intenseFactor", [](const Item&) { return true; }, &before, {}, "spinBox"));
        STEP(click("intenseFactor", "spinBox.up.indicator"));
        STEP(waitFor("intenseFactor", [&](const Item& i) { return shown(i) > shown(before); }, nullptr, {},
                     "spinBox"));
    }

    void theAutomaticRunCountsToItsEndAndReports()
    {
        STEP(openTab("Automatik"));
        STEP(hold("startStopButton"));
        STEP(waitShows("statusLine", "Automatikbetrieb läuft"));
        STEP(waitShows("startStopButton", "Automatikbetrieb abbrechen"));
        STEP(waitShows("progressText", "100 %", 60000));
        // The closing message, its body drawn as rich text.
        const QString body = QStringLiteral("Keg sauber.<br><b>Bitte abnehmen.</b>");
        std::optional<Item> message;
        PanelDriver::until(
            [&] {
                for (const Item& i : panel.withText(body))
                    if (i.shown && i.inPopup)
                        message = i;
                return message.has_value();
            },
            shownMs);
        QVERIFY2(message, "the closing message did not show");
        QVERIFY2(message->markup.contains(body), qPrintable(message->markup.join(" | ")));
        STEP(waitShows("statusLine", "Automatikbetrieb beendet"));
        STEP(waitShows("startStopButton", "Automatikbetrieb starten"));
        STEP(clickText("OK", true));
        STEP(pagesUncovered());
    }

    // The run's thread is a daemon: a stop during a run does not wait for it
    // (a thread that is none would hold the stop for its whole bound).
    void theProgramEndsDuringARun()
    {
        STEP(hold("startStopButton"));
        STEP(waitShows("statusLine", "Automatikbetrieb läuft"));
        const std::optional<int> code = panel.terminate(30000);
        QVERIFY2(code == 0, qPrintable(panel.logTail()));
        const QString log = panel.log();
        QVERIFY2(!log.contains("nicht beendet"), qPrintable(panel.logTail()));
        // Every entry function the panel called was there and raised nothing
        // (the venv's interpreter, which no test machine has, aside).
        QString entryLog = log;
        entryLog.remove(QRegularExpression(QStringLiteral(R"([^\n]*\(sys\.executable\) nicht gefunden[^\n]*)")));
        QVERIFY2(!entryLog.contains("nicht gefunden") && !entryLog.contains("Traceback"), qPrintable(panel.logTail()));
    }
};

QTEST_MAIN(TestExampleController)
#include "tst_example_controller.moc"
