/*
 * Table-driven tests for the timewindow rules that move and resize a chart's time axis by drag,
 * two-finger pinch, touchpad scroll and show-all, plus the German show-all button text. Each
 * windows_data row wraps one call in a Rule closure and pairs it with the Outcome it must give.
 * windows() runs the closure, then compares whether a window came back, both of its bounds, and
 * the width kept afterwards. The helpers fix the plot width at 600 px and default the kept width
 * to 60 s, so most rows give only the axis, the gesture and the last data x.
 */
#include "tavrik/chart/timewindowrules.h"

#include <QtTest>

#include <functional>
#include <optional>

using timewindow::Finger;
using timewindow::Range;

namespace {

// What a rule answers: the window to set (none: nothing changes) and the
// width kept from then on.
struct Outcome
{
    std::optional<Range> window;
    // Defaults to 60 to match the 60 s windows most rows start from.
    double shownSecs = 60;
};

using Rule = std::function<Outcome()>;

Outcome keeps(double shownSecs = 60)
{
    return {std::nullopt, shownSecs};
}

Outcome sets(double min, double max, double shownSecs = 60)
{
    return {Range{min, max}, shownSecs};
}

QString text(const std::optional<Range>& window)
{
    // Used only for the failure message when a returned window is not increasing.
    return window ? QStringLiteral("[%1, %2]").arg(window->min).arg(window->max) : QStringLiteral("unchanged");
}

// The plot area is 600 px wide: a 60 s window is 0.1 s per pixel.
constexpr double plotWidth = 600;

// The lambda copies every argument, so each row owns its inputs until windows() calls it.
Rule drag(Range axis, double offsetX, double pixelsMoved, double lastX, double shownSecs = 60)
{
    return [=] {
        return Outcome{timewindow::dragged(axis, plotWidth, offsetX, pixelsMoved, shownSecs, lastX), shownSecs};
    };
}

Rule pinch(Range axis, Finger first, Finger second, double lastX)
{
    return [=] {
        const std::optional<Range> window = timewindow::pinched(axis, plotWidth, first, second, lastX);
        // A refused pinch reports the 60 s default width; an accepted one keeps the new window's
        // width.
        return Outcome{window, window ? window->width() : 60};
    };
}

Rule touchpad(Range axis, QPointF pixelDelta, double lastX, double shownSecs = 60)
{
    return [=] {
        // Unlike drag and pinch, the touchpad rule returns the width to keep itself, since a
        // sideways move that gets cut still keeps the old width.
        const timewindow::Step step = timewindow::touchpadStepped(axis, pixelDelta, shownSecs, lastX);
        return Outcome{step.window, step.shownSecs};
    };
}

} // namespace

Q_DECLARE_METATYPE(Rule)
Q_DECLARE_METATYPE(Outcome)

class TstTimeWindowRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windows_data();
    void windows();
    void showAllTexts_data();
    void showAllTexts();
};

