#include "support/pointbypoint.h"
#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartline.h"
#include "tavrik/chart/chartaxes.h"
#include "tavrik/chart/chartcurverecords.h"
#include "tavrik/chart/charttimewindow.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QLineSeries>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QValueAxis>
#include <QtTest>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Points = QList<QPointF>;

// One thing the controller does to a curve: replace its whole list or add a point.
struct Event
{
    int curve = 0;
    bool wholeList = false;
    Points points;
};

Event list(const Points& points, int curve = 0) { return {curve, true, points}; }
Event point(const QPointF& p, int curve = 0) { return {curve, false, {p}}; }

// The page's registration of a series with its line, and the records' curve of it.
void attach(ChartCurveRecords& records, ChartLine* line, QLineSeries* series, QValueAxis* axis,
            ChartCurveRecords::CurveKind kind)
{
    line->registerQmlLine(series, axis);
    records.attach(line, kind);
}

// The records with real curves, series and axes, and the time window.
struct Rig
{
    explicit Rig(const QList<ChartCurveRecords::CurveKind>& kinds)
    {
        for (ChartCurveRecords::CurveKind kind : kinds) {
            lines.push_back(std::make_unique<ChartLine>(nullptr));
            series.push_back(std::make_unique<QLineSeries>());
            axes.push_back(std::make_unique<QValueAxis>());
            attach(records, lines.back().get(), series.back().get(), axes.back().get(), kind);
        }
        timeWindow.setTimeAxis(&timeAxis);
        timeWindow.setRecords(&records);
        records.flush();
    }

    void apply(const Event& e)
    {
        if (e.wholeList)
            lines[e.curve]->setData(e.points);
        else
            for (const QPointF& p : e.points)
                lines[e.curve]->addPoint(p);
    }

    // The curve as drawn, and what its buffer holds of it for the window.
    Points drawn(int curve = 0) const { return records.curvePoints(series[curve].get()); }
    Points buffer(int curve = 0) const { return records.bufferPoints(series[curve].get()); }

    std::vector<std::unique_ptr<ChartLine>> lines;
    std::vector<std::unique_ptr<QLineSeries>> series;
    std::vector<std::unique_ptr<QValueAxis>> axes;
    QValueAxis timeAxis;
    ChartCurveRecords records;
    ChartTimeWindow timeWindow;
};

// The pressure curve of Chart with its own series and axes, as the chart's
// length is taken from it.
struct PressureRig
{
    explicit PressureRig(bool autoScroll = true)
    {
        timeWindow.setRecords(&records);
        timeWindow.setAutoScroll(autoScroll);
        timeWindow.setTimeAxis(&time);
        attach(records, pressure, &series, &axis, ChartCurveRecords::ValueCurve);
    }

    ChartLine* pressure = Chart::instance()->p();
    QLineSeries series;
    QValueAxis axis;
    QValueAxis time;
    ChartCurveRecords records;
    ChartTimeWindow timeWindow;
};

// The rules applied one event at a time, one series operation each.
struct Reference
{
    struct Curve
    {
        ChartCurveRecords::CurveKind kind;
        pointbypoint::PointList series;
        pointbypoint::Curve state;
        double maxX = 0;
    };

    explicit Reference(const QList<ChartCurveRecords::CurveKind>& kinds)
    {
        for (ChartCurveRecords::CurveKind kind : kinds)
            curves.push_back({kind, {}, {}, 0});
    }

    double openEndX() const
    {
        double x = pointbypoint::minOpenEndX;
        for (const Curve& c : curves)
            x = std::max(x, c.maxX);
        return x;
    }

