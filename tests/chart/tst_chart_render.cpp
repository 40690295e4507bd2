#include "tavrik/chart/chart.h"
#include "tavrik/chart/chartcurves.h"
#include "tavrik/chart/chartcurverecords.h"
#include "tavrik/chart/charttimewindow.h"

#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QJSValueIterator>
#include <QLineSeries>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QValueAxis>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <string_view>

namespace {

constexpr int hourPoints = 14400; // a value point every 0.25 s
constexpr double tickSecs = 0.25;
constexpr int actuatorChanges = 100;
constexpr int steps = 20;

const char* const page = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import tavrik.base
import tavrik.chart
ApplicationWindow {
    width: 800; height: 760; visible: true
    function setDark(dark) { Common.theme = dark ? Material.Dark : Material.Light }
    ChartsOverview { anchors.fill: parent }
}
)";

// Noisy as a real sensor: several points per pixel column rise and fall.
double pressure(double t) { return 1.2 + std::sin(t / 40.0) + 0.05 * std::sin(t * 3.1); }
double conductivity(double t) { return 30.0 + 25.0 * std::sin(t / 300.0) + 0.4 * std::sin(t * 1.7); }

// An hour recorded: value curves, steps and actuator pulses as whole lists,
// then a step and two actuators switched on by single points, so that open
// ends are drawn too.
void recordAnHour()
{
    Chart& chart = *Chart::instance();
    QStringList stepNames;
    for (int i = 1; i <= steps; ++i)
        stepNames << QStringLiteral("Schritt %1").arg(i);
    QStringList valveNames;
    for (int i = 1; i <= 12; ++i)
        valveNames << QStringLiteral("Ventil %1").arg(i);
    chart.setStepNames(stepNames);
    chart.setActuatorNames(valveNames);

    QList<QPointF> p;
    QList<QPointF> lw;
    for (int i = 0; i < hourPoints; ++i) {
        const double t = i * tickSecs;
        p.append({t, pressure(t)});
        lw.append({t, conductivity(t)});
    }
    chart.p()->setData(p);
    chart.lw()->setData(lw);
    const double duration = hourPoints * tickSecs;
    QList<QPointF> stepList;
    for (int n = 0; n < steps; ++n)
        stepList.append({duration / steps * n, double(n % steps + 1)});
    chart.step()->setData(stepList);
    const QList<ChartLine*> valves{chart.lIn(), chart.sIn(), chart.kalt(), chart.heiss(), chart.kreis(),  chart.sOut(),
                                   chart.lOut(), chart.luft(), chart.co2(), chart.kanal(), chart.pumpe(), chart.steam()};
    for (int k = 0; k < valves.size(); ++k) {
        QList<QPointF> pulses;
        const double every = duration / (actuatorChanges + 1);
        for (int n = 0; n < actuatorChanges; ++n)
            pulses.append({every * (n + 1) + k, n % 2 == 0 ? double(k + 1) : 0.0});
        valves[k]->setData(pulses);
    }
    const double end = duration - tickSecs;
    chart.step()->addPoint({end - 30, 3});
    chart.kalt()->addPoint({end - 20, 3});
    chart.steam()->addPoint({end - 10, 12});
}

struct Difference
{
    int pixels = 0;  // pixels that differ at all
    int largest = 0; // the largest difference of a colour channel, 0 … 255
    // Pixels whose colour the other picture shows nowhere within one pixel:
    // more than antialiasing shades or an edge moved by less than a pixel.
    int visible = 0;
    // Of those, the ones next to another: a line that is missing or moved.
    int visibleInRuns = 0;
};