void TstTimeWindowRules::windows_data()
{
    // Custom column types rely on the Q_DECLARE_METATYPE lines above.
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<Outcome>("expected");

    // Show-all: at least 10 s wide.
    QTest::newRow("show all, last x 4") << Rule([] { return Outcome{timewindow::allShown(4), 60}; }) << sets(0, 10);
    // With only 4 s of data the window is still 10 s wide; with 300 s of data it shows all of it.
    QTest::newRow("show all, last x 300") << Rule([] { return Outcome{timewindow::allShown(300), 60}; })
                                          << sets(0, 300);

    // Drag of the window [100, 160] taken up at 100; right shows earlier times.
    const Range window{100, 160};
    // At 0.1 s per pixel, 100 px to the right moves the window 10 s earlier, so [100, 160] becomes
    // [90, 150].
    QTest::newRow("drag right") << drag(window, 100, 100, 300) << sets(90, 150);
    QTest::newRow("drag left") << drag(window, 100, -100, 300) << sets(110, 170);
    // 1000 px is exactly 100 s earlier and lands on 0; -1400 px is 140 s later and ends exactly at
    // the last x of 300.
    QTest::newRow("drag to the start") << drag(window, 100, 1000, 300) << sets(0, 60);
    QTest::newRow("drag to the end") << drag(window, 100, -1400, 300) << sets(240, 300);
    // One pixel further crosses a limit by 0.1 s, and the drag is refused rather than clamped.
    QTest::newRow("drag before the start") << drag(window, 100, 1001, 300) << keeps();
    QTest::newRow("drag past the end") << drag(window, 100, -1401, 300) << keeps();
    // Data ending at 50 s is shorter than a 60 s window, so no position fits.
    QTest::newRow("drag, chart shorter than the window") << drag({0, 60}, 0, -10, 50) << keeps();
    QTest::newRow("drag without points") << drag({0, 60}, 0, 10, 0) << keeps();
    // A plot width of 0 gives no seconds per pixel, so the drag is refused.
    QTest::newRow("drag without a plot area") << Rule([] {
        return Outcome{timewindow::dragged({100, 160}, 0, 100, 100, 60, 300), 60};
    }) << keeps();

    // Pinch on [100, 160]: 0.2 s per pixel of each finger's step.
    QTest::newRow("pinch apart") << pinch(window, {90, 100}, {310, 300}, 300) << sets(102, 158, 56);
    // Swapping which finger comes first gives the same window.
    QTest::newRow("pinch apart, fingers crossed over") << pinch(window, {310, 300}, {90, 100}, 300)
                                                        << sets(102, 158, 56);
    QTest::newRow("pinch together") << pinch(window, {110, 100}, {290, 300}, 300) << sets(98, 162, 64);
    // The first finger's 50 px would start the window at -10; it is shifted to 0 and keeps its 70
    // s width.
    QTest::newRow("pinch pushed off the start") << pinch({0, 60}, {150, 100}, {300, 300}, 300)
                                                << sets(0, 70, 70);
    // The second finger's 50 px would end the window at 310; the end is cut to the last x of 300,
    // which narrows it to 50 s.
    QTest::newRow("pinch cut at the end") << pinch({250, 300}, {100, 100}, {250, 300}, 300)
                                          << sets(250, 300, 50);
    // With data only 0.1 s long the window is cut to [0, 0.1], the narrowest accepted; with 0.0999
    // s of data it is refused.
    QTest::newRow("pinch to exactly 0.1 s") << pinch({0, 60}, {100, 100}, {310, 300}, 0.1) << sets(0, 0.1, 0.1);
    QTest::newRow("pinch below 0.1 s") << pinch({0, 60}, {100, 100}, {310, 300}, 0.0999) << keeps();
    // Finger steps this large would put min above max, so nothing changes.
    QTest::newRow("pinch inside out") << pinch(window, {-1000, 100}, {1300, 300}, 300) << keeps();
    QTest::newRow("pinch without points") << pinch({0, 60}, {90, 100}, {310, 300}, 0) << keeps();

    // Touchpad: 10 px up zoom in by 1 s on each side, 5 px sideways move by 1 s.
    QTest::newRow("touchpad zoom in") << touchpad(window, {0, 10}, 300) << sets(101, 159, 58);
    QTest::newRow("touchpad zoom out") << touchpad(window, {0, -10}, 300) << sets(99, 161, 62);
    // Zooming out 2 s a side gives [-2, 62], which is shifted to [0, 64] and keeps the wider
    // width.
    QTest::newRow("touchpad zoom out off the start") << touchpad({0, 60}, {0, -20}, 300) << sets(0, 64, 64);
    // Here [248, 302] is cut at 300 instead, so the kept width is 52, not 64.
    QTest::newRow("touchpad zoom out past the end") << touchpad({250, 300}, {0, -20}, 300) << sets(248, 300, 52);
    // Zooming in 1 s a side would invert a 0.15 s window, so the whole step is refused, sideways
    // part included.
    QTest::newRow("touchpad zoom below 0.1 s, move ignored") << touchpad({100, 100.15}, {5, 10}, 300) << keeps();
    QTest::newRow("touchpad zoom without points") << touchpad({0, 60}, {0, -10}, 0) << keeps();
    QTest::newRow("touchpad move earlier") << touchpad(window, {5, 0}, 300) << sets(99, 159);
    QTest::newRow("touchpad move later") << touchpad(window, {-5, 0}, 300) << sets(101, 161);
    // A move past a limit cuts the window instead of shifting it, and the kept width stays 60.
    QTest::newRow("touchpad move off the start narrows") << touchpad({0, 60}, {50, 0}, 300) << sets(0, 50);
    QTest::newRow("touchpad move past the end narrows") << touchpad({240, 300}, {-50, 0}, 300) << sets(250, 300);
    // A move that lands wholly past the data, here [300, 360], is refused outright rather than
    // cut.
    QTest::newRow("touchpad move far past the end") << touchpad(window, {-1000, 0}, 300) << keeps();
    QTest::newRow("touchpad move very far past the end") << touchpad(window, {-5000, 0}, 300) << keeps();
    // When the move is refused, the zoom in the same step still applies.
    QTest::newRow("touchpad zoom, move far past the end") << touchpad(window, {-5000, 10}, 300)
                                                           << sets(101, 159, 58);
    QTest::newRow("touchpad move without points") << touchpad({0, 60}, {5, 0}, 0) << keeps();
    QTest::newRow("touchpad zoom, then move by the new width") << touchpad(window, {5, 10}, 300)
                                                                << sets(100, 158, 58);
    // A zero pixel delta, as from wheel angle steps alone, changes nothing.
    QTest::newRow("touchpad angle steps only") << touchpad(window, {0, 0}, 300) << keeps();
}

