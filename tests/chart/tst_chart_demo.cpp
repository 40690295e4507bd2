/*
 * Records manual operation on the demo panel and checks that the chart draws it live. The record
 * button on the second tab starts a recording, the buffered pressure series grows, and the time
 * axis follows its last point. Stopping the recording enables saving. Once stopped, the drawn
 * pressure and conductivity series equal Chart's stored data. The browser button must be enabled
 * before recording starts and disabled while it runs.
 */
#include "main/demopanelfixture.h"
#include "support/chartpage.h"
#include "tavrik/chart/chart.h"

#include <QLineSeries>
#include <QValueAxis>

using namespace bridgetest;
using namespace mainwindowtest;

// The demo controller of `make run` records manual operation: touched on the
// "Chart" tab, the recording draws live, every point once.
class TestChartWithDemo : public DemoPanelTest
{
    Q_OBJECT

    QList<QPointF> drawn(QLineSeries* series) const { return chartpage::drawn(item(QStringLiteral("chartView")), series); }
    QList<QPointF> buffered(QLineSeries* series) const
    {
        return chartpage::buffered(item(QStringLiteral("chartView")), series);
    }


private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(openPanel(ScreenSize));
    }

    void cleanupTestCase()
    {
        closePanel();
    }

    void recordingDrawsLive()
    {
        touch(tab(1));
        QTRY_COMPARE(Gui::instance()->page(), Gui::PageChart);
        // The demo's stored charts.
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("chartBrowserButton"))->isEnabled(), 30000);

        QQuickItem* record = item(QStringLiteral("recordButton"));
        // The button's text names its next action, and it changes once the recording is active.
        QCOMPARE(record->property("text").toString(), QStringLiteral("Handbetrieb aufzeichnen"));
        touch(record);
        QTRY_VERIFY_WITH_TIMEOUT(Chart::instance()->active(), 10000);
        QTRY_COMPARE(record->property("text").toString(), QStringLiteral("Aufzeichnung beenden"));
        QVERIFY(!item(QStringLiteral("chartBrowserButton"))->isEnabled());

        auto* pressure = part<QLineSeries>("series", "lineP");
        auto* conductivity = part<QLineSeries>("series", "lineLw");
        auto* time = part<QValueAxis>("axes", "axisTime");
        QVERIFY(pressure && conductivity && time);
        // Drawn as the samples come, and the window follows them.
        QTRY_VERIFY_WITH_TIMEOUT(buffered(pressure).size() >= 2, 10000);
        // A second count, two samples later, shows the series growing during the recording rather
        // than being filled once.
        const int drawnEarly = buffered(pressure).size();
        QTRY_VERIFY_WITH_TIMEOUT(buffered(pressure).size() >= drawnEarly + 2, 10000);
        QTRY_COMPARE(time->max(), buffered(pressure).last().x());

        touch(record);
        QTRY_VERIFY_WITH_TIMEOUT(!Chart::instance()->active(), 10000);
        QTRY_VERIFY(item(QStringLiteral("saveChartButton"))->isEnabled());
        // Drawn equal to the stored data: every point is drawn once, with none missing or doubled.
        QTRY_COMPARE(drawn(pressure), Chart::instance()->p()->data());
        QTRY_COMPARE(drawn(conductivity), Chart::instance()->lw()->data());
    }
};

QTEST_MAIN(TestChartWithDemo)

#include "tst_chart_demo.moc"