int channelDifference(QRgb a, QRgb b)
{
    int largest = 0;
    for (int shift : {0, 8, 16, 24})
        largest = std::max(largest, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return largest;
}

// `a` against `b`, left out the columns `skipped` says.
Difference compare(const QImage& a, const QImage& b, const std::function<bool(int)>& skipped)
{
    // A shade a person cannot tell from the colour next to it.
    constexpr int alike = 48;
    const auto nearby = [](const QImage& image, int x, int y, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint at(x + dx, y + dy);
                if (image.rect().contains(at) && channelDifference(image.pixel(at), colour) <= alike)
                    return true;
            }
        }
        return false;
    };
    Difference difference;
    QSet<QPoint> visible;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb left = a.pixel(x, y);
            const QRgb right = b.pixel(x, y);
            if (left == right || skipped(x))
                continue;
            ++difference.pixels;
            difference.largest = std::max(difference.largest, channelDifference(left, right));
            if (!nearby(b, x, y, left) || !nearby(a, x, y, right))
                visible.insert({x, y});
        }
    }
    difference.visible = int(visible.size());
    for (const QPoint& p : visible) {
        for (const QPoint& next : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1), QPoint(1, 1),
                                   QPoint(-1, -1), QPoint(1, -1), QPoint(-1, 1)}) {
            if (visible.contains(p + next)) {
                ++difference.visibleInRuns;
                break;
            }
        }
    }
    return difference;
}

} // namespace

// The chart page draws the same picture from its curves' buffers (the time
// window's points, reduced per pixel column) as it would from every point:
// each window is drawn both ways and the pictures compared.
class TestChartRender : public QObject
{
    Q_OBJECT

    QQmlEngine* engine = nullptr;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* view = nullptr;
    ChartCurveRecords* records = nullptr;
    ChartTimeWindow* timeWindow = nullptr;
    ChartCurves* curves = nullptr;
    QChart* chart = nullptr;
    QList<QLineSeries*> series;
    // The axes each series is drawn in.
    QHash<QLineSeries*, QList<QAbstractAxis*>> axes;

    // Lets the chart lay itself out and the records refill for its plot area.
    void settle()
    {
        QRectF plot;
        do {
            plot = view->property("plotArea").toRectF();
            QCoreApplication::sendPostedEvents();
            records->flush();
        } while (plot != view->property("plotArea").toRectF());
    }