    void apply(const Event& e)
    {
        using namespace pointbypoint;
        Curve& c = curves[e.curve];
        if (e.wholeList) {
            c.maxX = 0;
            for (const QPointF& p : e.points)
                c.maxX = std::max(c.maxX, p.x());
            switch (c.kind) {
            case ChartCurveRecords::ValueCurve:
                valueList(c.series, c.state, e.points);
                break;
            case ChartCurveRecords::StepCurve:
                stepList(c.series, c.state, e.points);
                break;
            case ChartCurveRecords::ActuatorCurve:
                actuatorList(c.series, c.state, e.points);
                break;
            }
        } else {
            for (const QPointF& p : e.points) {
                c.maxX = std::max(c.maxX, p.x());
                switch (c.kind) {
                case ChartCurveRecords::ValueCurve:
                    valuePoint(c.series, c.state, p);
                    break;
                case ChartCurveRecords::StepCurve:
                    stepPoint(c.series, c.state, p, openEndX());
                    break;
                case ChartCurveRecords::ActuatorCurve:
                    actuatorPoint(c.series, c.state, p, openEndX());
                    break;
                }
            }
        }
        for (Curve& other : curves)
            moveOpenEnd(other.series, other.state, openEndX());
    }

    std::vector<Curve> curves;
};

} // namespace

Q_DECLARE_METATYPE(QList<Event>)
Q_DECLARE_METATYPE(QList<ChartCurveRecords::CurveKind>)

class TestChartCurveRecords : public QObject
{
    Q_OBJECT

    static void restoreChart()
    {
        Chart& chart = *Chart::instance();
        chart.clear();
        chart.setShownSecs(60);
        chart.setPrevXMin(0);
        chart.setPrevXMax(60);
    }

    void addCases(ChartCurveRecords::CurveKind kind, const QList<std::tuple<const char*, QList<Event>, Points>>& cases)
    {
        for (const auto& [tag, events, expected] : cases)
            QTest::newRow(tag) << QList<ChartCurveRecords::CurveKind>{kind} << events << expected;
    }

private Q_SLOTS:
    void initTestCase() { Chart::instance(); }
    // Chart is shared by every test function: each starts from an empty
    // chart showing 0 to 60 s.
    void init() { restoreChart(); }
    void cleanup() { restoreChart(); }

