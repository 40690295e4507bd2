#include "main/demopanelfixture.h"
#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartcurverecords.h"

#include <QLineSeries>

using namespace bridgetest;
using namespace mainwindowtest;

// A controller that acts the moment the window reports Ready
// (tests/main/fixtures/at_ready): most pages are created after the first
// frame, so its recording and its page selection reach a window that does
// not have those pages yet. Both take effect once the pages exist.
class TestMainAtReady : public DemoPanelTest
{
    Q_OBJECT

    // Generous: a loaded machine creates the pages slowly.
    static constexpr int settleMs = 20000;

    // What the chart page draws of a curve, every point.
    QList<QPointF> drawn(const char* series) const
    {
        auto* records = item(QStringLiteral("chartView"))->property("records").value<ChartCurveRecords*>();
        return records ? records->curvePoints(part<QLineSeries>("series", series)) : QList<QPointF>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareProcess();
        bridge = startBridge();
        window = loadMainWindow(engine);
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(Gui::instance()->status(), QStringLiteral("Ready beantwortet"), 30000);
        QVERIFY(waitForPages(window));
    }

    void cleanupTestCase() { closePanel(); }

    // The updates page, selected before it existed, is shown and reported on its console tab.
    void pageSelectedAtReadyIsShownOnceItExists()
    {
        QTRY_COMPARE_WITH_TIMEOUT(Gui::instance()->page(), Gui::PageUpdatesConsole, settleMs);
        QQuickItem* tabBar = item(QStringLiteral("tabBar"));
        QTRY_COMPARE_WITH_TIMEOUT(tabBar->property("currentIndex").toInt(), 2, settleMs);
        QQuickItem* updatesTabs = item(QStringLiteral("updatesTabBar"));
        QVERIFY(updatesTabs);
        QTRY_VERIFY_WITH_TIMEOUT(updatesTabs->isVisible(), settleMs);
        QTRY_COMPARE_WITH_TIMEOUT(updatesTabs->property("currentIndex").toInt(), 3, settleMs);
    }

    // Every point of the recording started at Ready is drawn once the chart
    // page registers its curves, none twice.
    void recordingStartedAtReadyIsDrawnOnce()
    {
        // The points came before the page had its curves: none is reported as lost.
        QCOMPARE(logged(QtCriticalMsg), QStringList());
        touch(tab(1));
        QTRY_COMPARE_WITH_TIMEOUT(Gui::instance()->page(), Gui::PageChart, settleMs);
        QCOMPARE(Chart::instance()->p()->data().size(), 200);
        QTRY_COMPARE_WITH_TIMEOUT(drawn("lineP"), Chart::instance()->p()->data(), settleMs);
        QTRY_COMPARE_WITH_TIMEOUT(drawn("lineLw"), Chart::instance()->lw()->data(), settleMs);
    }
};

QTEST_MAIN(TestMainAtReady)
#include "tst_main_at_ready.moc"