    // The chart as the page shows it (or without antialiasing): the view's
    // picture with the curves over it; or with the view drawing the series,
    // given the buffers' points.
    QImage picture(bool antialiased, bool byView = false)
    {
        settle();
        if (byView) {
            for (QLineSeries* s : series)
                s->replace(records->bufferPoints(s));
        }
        QGraphicsScene* scene = chart->scene();
        const QRectF area(QPointF(0, 0), chart->size());
        QImage image(area.size().toSize(), QImage::Format_ARGB32);
        image.fill(window->color());
        QPainter painting(&image);
        if (antialiased)
            painting.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                                    | QPainter::SmoothPixmapTransform);
        if (byView) {
            scene->render(&painting, area, area);
            for (QLineSeries* s : series)
                s->clear();
        } else {
            // The curves as the item paints them, its antialiasing the view's.
            view->setAntialiasing(antialiased);
            scene->render(&painting, area, area);
            painting.translate(curves->position());
            curves->paint(&painting);
            view->setAntialiasing(true);
        }
        return image;
    }

    // The picture from the curves' buffers, and the same with every point of
    // every curve in its buffer: cut to a window the axis cannot show, the
    // buffers hold their whole curves.
    std::pair<QImage, QImage> bothWays(bool antialiased = true)
    {
        const QImage buffered = picture(antialiased);
        const double min = timeWindow->timeAxis()->min();
        const double max = timeWindow->timeAxis()->max();
        records->setTimeRange(0, 0);
        QImage full = picture(antialiased);
        records->setTimeRange(min, max);
        return {buffered, full};
    }

    // Shows one of the windows the pictures are compared at.
    void showWindow(bool dark, const QString& window)
    {
        QVERIFY(QMetaObject::invokeMethod(this->window.get(), "setDark", Q_ARG(QVariant, dark)));
        const double end = records->lastX();
        const double width = view->property("plotArea").toRectF().width();
        Chart::instance()->setShownSecs(60);
        timeWindow->setShowAll(false);
        if (window == QLatin1String("whole hour")) {
            timeWindow->setShowAll(true);
        } else if (window == QLatin1String("60 s at the start")) {
            timeWindow->setWindow(0, 60);
        } else if (window == QLatin1String("60 s in the middle")) {
            timeWindow->setWindow(end / 2 - 30, end / 2 + 30);
        } else if (window == QLatin1String("60 s at the end")) {
            timeWindow->setWindow(end - 60, end);
        } else if (window == QLatin1String("pinched to 2 s")) {
            // Two fingers moving apart, step by step, from the middle minute.
            timeWindow->setWindow(end / 2 - 30, end / 2 + 30);
            for (double x = 0; timeWindow->timeAxis()->max() - timeWindow->timeAxis()->min() > 2.2; x += 2)
                timeWindow->pinch(width / 3 - x - 2, width / 3 - x, 2 * width / 3 + x + 2, 2 * width / 3 + x);
            const double left = timeWindow->timeAxis()->max() - timeWindow->timeAxis()->min();
            QVERIFY2(left > 1.5 && left <= 2.2, qPrintable(QString::number(left)));
        } else if (window == QLatin1String("dragged across the end")) {
            // One finger to the left, on past the end, where the window stops.
            timeWindow->setWindow(end - 100, end - 40);
            timeWindow->touchPointsChanged(1);
            for (double x = 600; x > 0; x -= 3)
                timeWindow->drag(x, 600);
            timeWindow->touchPointsChanged(0);
            QVERIFY(timeWindow->timeAxis()->max() > end - 0.5 && timeWindow->timeAxis()->max() <= end);
        }
    }

    static void addWindows()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("window");
        // More than four points in a pixel column: the buffers hold reduced columns.
        QTest::addColumn<bool>("reduced");
        for (bool dark : {false, true}) {
            for (const char* window : {"whole hour", "60 s at the start", "60 s in the middle", "60 s at the end",
                                       "pinched to 2 s", "dragged across the end"})
                QTest::addRow("%s, %s", dark ? "dark" : "light", window)
                    << dark << QString::fromLatin1(window) << (window == std::string_view("whole hour"));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral(":/"));
        QQmlComponent component(engine);
        component.setData(page, QUrl(QStringLiteral("qrc:/tests/chartrender.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        view = window->findChild<QQuickItem*>(QStringLiteral("chart"));
        records = window->findChild<ChartCurveRecords*>();
        timeWindow = window->findChild<ChartTimeWindow*>();
        curves = window->findChild<ChartCurves*>();
        QVERIFY(view && records && timeWindow && curves);
        for (const char* group : {"optsValves", "optsSteps"})
            window->findChild<QObject*>(QLatin1String(group))->setProperty("showLine", true);
        QObject* chartView = window->findChild<QObject*>(QStringLiteral("chartView"));
        const QJSValue all = chartView->property("series").value<QJSValue>();
        const QJSValue axisOf = chartView->property("axes").value<QJSValue>();
        const auto axis = [&axisOf](const char* name) {
            return qobject_cast<QAbstractAxis*>(axisOf.property(QLatin1String(name)).toQObject());
        };
        const QHash<QString, const char*> valueAxes{
            {QStringLiteral("lineP"), "axisP"}, {QStringLiteral("lineLw"), "axisLw"}, {QStringLiteral("lineStep"), "axisSteps"}};
        QJSValueIterator it(all);
        while (it.next()) {
            series.append(qobject_cast<QLineSeries*>(it.value().toQObject()));
            axes.insert(series.last(), {axis("axisTime"), axis(valueAxes.value(it.name(), "axisValves"))});
        }
        QCOMPARE(series.size(), Chart::lineCount);
        for (QGraphicsItem* item : view->findChild<QGraphicsScene*>()->items()) {
            if (auto* found = qobject_cast<QChart*>(item->toGraphicsObject()))
                chart = found;
        }
        QVERIFY(chart);
        recordAnHour();
        records->flush();
        QCOMPARE(records->lastX(), (hourPoints - 1) * tickSecs);
    }

    // Every test function starts from the recorded hour, light, its last
    // minute shown and followed.
    void init()
    {
        if (Chart::instance()->p()->data().size() != hourPoints) {
            Chart::instance()->clear();
            recordAnHour();
            records->flush();
        }
        QVERIFY(QMetaObject::invokeMethod(window.get(), "setDark", Q_ARG(QVariant, false)));
        timeWindow->setShowAll(false);
        timeWindow->setAutoScroll(true);
        Chart::instance()->setShownSecs(60);
        const double end = records->lastX();
        timeWindow->setWindow(end - 60, end);
    }

    void cleanupTestCase()
    {
        window.reset();
        Chart::instance()->clear();
    }

    void sameAsFullSeries_data() { addWindows(); }

    void sameAsFullSeries()
    {
        QFETCH(bool, dark);
        QFETCH(QString, window);
        QFETCH(bool, reduced);
        showWindow(dark, window);
        if (QTest::currentTestFailed())
            return;
        const auto [buffered, full] = bothWays();
        // Segments far beyond the plot (more than some 16000 pixels) come
        // out as a line along its left or right border in Qt's raster
        // painting; the buffers hold no such points, so the border columns
        // are left out.
        const QRectF plot = view->property("plotArea").toRectF();
        const auto onBorder = [plot](int x) {
            return std::abs(x + 0.5 - plot.left()) < 1.5 || std::abs(x + 0.5 - plot.right()) < 1.5;
        };
        const Difference difference = compare(buffered, full, onBorder);
        const Difference borders = compare(buffered, full, [](int) { return false; });
        qInfo("%s: %d of %lld pixels differ (%d with the plot's borders), by at most %d of 255; %d visibly, %d in runs",
              qPrintable(QTest::currentDataTag()), difference.pixels, qint64(full.width()) * full.height(),
              borders.pixels, difference.largest, difference.visible, difference.visibleInRuns);
        if (!reduced) {
            // Cut to the window and the point beyond each edge: the same picture.
            QCOMPARE(difference.pixels, 0);
            return;
        }
        // Antialiased, every segment is stroked on its own (as the chart view
        // does) and blended where they overlap: a column's edge pixels take
        // the shade of all its segments, which four points only come near.
        // No line is missing or moved; single pixels of another shade, a
        // handful at most.
        QCOMPARE(difference.visibleInRuns, 0);
        QVERIFY2(difference.visible <= 16, qPrintable(QString::number(difference.visible)));
        // Without antialiasing, reduced columns cover the pixels that all
        // their points cover (the theme changes nothing there).
        if (dark)
            return;
        const auto [plainBuffered, plainFull] = bothWays(false);
        const Difference plain = compare(plainBuffered, plainFull, onBorder);
        qInfo("without antialiasing: %d pixels differ, by at most %d of 255; %d visibly, %d of them in runs",
              plain.pixels, plain.largest, plain.visible, plain.visibleInRuns);
        // (A wide pen's square cap may reach one pixel further from a point
        // left out: single pixels, never a line.)
        QCOMPARE(plain.visibleInRuns, 0);
    }

    // The curves wait for the view's own picture of a change; a change that
    // leaves the view's picture as it is (here a curve's colour) shows all the same.
    void aChangeOnlyTheCurvesShowIsShown()
    {
        settle();
        QLineSeries* pressure = series.first();
        const QColor colour = pressure->color();
        const QRect plot = view->mapRectToScene(view->property("plotArea").toRectF()).toRect();
        const auto shows = [&](QRgb wanted) {
            const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
            for (int y = plot.top(); y <= plot.bottom(); ++y) {
                for (int x = plot.left(); x <= plot.right(); ++x) {
                    if (shot.pixel(x, y) == wanted)
                        return true;
                }
            }
            return false;
        };
        const QRgb magenta = qRgb(255, 0, 255);
        QVERIFY(!shows(magenta));
        pressure->setColor(QColor::fromRgb(magenta));
        QTRY_VERIFY(shows(magenta));
        pressure->setColor(colour);
        QTRY_VERIFY(!shows(magenta));
    }

    // The curves' item covers the plot area while a curve is shown, and
    // the view's series hold no points (it would work out their geometry).
    void coversThePlotWhileACurveIsShown()
    {
        settle();
        const QRectF plot = view->property("plotArea").toRectF();
        QVERIFY(curves->isVisible());
        QVERIFY2(QRectF(curves->position(), curves->size()).contains(plot), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(curves->x()).arg(curves->y()).arg(curves->width()).arg(curves->height())));
        for (QLineSeries* s : series)
            QCOMPARE(s->count(), 0);
        QList<bool> shown;
        for (QLineSeries* s : series) {
            shown.append(s->isVisible());
            s->setVisible(false);
        }
        QVERIFY(!curves->isVisible());
        series[1]->setVisible(true);
        QVERIFY(curves->isVisible());
        for (int i = 0; i < series.size(); ++i)
            series[i]->setVisible(shown[i]);
    }

    // The curves drawn over the view look as the view itself drew them,
    // inside the plot: at its edges the view cuts its pens in half.
    void sameAsTheViewDrew_data() { addWindows(); }

    void sameAsTheViewDrew()
    {
        QFETCH(bool, dark);
        QFETCH(QString, window);
        QFETCH(bool, reduced);
        showWindow(dark, window);
        if (QTest::currentTestFailed())
            return;
        for (bool antialiased : {true, false}) {
            // Antialiased, the item strokes the segments of reduced columns
            // twice, to come nearer every point (sameAsFullSeries).
            if (antialiased && reduced)
                continue;
            const QRectF plot = view->property("plotArea").toRectF();
            const QRect inside(QPoint(int(std::ceil(plot.left())) + 1, int(std::ceil(plot.top())) + 1),
                               QPoint(int(std::floor(plot.right())) - 2, int(std::floor(plot.bottom())) - 2));
            const QImage ours = picture(antialiased).copy(inside);
            const QImage theViews = picture(antialiased, true).copy(inside);
            const Difference difference = compare(ours, theViews, [](int) { return false; });
            qInfo("%s%s: %d of %lld pixels differ, by at most %d of 255; %d visibly",
                  qPrintable(QTest::currentDataTag()), antialiased ? "" : ", without antialiasing",
                  difference.pixels, qint64(ours.width()) * ours.height(), difference.largest, difference.visible);
            QCOMPARE(difference.visible, 0);
            // Blending in another pixel format rounds a shade by a level or two.
            QVERIFY2(difference.largest <= 2, qPrintable(QString::number(difference.largest)));
        }
    }

    // The window shows the curves as the item's picture holds them, whichever
    // way its renderer draws them (the software one paints them straight in).
    // The plot only: around it, the view's own picture of its labels blends
    // differently into the window on a dark theme.
    void theWindowShowsThePicture_data() { addWindows(); }

    void theWindowShowsThePicture()
    {
        QFETCH(bool, dark);
        QFETCH(QString, window);
        showWindow(dark, window);
        if (QTest::currentTestFailed())
            return;
        const QRect plot = view->property("plotArea").toRectF().toAlignedRect();
        const QImage picture = this->picture(true).copy(plot).convertToFormat(QImage::Format_RGB32);
        const QRect area = view->mapRectToScene(QRectF(plot)).toRect();
        const auto shown = [&] {
            return this->window->grabWindow().copy(area).convertToFormat(QImage::Format_RGB32);
        };
        const auto alike = [&](const QImage& image) { return compare(image, picture, [](int) { return false; }); };
        // The curves follow the view's next picture, or a change it leaves as it is.
        QTRY_COMPARE(alike(shown()).visible, 0);
        const QImage shot = shown();
        const Difference difference = alike(shot);
        qInfo("%s: %d of %lld pixels differ, by at most %d of 255", qPrintable(QTest::currentDataTag()),
              difference.pixels, qint64(shot.width()) * shot.height(), difference.largest);
        QVERIFY2(difference.largest <= 2, qPrintable(QString::number(difference.largest)));
    }

    // A curve at its axis's maximum lies on the plot's top edge: it is drawn
    // whole, with as much of its colour as anywhere else in the plot.
    void aCurveAtTheAxisMaximumIsDrawnWhole()
    {
        Chart::instance()->clear();
        timeWindow->setShowAll(false);
        timeWindow->setAutoScroll(false);
        QLineSeries* pressure = series.first();
        const auto* axisP = qobject_cast<QValueAxis*>(axes.value(pressure).at(1));
        QVERIFY(axisP);
        const QRgb colour = pressure->color().rgb();
        const auto drawn = [&](const QList<QPointF>& points) {
            Chart::instance()->p()->setData(points);
            records->flush();
            timeWindow->setWindow(0, 60);
            return picture(true);
        };
        const QImage without = drawn({});
        const int x = int(view->property("plotArea").toRectF().center().x());
        // The curve's colour in the plot's middle column, in pixels' worth:
        // each pixel counts as far as it has moved from the picture without
        // the curve towards the curve's colour.
        const auto ink = [&](double value) {
            const QImage image = drawn({{0, value}, {60, value}});
            double sum = 0;
            for (int y = 0; y < image.height(); ++y) {
                const int full = std::max(1, channelDifference(colour, without.pixel(x, y)));
                sum += std::min(1.0, channelDifference(image.pixel(x, y), without.pixel(x, y)) / double(full));
            }
            return sum;
        };
        const double inside = ink(axisP->min() + 0.37 * (axisP->max() - axisP->min()));
        const double atTheTop = ink(axisP->max());
        QVERIFY2(inside >= 0.9, qPrintable(QString::number(inside)));
        QVERIFY2(atTheTop >= 0.8 * inside,
                 qPrintable(QStringLiteral("%1 pixels' worth at the top, %2 inside").arg(atTheTop).arg(inside)));
        timeWindow->setAutoScroll(true);
    }

    // A segment to a point far past the window, even beyond any pixel
    // coordinate, is drawn where it lies: as the same line to a point just
    // past the edge.
    void farPointsAreDrawnWhereTheyLie_data()
    {
        QTest::addColumn<double>("farX");
        QTest::newRow("a thousand plot widths") << 60'000.0;
        QTest::newRow("10^9 s") << 1e9;
        QTest::newRow("10^300 s") << 1e300;
    }

    void farPointsAreDrawnWhereTheyLie()
    {
        QFETCH(double, farX);
        Chart::instance()->clear();
        timeWindow->setShowAll(false);
        timeWindow->setAutoScroll(false);
        const auto drawnTo = [this](double x) {
            Chart::instance()->p()->setData({{0, 1}, {30, 0.25}, {x, 0.25}, {x, 0.75}});
            records->flush();
            timeWindow->setWindow(0, 60);
            return picture(true);
        };
        const QImage near = drawnTo(61);
        const QImage far = drawnTo(farX);
        const Difference difference = compare(far, near, [](int) { return false; });
        qInfo("%d pixels differ, by at most %d of 255; %d visibly", difference.pixels, difference.largest,
              difference.visible);
        QCOMPARE(difference.pixels, 0);
        timeWindow->setAutoScroll(true);
    }
};

QTEST_MAIN(TestChartRender)

#include "tst_chart_render.moc"