    // Each case is drawn three ways: a frame after every event, one frame
    // after all of them, and by the one-by-one reference; all three must
    // show the expected points.
    void drawing_data()
    {
        QTest::addColumn<QList<ChartCurveRecords::CurveKind>>("kinds");
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<Points>("expected");

        addCases(ChartCurveRecords::ValueCurve,
                 {{"value: points", {point({1, 0.3}), point({2, 2.3})}, {{1, 0.3}, {2, 2.3}}},
                  {"value: a list", {list({{1, 1}, {2, 2}})}, {{1, 1}, {2, 2}}},
                  {"value: a list, then points", {list({{1, 1}}), point({2, 5}), point({3, 4})},
                   {{1, 1}, {2, 5}, {3, 4}}},
                  {"value: points, then a list replaces them", {point({1, 1}), list({{7, 7}})}, {{7, 7}}},
                  {"value: an empty list", {point({1, 1}), list({})}, {}}});

        addCases(ChartCurveRecords::StepCurve,
                 {{"step: points", {point({5, 1}), point({20, 2})},
                   {{5, 0}, {5, 1}, {20, 1}, {20, 2}, {10000, 2}}},
                  {"step: a list", {list({{5, 1}, {20, 2}})}, {{5, 0}, {5, 1}, {20, 1}, {20, 2}}},
                  // The last listed point is real: the next point keeps it.
                  {"step: a list, then a point", {list({{5, 1}, {20, 2}}), point({30, 3})},
                   {{5, 0}, {5, 1}, {20, 1}, {20, 2}, {30, 2}, {30, 3}, {10000, 3}}},
                  {"step: points, then a list", {point({5, 1}), list({{20, 2}})}, {{20, 0}, {20, 2}}},
                  {"step: a recording longer than 10000 s",
                   {point({9990, 1}), point({10010, 2}), point({10500, 3})},
                   {{9990, 0}, {9990, 1}, {10010, 1}, {10010, 2}, {10500, 2}, {10500, 3}, {10500, 3}}}});

        addCases(ChartCurveRecords::ActuatorCurve,
                 {{"actuator: on", {point({3, 4})}, {{3, 0}, {3, 4}, {10000, 4}}},
                  {"actuator: on, off", {point({3, 4}), point({9, 0})}, {{3, 0}, {3, 4}, {9, 4}, {9, 0}}},
                  {"actuator: a list", {list({{3, 4}, {9, 0}})}, {{3, 0}, {3, 4}, {9, 4}, {9, 0}}},
                  {"actuator: a list left on, then on again",
                   {list({{3, 4}}), point({9, 4})}, {{3, 0}, {3, 4}, {9, 4}, {10000, 4}}},
                  {"actuator: on twice stays on", {point({3, 4}), point({5, 4})},
                   {{3, 0}, {3, 4}, {5, 4}, {10000, 4}}},
                  {"actuator: another level while on", {point({3, 4}), point({5, 6})},
                   {{3, 0}, {3, 4}, {5, 4}, {5, 0}, {5, 6}, {10000, 6}}},
                  {"actuator: a list with another level", {list({{3, 4}, {5, 6}, {8, 0}})},
                   {{3, 0}, {3, 4}, {5, 4}, {5, 0}, {5, 6}, {8, 6}, {8, 0}}},
                  {"actuator: off while off, then on", {point({2, 0}), point({3, 4})},
                   {{2, 0}, {2, 0}, {3, 0}, {3, 4}, {10000, 4}}},
                  {"actuator: a list that ends on, then off", {list({{3, 4}}), point({9, 0})},
                   {{3, 0}, {3, 4}, {9, 4}, {9, 0}}}});

        // The open end of a running actuator follows a step past 10000 s.
        QTest::newRow("open ends follow the recording")
            << QList<ChartCurveRecords::CurveKind>{ChartCurveRecords::ActuatorCurve, ChartCurveRecords::StepCurve}
            << QList<Event>{point({100, 4}, 0), point({50, 1}, 1), point({12000, 2}, 1)}
            << Points{{100, 0}, {100, 4}, {12000, 4}};
    }

    void drawing()
    {
        QFETCH(QList<ChartCurveRecords::CurveKind>, kinds);
        QFETCH(QList<Event>, events);
        QFETCH(Points, expected);

        Rig everyFrame(kinds);
        Rig oneFrame(kinds);
        Reference reference(kinds);
        for (const Event& e : events) {
            everyFrame.apply(e);
            everyFrame.records.flush();
            oneFrame.apply(e);
            reference.apply(e);
        }
        oneFrame.records.flush();
        QCOMPARE(reference.curves[0].series.points, expected);
        QCOMPARE(everyFrame.drawn(), expected);
        // Points gathered across a whole list: the list replaces them, the
        // points after it stay points, and nothing is drawn twice.
        QCOMPARE(oneFrame.drawn(), expected);
        for (int i = 1; i < kinds.size(); ++i)
            QCOMPARE(everyFrame.drawn(i), reference.curves[i].series.points);
    }

