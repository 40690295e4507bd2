#pragma once

#include "paneldriver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>

// The steps of a scenario at the whole panel: waiting for what the panel
// shows, touching controls through the X server once they stand still,
// pages and dialogs, and what the controller received. A scenario derives
// from it, starts `panel` in initTestCase and checks each step with STEP,
// whose failure message says what was expected and what was seen.
#define STEP(check) QVERIFY2(check, qPrintable(why))

class PanelScenario : public QObject
{
protected:
    using Item = PanelDriver::Item;
    using Call = PanelDriver::Call;

    static constexpr int shownMs = 8000; // a page or an answer of the controller shows within this
    static constexpr QSize panelSize {800, 1200};

    PanelDriver panel;
    QString why; // the last failed expectation, for the failure message
    QRect panelRect {QPoint(0, 0), panelSize}; // the main window on the screen

    // Starts the panel in a window of the panel's 800 x 1200 at the top left of
    // a screen with room for the simulator window beside it, in the dark
    // theme, and waits for the controller's first status line. A first start
    // stores nothing before: the window opens at 720 x 950 at (0, 70).
    bool startPanel(const QSize& screen = QSize(1340, 1200), bool firstStart = false,
                    const QString& firstStatus = "Demo-Steuerung")
    {
        if (!launchPanel(screen, firstStart))
            return false;
        if (!waitShows("statusLine", firstStatus, 30000)) {
            QTest::qFail(qPrintable(panel.running() ? why + "\n" + panel.logTail() : why), __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    // The same without waiting for any controller.
    bool launchPanel(const QSize& screen = QSize(1340, 1200), bool firstStart = false)
    {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QDir(config).removeRecursively();
        if (firstStart) {
            panelRect = QRect(0, 70, 720, 950);
        } else {
            QFile ini(config + "/TavrikGmbH/Lavorix.ini");
            if (!QDir().mkpath(config + "/TavrikGmbH") || !ini.open(QIODevice::WriteOnly)) {
                QTest::qFail("cannot store the window's geometry", __FILE__, __LINE__);
                return false;
            }
            ini.write("[window]\nx=0\ny=0\nwidth=800\nheight=1200\ndark=true\n");
            ini.close();
        }
        QString error;
        if (!panel.start(QDir::currentPath(), screen, &error)) {
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    // Ends the panel; fails when a sanitizer reported anything in its log.
    void stopPanel()
    {
        panel.stop();
        const QString report = panel.sanitizerReport();
        QVERIFY2(report.isEmpty(), qPrintable(report));
    }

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
            if (!panel.running())
                why += QStringLiteral("; the panel has ended, its log ends:\n") + panel.logTail();
        }
        return seen;
    }

    bool waitShows(const QString& name, const QString& text, int ms = shownMs)
    {
        const bool ok = waitFor(
            name, [&](const Item& item) { return item.shows(text); }, nullptr, {}, {}, ms);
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
            const bool below = visible->centre.y() > panelRect.center().y();
            panel.wheel(panelRect.center(), below, 1);
        }
        why = QStringLiteral("'%1' did not come into sight by scrolling").arg(name);
        return false;
    }

    // Touches the item once it stands still: a list that opens or a page that
    // scrolls moves its items for a while.
    bool touch(const std::function<QList<Item>()>& candidates, const QString& what)
    {
        const std::optional<QPoint> resting = PanelDriver::restingCentre(candidates, shownMs);
        if (!resting) {
            why = QStringLiteral("no shown, enabled and resting %1 to touch").arg(what);
            return false;
        }
        const QPoint at = *resting;
        qInfo("touch %s at %d,%d", qPrintable(what), at.x(), at.y());
        return panel.click(at);
    }

    bool click(const QString& name, const QString& part = {})
    {
        return pagesUncovered() && reveal(name, part)
            && touch([&] { return panel.find(name, part); }, "'" + name + "'");
    }

    bool clickText(const QString& text, bool inPopup = false)
    {
        if (!inPopup && !pagesUncovered())
            return false;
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
        if (!pagesUncovered()
            || !waitFor(
                name, [](const Item& i) { return i.enabled; }, &button)
            || !panel.press(button.centre))
            return false;
        const bool held = waitFor(name, [](const Item& i) { return i.props.value("progress").toDouble() >= 1; },
                                  nullptr, {"progress"});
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

    // Waits until a dialog's control with that text is shown.
    bool dialogShows(const QString& text)
    {
        return PanelDriver::until(
            [&] {
                const QList<Item> items = panel.withText(text);
                return std::any_of(items.cbegin(), items.cend(), [](const Item& i) { return i.shown && i.inPopup; });
            },
            shownMs);
    }

    // Waits until no dialog or list covers the pages, also not while closing:
    // a touch then would go astray. Toasts take no touches.
    bool pagesUncovered()
    {
        QStringList covering;
        const bool uncovered = PanelDriver::until(
            [&] {
                covering.clear();
                for (const QJsonValue& kind : panel.ask({{"overlay", true}}).value("overlay").toArray()) {
                    if (!kind.toString().startsWith("MyToast"))
                        covering << kind.toString();
                }
                return covering.isEmpty();
            },
            shownMs);
        if (!uncovered)
            why = "the pages stay covered by " + covering.join(", ");
        return uncovered;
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
            got << call.function + "(" + call.key + ", "
                    + QJsonDocument(QJsonArray {call.payload}).toJson(QJsonDocument::Compact) + ")";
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
};
