/*
 * Drives the demo panel through its browser of stored charts. It opens the browser from the second
 * tab, checks the three rows and their headers, renames one chart through a dialog, loads another
 * and drags its time axis. rows() asks the list view for each delegate by index and keys the
 * delegates by their name property, so header() and the later steps find rows by chart name.
 * drawn() and buffered() read a series' points from the chart view through the chartpage helpers.
 * The steps depend on each other: the rename changes the row keys, and the drag needs the loaded
 * run on screen.
 */
#include "main/demopanelfixture.h"
#include "support/chartpage.h"
#include "tavrik/chart/chart.h"

#include <QLineSeries>
#include <QValueAxis>

using namespace bridgetest;
using namespace mainwindowtest;

// The stored charts of the demo controller of `make run`, touched as the
// operator does: listed in the browser, renamed, loaded and dragged.
class TestChartBrowserWithDemo : public DemoPanelTest
{
    Q_OBJECT

    // The browser's rows on screen, by the name of their chart.
    QMap<QString, QQuickItem*> rows() const
    {
        QMap<QString, QQuickItem*> shown;
        QQuickItem* list = item(QStringLiteral("chartList"));
        for (int i = 0; i < list->property("count").toInt(); ++i) {
            QQuickItem* row = nullptr;
            // itemAtIndex is a QML method, so it is reached through the meta-object; it gives null
            // for a delegate the list has not created, and such rows are left out of the map.
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            if (row)
                shown.insert(row->property("name").toString(), row);
        }
        return shown;
    }

    QString header(const QString& name) const
    {
        QQuickItem* row = rows().value(name);
        // An unknown name gives an empty string, so the comparison fails on the text instead of
        // dereferencing null.
        return row ? findItem(row, QStringLiteral("chartHeader"))->property("text").toString() : QString();
    }

    QList<QPointF> drawn(QLineSeries* series) const { return chartpage::drawn(item(QStringLiteral("chartView")), series); }
    QList<QPointF> buffered(QLineSeries* series) const
    {
        return chartpage::buffered(item(QStringLiteral("chartView")), series);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(openPanel(ScreenSize | Active));
    }

    void cleanupTestCase()
    {
        closePanel();
    }

    void storedChartsListedRenamedLoadedAndDragged()
    {
        touch(tab(1));
        // Up to 30 s for the browser button to become enabled before it is touched.
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("chartBrowserButton"))->isEnabled(), 30000);
        touch(item(QStringLiteral("chartBrowserButton")));
        QTRY_COMPARE(Gui::instance()->page(), Gui::PageChartsList);

        // QTRY because the rows appear only as the list fills.
        QTRY_COMPARE(rows().size(), 3);
        QCOMPARE(header(QStringLiteral("Reinigung Fass 0815")),
                 QStringLiteral("Reinigung Fass 0815 - Reinigung erfolgreich abgeschlossen"));
        QCOMPARE(header(QStringLiteral("Abbruch Dichtheitsprüfung")),
                 QStringLiteral("Abbruch Dichtheitsprüfung - Dichtheitsprüfung fehlgeschlagen"));

        // Renamed through the dialog: its own name is taken, a new one is not.
        touch(findItem(rows().value(QStringLiteral("Abbruch Dichtheitsprüfung")), QStringLiteral("renameButton")));
        QQuickItem* ok = nullptr;
        QTRY_VERIFY((ok = findButton(window->contentItem(), QStringLiteral("OK"))) != nullptr);
        // OK starts disabled because the prefilled name is the chart's own, which is already
        // taken.
        QVERIFY(!ok->isEnabled());
        // Ctrl+A selects the prefilled name, so the typed characters replace it.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : QStringLiteral("Abbruch Test"))
            QTest::keyClick(window, c.toLatin1());
        QTRY_VERIFY(ok->isEnabled());
        QTest::keyClick(window, Qt::Key_Return);
        // The dialog counts as closed once its OK button can no longer be found.
        QTRY_VERIFY(!findButton(window->contentItem(), QStringLiteral("OK")));
        QTRY_COMPARE(header(QStringLiteral("Abbruch Test")),
                     QStringLiteral("Abbruch Test - Dichtheitsprüfung fehlgeschlagen"));
        // The old key must be gone, so the rename did not copy the chart.
        QVERIFY(!rows().contains(QStringLiteral("Abbruch Dichtheitsprüfung")));
        QVERIFY(Chart::instance()->assignedNames().contains(QStringLiteral("Abbruch Test")));

        // Loaded: the controller shows the chart view with the stored run.
        touch(findItem(rows().value(QStringLiteral("Reinigung Fass 0815")), QStringLiteral("loadButton")));
        QTRY_COMPARE(Gui::instance()->page(), Gui::PageChart);
        QCOMPARE(Chart::instance()->currentName(), QStringLiteral("Reinigung Fass 0815"));
        auto* pressure = part<QLineSeries>("series", "lineP");
        auto* time = part<QValueAxis>("axes", "axisTime");
        QVERIFY(pressure && time);
        QTRY_COMPARE(drawn(pressure), Chart::instance()->p()->data());
        // The view follows the run to its end, so the time axis stops at the last buffered point.
        const double lastX = buffered(pressure).last().x();
        QTRY_COMPARE(time->max(), lastX);

        // Dragged to the right: earlier times, the same width.
        QQuickItem* chart = item(QStringLiteral("chart"));
        const double width = time->max() - time->min();
        // For example, 60 s over a 600 px plot gives 0.1 s per pixel, so the 120 px drag moves the
        // axis maximum back by 12 s.
        const double secsPerPixel = width / chart->property("plotArea").toRectF().width();
        const QPoint start = chart->mapToScene({chart->width() / 2, chart->height() / 2}).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // Moves in steps so the drag is seen as motion before the release at +120 px.
        for (int dx : {10, 60, 120})
            QTest::mouseMove(window, start + QPoint(dx, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(120, 0));
        QCOMPARE(time->max(), lastX - 120 * secsPerPixel);
        QCOMPARE(time->max() - time->min(), width);
        // After the drag, Chart's prevXMax must equal the axis maximum.
        QCOMPARE(Chart::instance()->prevXMax(), time->max());
    }
};

QTEST_MAIN(TestChartBrowserWithDemo)

#include "tst_chart_browser_demo.moc"