    // Long random recordings with lists between them: every frame, the
    // painter shows what the one-by-one rules show.
    void randomRecordingsMatchTheRules()
    {
        const QList<ChartCurveRecords::CurveKind> kinds{ChartCurveRecords::ValueCurve, ChartCurveRecords::StepCurve,
                                                   ChartCurveRecords::ActuatorCurve, ChartCurveRecords::ActuatorCurve};
        QRandomGenerator random(4711);
        for (int round = 0; round < 20; ++round) {
            Rig rig(kinds);
            Reference reference(kinds);
            double x = 0;
            for (int e = 0; e < 200; ++e) {
                const int curve = random.bounded(int(kinds.size()));
                const auto y = [&] {
                    return kinds[curve] == ChartCurveRecords::ValueCurve ? random.generateDouble() * 3
                                                                     : double(random.bounded(3));
                };
                Event event;
                if (random.bounded(20) == 0) {
                    Points points;
                    for (int n = random.bounded(6); n > 0; --n)
                        points.append({x += random.bounded(3000), y()});
                    event = list(points, curve);
                } else {
                    event = point({x += random.bounded(3000), y()}, curve);
                }
                rig.apply(event);
                reference.apply(event);
                if (random.bounded(4) == 0 || e == 199) {
                    rig.records.flush();
                    for (int i = 0; i < kinds.size(); ++i)
                        QCOMPARE(rig.drawn(i), reference.curves[i].series.points);
                    if (reference.curves[0].state.maxY > 0)
                        QCOMPARE(rig.axes[0]->max(), reference.curves[0].state.maxY);
                }
            }
        }
    }

    // The value axis' maximum is the largest y since the last whole list, 0.5 at least.
    void valueAxisMaximum()
    {
        Rig rig({ChartCurveRecords::ValueCurve});
        QValueAxis& axis = *rig.axes[0];
        rig.lines[0]->addPoint({0, 7});
        rig.lines[0]->setData({});
        rig.records.flush();
        QCOMPARE(axis.max(), 0.5);
        QCOMPARE(axis.property("maxY").toDouble(), 0.5);
        QList<double> maxima;
        for (double y : {0.3, 2.3, 1.0}) {
            rig.lines[0]->addPoint({y, y});
            rig.records.flush();
            maxima.append(axis.max());
        }
        QCOMPARE(maxima, (QList<double>{0.5, 2.3, 2.3}));
        QCOMPARE(axis.property("maxY").toDouble(), 2.3);
        rig.lines[0]->setData({{1, 0.2}});
        rig.records.flush();
        QCOMPARE(axis.max(), 0.5);
    }

    // Points that reached a curve before the page are drawn as one whole
    // list when its series registers.
    void pointsBeforeThePageAreDrawnOnRegistration()
    {
        ChartLine step(nullptr);
        step.addPoint({5, 1});
        step.addPoint({20, 2});
        QLineSeries series;
        QCategoryAxis axis;
        ChartCurveRecords records;
        attach(records, &step, &series, &axis, ChartCurveRecords::StepCurve);
        QCOMPARE(step.series(), &series);
        QCOMPARE(step.axis(), static_cast<QValueAxis*>(&axis));
        records.flush();
        QCOMPARE(records.bufferPoints(&series), (Points{{5, 0}, {5, 1}, {20, 1}, {20, 2}}));
        // The queued point signals of those points draw nothing again.
        QCoreApplication::processEvents();
        records.flush();
        QCOMPARE(records.bufferPoints(&series).size(), 4);
        QCOMPARE(series.count(), 0); // the series holds no points
    }