void TstTimeWindowRules::windows()
{
    QFETCH(Rule, rule);
    QFETCH(Outcome, expected);
    const Outcome outcome = rule();
    // Presence must agree before the bounds are read.
    QCOMPARE(bool(outcome.window), bool(expected.window));
    if (outcome.window) {
        // Any accepted window must be non-empty, whatever the row expects.
        QVERIFY2(outcome.window->min < outcome.window->max, qPrintable(text(outcome.window)));
        // QCOMPARE on doubles is fuzzy, so bounds such as 0.1 compare without exact binary
        // equality.
        QCOMPARE(outcome.window->min, expected.window->min);
        QCOMPARE(outcome.window->max, expected.window->max);
    }
    QCOMPARE(outcome.shownSecs, expected.shownSecs);
}

void TstTimeWindowRules::showAllTexts_data()
{
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<double>("lastX");
    QTest::addColumn<QString>("expected");

    // The bounds 12.34 and 72.34 are shown with one decimal; a last x of 0 prints as --.
    QTest::newRow("window") << false << 100.0 << "Zeige alles (aktuell 12.3 bis 72.3 von 100.0 Sekunden)";
    QTest::newRow("window, no points") << false << 0.0 << "Zeige alles (aktuell 12.3 bis 72.3 von -- Sekunden)";
    // 99.96 rounds up to 100.0 in the length.
    QTest::newRow("window, rounded length") << false << 99.96 << "Zeige alles (aktuell 12.3 bis 72.3 von 100.0 Sekunden)";
    QTest::newRow("all") << true << 100.0 << "Zeige weniger (aktuell 100.0 Sekunden)";
    QTest::newRow("all, no points") << true << 0.0 << "Zeige weniger (aktuell -- Sekunden)";
}

void TstTimeWindowRules::showAllTexts()
{
    QFETCH(bool, showAll);
    QFETCH(double, lastX);
    QFETCH(QString, expected);
    QCOMPARE(timewindow::showAllText(showAll, 12.34, 72.34, lastX), expected);
}

QTEST_APPLESS_MAIN(TstTimeWindowRules)

#include "tst_timewindowrules.moc"