    // The controller's thread adds points around a whole list while the
    // page draws: each point appears exactly once.
    void pointsFromAnotherThreadAroundAWholeList()
    {
        Rig rig({ChartCurveRecords::ValueCurve});
        ChartLine& line = *rig.lines[0];
        Points listed;
        for (int i = 0; i < 500; ++i)
            listed.append({1000.0 + i, 1});
        std::atomic<bool> done = false;
        std::thread controller([&] {
            for (int i = 0; i < 3000; ++i)
                line.addPoint({double(i), 0});
            line.setData(listed);
            for (int i = 0; i < 3000; ++i)
                line.addPoint({2000.0 + i, 2});
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents();
            rig.records.flush();
        }
        controller.join();
        QCoreApplication::processEvents();
        rig.records.flush();
        Points expected = listed;
        for (int i = 0; i < 3000; ++i)
            expected.append({2000.0 + i, 2});
        QCOMPARE(rig.drawn(), expected);
    }

    // The time window follows the last value point once per frame.
    void followUp_data()
    {
        QTest::addColumn<bool>("autoScroll");
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("AutoScroll, x 150") << true << QList<Event>{point({150, 1})} << 90.0 << 150.0;
        QTest::newRow("AutoScroll, x 20") << true << QList<Event>{point({20, 1})} << 0.0 << 20.0;
        QTest::newRow("no AutoScroll, x 150") << false << QList<Event>{point({150, 1})} << 0.0 << 60.0;
        QTest::newRow("no AutoScroll, x 20") << false << QList<Event>{point({20, 1})} << 0.0 << 20.0;
        QTest::newRow("AutoScroll, an empty list") << true << QList<Event>{point({150, 1}), list({})} << 0.0 << 1.0;
        QTest::newRow("the last value event counts")
            << true << QList<Event>{point({300, 1}, 0), point({150, 1}, 1)} << 90.0 << 150.0;
        QTest::newRow("steps move nothing") << true << QList<Event>{point({100, 1}, 2)} << 0.0 << 60.0;
    }

    void followUp()
    {
        QFETCH(bool, autoScroll);
        QFETCH(QList<Event>, events);
        QFETCH(double, min);
        QFETCH(double, max);
        const Chart& chart = *Chart::instance();
        Rig rig({ChartCurveRecords::ValueCurve, ChartCurveRecords::ValueCurve, ChartCurveRecords::StepCurve});
        rig.timeAxis.setRange(0, 60);
        rig.timeWindow.setAutoScroll(autoScroll);
        QSignalSpy ranges(&rig.timeAxis, &QValueAxis::rangeChanged);
        for (const Event& e : events)
            rig.apply(e);
        rig.records.flush();
        QCOMPARE(rig.timeAxis.min(), min);
        QCOMPARE(rig.timeAxis.max(), max);
        QCOMPARE(chart.prevXMin(), min);
        QCOMPARE(chart.prevXMax(), max);
        QVERIFY(ranges.count() <= 1); // one range change per frame
    }

    void followUpWhileShowingAll()
    {
        PressureRig rig;
        rig.timeWindow.setShowAll(true);
        rig.pressure->addPoint({150, 1});
        rig.records.flush();
        QCOMPARE(rig.records.lastX(), 150.0);
        QCOMPARE(rig.time.min(), 0.0);
        QCOMPARE(rig.time.max(), 150.0);
        QCOMPARE(Chart::instance()->prevXMax(), 60.0);
        rig.pressure->setData({});
        rig.records.flush();
        QCOMPARE(rig.records.lastX(), 0.0);
    }

    // What the chart shows after a frame equals a chart given the same
    // points and window in the ordinary way, whether the window moved with
    // the points or stayed.
    void theChartShowsTheDrawnPoints_data()
    {
        QTest::addColumn<bool>("autoScroll");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("the window moves") << true << false;
        QTest::newRow("the window stays") << false << false;
        QTest::newRow("the curve is cleared as the window moves") << true << true;
    }

    void theChartShowsTheDrawnPoints()
    {
        QFETCH(bool, autoScroll);
        QFETCH(bool, cleared);
        const auto render = [](QChart& chart) {
            QGraphicsScene scene;
            scene.addItem(&chart);
            chart.resize(400, 300);
            QCoreApplication::processEvents();
            QImage image(400, 300, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            // As the chart view renders it: the chart's own rectangle, not
            // the scene's, which grows with a series' points beyond the plot.
            const QRectF area(0, 0, 400, 300);
            scene.render(&painter, area, area);
            scene.removeItem(&chart);
            return image;
        };
        struct Plot
        {
            Plot()
            {
                chart.legend()->hide();
                chart.addSeries(series);
                chart.addAxis(time, Qt::AlignBottom);
                chart.addAxis(values, Qt::AlignLeft);
                series->attachAxis(time);
                series->attachAxis(values);
                values->setRange(0, 4);
            }
            QChart chart;
            QLineSeries* series = new QLineSeries;
            QValueAxis* time = new QValueAxis;
            QValueAxis* values = new QValueAxis;
        };

        Plot drawn;
        ChartLine line(nullptr);
        ChartCurveRecords records;
        ChartTimeWindow timeWindow;
        timeWindow.setRecords(&records);
        timeWindow.setAutoScroll(autoScroll);
        timeWindow.setTimeAxis(drawn.time);
        attach(records, &line, drawn.series, drawn.values, ChartCurveRecords::ValueCurve);
        records.flush();
        // The chart drawn from the buffer the curves' item draws.
        const auto renderBuffer = [&] {
            drawn.series->replace(records.bufferPoints(drawn.series));
            return render(drawn.chart);
        };
        Points points;
        for (int i = 0; i < 400; ++i)
            points.append({i * 0.5, 2 + std::sin(i / 7.0)});
        for (int i = 0; i < 300; ++i)
            line.addPoint(points[i]);
        records.flush();
        renderBuffer();
        for (int i = 300; i < 400; ++i)
            line.addPoint(points[i]);
        if (cleared) {
            records.flush();
            renderBuffer();
            line.setData({});
            points.clear();
        }
        records.flush();
        const QImage shown = renderBuffer();

        Plot plain;
        plain.series->replace(points);
        plain.time->setRange(drawn.time->min(), drawn.time->max());
        plain.values->setRange(drawn.values->min(), drawn.values->max());
        QCOMPARE(records.curvePoints(drawn.series), points);
        QCOMPARE(shown, render(plain.chart));
    }

    // A curve's buffer holds the points inside the time window and the nearest one
    // beyond each edge, whoever moves the window; the curve keeps them all.
    void buffersHoldWhatTheWindowShows()
    {
        Rig rig({ChartCurveRecords::ValueCurve});
        Points points;
        for (int i = 0; i < 1000; ++i)
            points.append({double(i), 1.0 + (i % 7)});
        rig.lines[0]->setData(points);
        rig.records.flush();
        // The points from first to last, with the one before and the one after.
        const auto window = [&](int first, int last) {
            return points.mid(std::max(0, first - 1), std::min(last + 1, 999) - std::max(0, first - 1) + 1);
        };
        QCOMPARE(rig.buffer(0), window(939, 999));
        QCOMPARE(rig.drawn(), points);
        rig.timeWindow.setWindow(100, 160);
        QCOMPARE(rig.buffer(0), window(100, 160));
        rig.timeAxis.setRange(500.5, 560.5);
        QCOMPARE(rig.buffer(0), window(501, 560));
        // A point beyond the window changes nothing the series shows.
        rig.timeWindow.setAutoScroll(false);
        rig.timeWindow.setWindow(0, 60);
        rig.lines[0]->addPoint({1000, 3});
        rig.records.flush();
        QCOMPARE(rig.buffer(0), window(0, 60));
        QCOMPARE(rig.drawn().size(), 1001);
    }

    // A hidden curve's buffer holds nothing, however its curve grows, until
    // it is shown again.
    void hiddenCurvesBufferNothing()
    {
        Rig rig({ChartCurveRecords::ValueCurve, ChartCurveRecords::ActuatorCurve});
        rig.series[1]->setVisible(false);
        rig.lines[0]->setData({{0, 1}, {10, 2}});
        rig.lines[1]->setData({{1, 3}, {5, 0}});
        rig.records.flush();
        QCOMPARE(rig.buffer(1).size(), 0);
        rig.lines[1]->addPoint({8, 3});
        rig.lines[0]->addPoint({20, 1});
        rig.records.flush();
        QCOMPARE(rig.buffer(1).size(), 0);
        const Points actuator{{1, 0}, {1, 3}, {5, 3}, {5, 0}, {8, 0}, {8, 3}, {10000, 3}};
        QCOMPARE(rig.drawn(1), actuator);
        rig.series[1]->setVisible(true);
        QCOMPARE(rig.buffer(1), actuator);
        rig.series[0]->setVisible(false);
        QCOMPARE(rig.buffer(0).size(), 0);
        QCOMPARE(rig.drawn(0), (Points{{0, 1}, {10, 2}, {20, 1}}));

        // Hidden when it registers (the page's step and actuator curves at start).
        ChartLine step(nullptr);
        step.setData({{2, 1}});
        QLineSeries hidden;
        hidden.setVisible(false);
        QValueAxis levels;
        attach(rig.records, &step, &hidden, &levels, ChartCurveRecords::StepCurve);
        rig.records.flush();
        QCOMPARE(hidden.count(), 0);
        QCOMPARE(rig.records.curvePoints(&hidden), (Points{{2, 0}, {2, 1}}));
    }

    // The value axis' maximum and the chart's length come from the curves,
    // not from what the buffers hold of them.
    void figuresComeFromTheCurves()
    {
        PressureRig rig(false);
        Points points{{0, 1}, {10, 9}};
        for (int i = 20; i <= 300; ++i)
            points.append({double(i), 2});
        rig.pressure->setData(points);
        rig.records.flush();
        QCOMPARE(rig.time.min(), 0.0);
        QCOMPARE(rig.time.max(), 60.0);
        QCOMPARE(rig.records.bufferPoints(&rig.series).last(), QPointF(61, 2));
        QCOMPARE(rig.records.lastX(), 300.0);
        QCOMPARE(rig.timeWindow.showAllText(),
                 QStringLiteral("Zeige alles (aktuell 0.0 bis 60.0 von 300.0 Sekunden)"));
        rig.timeWindow.setWindow(200, 260);
        QCOMPARE(rig.axis.max(), 9.0);
        QCOMPARE(rig.axis.property("maxY").toDouble(), 9.0);
    }

    // A curve whose points go back in time is held whole: there is no
    // window to cut it to.
    void aCurveOutOfOrderIsHeldWhole()
    {
        Rig rig({ChartCurveRecords::ValueCurve});
        const Points points{{500, 1}, {100, 2}, {300, 3}, {50, 4}, {600, 1}};
        rig.lines[0]->setData(points);
        rig.records.flush();
        QCOMPARE(rig.buffer(0), points);
        rig.lines[0]->setData({{10, 1}, {20, 1}, {500, 1}, {600, 1}});
        rig.records.flush();
        QCOMPARE(rig.buffer(0), (Points{{500, 1}, {600, 1}}));
    }

    void categoryLabels_data()
    {
        QTest::addColumn<bool>("shortLabels");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("short") << true << QStringList{"1", "2", "3"};
        QTest::newRow("names") << false << QStringList{"Dichtheit", "Lauge", "Spülen kalt"};
    }

    void categoryLabels()
    {
        QFETCH(bool, shortLabels);
        QFETCH(QStringList, labels);
        QCategoryAxis axis;
        ChartAxes::setCategoriesLabels(&axis, {"alt 1", "alt 2", "alt 3", "alt 4"}, !shortLabels);
        ChartAxes::setCategoriesLabels(&axis, {"Dichtheit", "Lauge", "Spülen kalt"}, shortLabels);
        QCOMPARE(axis.categoriesLabels(), labels);
        QCOMPARE(axis.max(), 3.0);
        for (int i = 0; i < labels.size(); ++i)
            QCOMPARE(axis.endValue(labels[i]), double(i + 1));
    }

    // A hundred thousand names: the axis reaches to the last, the first
    // thousand are labelled and the rest is one category "…" up to the end.
    // A name "…" among the labelled ones keeps its own label.
    void categoryLabelsOfAHugeList()
    {
        QStringList names;
        for (int i = 0; i < 100000; ++i)
            names.append(QStringLiteral("Schritt %1").arg(i + 1));
        names[1] = QStringLiteral("…");
        QCategoryAxis axis;
        ChartAxes::setCategoriesLabels(&axis, names, false);
        QCOMPARE(axis.max(), 100000.0);
        QStringList labels = axis.categoriesLabels();
        QCOMPARE(labels.size(), int(ChartAxes::categoryLimit) + 1);
        QCOMPARE(labels[1], QStringLiteral("…"));
        QCOMPARE(labels[ChartAxes::categoryLimit - 1], QStringLiteral("Schritt 1000"));
        QCOMPARE(axis.endValue(QStringLiteral("Schritt 1000")), 1000.0);
        QTextDocument rest;
        rest.setHtml(labels.last());
        QCOMPARE(rest.toPlainText(), QStringLiteral("…"));
        QCOMPARE(axis.endValue(labels.last()), 100000.0);
        ChartAxes::setCategoriesLabels(&axis, names, true);
        labels = axis.categoriesLabels();
        QCOMPARE(labels[ChartAxes::categoryLimit - 1], QStringLiteral("1000"));
        QCOMPARE(labels.last(), QStringLiteral("…"));
        QCOMPARE(axis.endValue(labels.last()), 100000.0);
        // A list within the limit has no such category.
        ChartAxes::setCategoriesLabels(&axis, names.mid(0, ChartAxes::categoryLimit), false);
        QCOMPARE(axis.count(), int(ChartAxes::categoryLimit));
    }

    // An axis takes the line colour for its line, the grid colour for its
    // grid and the label colour for its labels and its title.
    void axisColors()
    {
        QValueAxis values;
        QCategoryAxis categories;
        for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{&values, &categories}) {
            ChartAxes::setAxisColors(axis, QColor("grey"), QColor("lightgrey"), QColor("white"));
            QCOMPARE(axis->linePenColor(), QColor("grey"));
            QCOMPARE(axis->gridLineColor(), QColor("lightgrey"));
            QCOMPARE(axis->labelsColor(), QColor("white"));
            QCOMPARE(axis->titleBrush().color(), QColor("white"));
        }
    }

    // Every name gets its own category at its own end value, and its label
    // (rich text, as the axis draws it) shows the name exactly as written.
    void categoryLabelsShowEveryNameAsWritten_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("a repeated name") << QStringList{"Spülen", "Lauge", "Spülen", "Säure"};
        QTest::newRow("twelve equal names") << QStringList(12, QStringLiteral("Ventil"));
        QTest::newRow("empty names") << QStringList{"", "Lauge", "", ""};
        QTest::newRow("markup") << QStringList{"<b>fett</b>", "<img src=\"file:///tmp/x.png\">", "<!--1-->", "<br>"};
        QTest::newRow("ampersands") << QStringList{"Lauge & Säure", "&amp;", "&", "&nbsp;"};
        QTest::newRow("blanks") << QStringList{"A  B", " vorn", "hinten ", "   ", "a \t b", "Zeile 1\nZeile 2"};
        QTest::newRow("the same text after escaping") << QStringList{"&lt;", "<", "&lt;", "<"};
    }

    void categoryLabelsShowEveryNameAsWritten()
    {
        QFETCH(QStringList, names);
        QCategoryAxis axis;
        ChartAxes::setCategoriesLabels(&axis, {"alt"}, false);
        ChartAxes::setCategoriesLabels(&axis, names, false);
        const QStringList labels = axis.categoriesLabels();
        QCOMPARE(labels.size(), names.size());
        QCOMPARE(axis.max(), double(names.size()));
        for (int i = 0; i < labels.size(); ++i) {
            QCOMPARE(axis.endValue(labels[i]), double(i + 1));
            QTextDocument shown;
            shown.setHtml(labels[i]);
            const QString text = shown.toRawText().replace(QChar::Nbsp, QLatin1Char(' '));
            // A label is one line: tabs and line breaks are blanks like any other.
            QString written = names[i];
            written.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            QCOMPARE(text, written);
        }
    }
};

QTEST_MAIN(TestChartCurveRecords)

#include "tst_chartcurverecords.moc"
