#include "tavrik/chart/curvebuffer.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

using Points = QList<QPointF>;
using curvebuffer::Columns;

Q_DECLARE_METATYPE(Columns)

class TestCurveBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The points inside the window and the nearest beyond each edge.
    void cut_data()
    {
        QTest::addColumn<Points>("curve");
        QTest::addColumn<Columns>("columns");
        QTest::addColumn<Points>("held");
        const Points curve{{0, 1}, {10, 2}, {20, 3}, {30, 4}, {40, 5}};
        QTest::newRow("inside and one beyond each edge") << curve << Columns{15, 25} << Points{{10, 2}, {20, 3}, {30, 4}};
        QTest::newRow("points on the edges are inside") << curve << Columns{10, 30}
                                                        << Points{{0, 1}, {10, 2}, {20, 3}, {30, 4}, {40, 5}};
        QTest::newRow("a window between two points") << curve << Columns{12, 18} << Points{{10, 2}, {20, 3}};
        QTest::newRow("past the end") << curve << Columns{50, 60} << Points{{40, 5}};
        QTest::newRow("before the start") << curve << Columns{-20, -10} << Points{{0, 1}};
        QTest::newRow("the whole curve") << curve << Columns{0, 40} << curve;
        // A step rises at one x: the point beyond an edge is the nearer one.
        QTest::newRow("steps beyond the edges")
            << Points{{5, 0}, {5, 1}, {20, 1}, {20, 2}, {40, 2}, {40, 3}} << Columns{10, 30}
            << Points{{5, 1}, {20, 1}, {20, 2}, {40, 2}};
        QTest::newRow("an empty curve") << Points{} << Columns{0, 60} << Points{};
        // No window to cut to: the whole curve.
        QTest::newRow("an empty window") << curve << Columns{0, 0} << curve;
        QTest::newRow("an inverted window") << curve << Columns{30, 10} << curve;
        QTest::newRow("an endless window")
            << curve << Columns{0, std::numeric_limits<double>::infinity()} << curve;
    }

    void cut()
    {
        QFETCH(Points, curve);
        QFETCH(Columns, columns);
        QFETCH(Points, held);
        QCOMPARE(curvebuffer::filled(curve, columns).points, held);
    }

    // Where a quarter of a pixel column holds more than four points: its
    // first, lowest, highest and last, in the curve's order.
    void reduction_data()
    {
        QTest::addColumn<Points>("curve");
        QTest::addColumn<Columns>("columns");
        QTest::addColumn<Points>("held");
        // A quarter column per second of [0, 10]: 2.5 pixels.
        const Columns seconds{0, 10, 0, 2.5};
        QTest::newRow("four points stay")
            << Points{{0.1, 1}, {0.2, 5}, {0.3, 0}, {0.4, 2}} << seconds << Points{{0.1, 1}, {0.2, 5}, {0.3, 0}, {0.4, 2}};
        QTest::newRow("high before low")
            << Points{{0.1, 1}, {0.2, 5}, {0.3, 3}, {0.4, 0}, {0.5, 2}, {0.6, 1.5}} << seconds
            << Points{{0.1, 1}, {0.2, 5}, {0.4, 0}, {0.6, 1.5}};
        QTest::newRow("low before high")
            << Points{{1.0, 1}, {1.2, 0}, {1.4, 3}, {1.5, 9}, {1.7, 2}, {1.9, 4}} << seconds
            << Points{{1.0, 1}, {1.2, 0}, {1.5, 9}, {1.9, 4}};
        QTest::newRow("the first is the lowest, the last the highest")
            << Points{{2.0, 0}, {2.2, 1}, {2.4, 0.5}, {2.6, 2}, {2.8, 3}} << seconds
            << Points{{2.0, 0}, {2.8, 3}};
        QTest::newRow("each column for itself")
            << Points{{0.1, 1}, {0.2, 5}, {0.3, 0}, {0.4, 2}, {0.5, 1}, {1.1, 7}, {1.2, 7}, {5.5, 1}} << seconds
            << Points{{0.1, 1}, {0.2, 5}, {0.3, 0}, {0.5, 1}, {1.1, 7}, {1.2, 7}, {5.5, 1}};
        // The columns are the plot's pixels: its left edge half a quarter
        // further moves them.
        QTest::newRow("columns start at the plot's edge")
            << Points{{0.4, 1}, {0.5, 5}, {0.6, 0}, {0.7, 2}, {0.8, 1}, {0.9, 3}} << Columns{0, 10, 0.125, 2.5}
            << Points{{0.4, 1}, {0.5, 5}, {0.6, 0}, {0.9, 3}};
        QTest::newRow("a value that is not a number keeps the column")
            << Points{{0.1, 1}, {0.2, 5}, {0.3, std::nan("")}, {0.4, 2}, {0.5, 1}} << seconds
            << Points{{0.1, 1}, {0.2, 5}, {0.3, std::nan("")}, {0.4, 2}, {0.5, 1}};
        QTest::newRow("the points beyond the edges stay single")
            << Points{{-3, 0}, {-2, 1}, {-1, 2}, {0.1, 1}, {11, 1}, {12, 2}, {13, 0}, {14, 4}, {15, 1}} << seconds
            << Points{{-1, 2}, {0.1, 1}, {11, 1}};
    }

    void reduction()
    {
        QFETCH(Points, curve);
        QFETCH(Columns, columns);
        QFETCH(Points, held);
        const curvebuffer::Buffer buffer = curvebuffer::filled(curve, columns);
        const Points& points = buffer.points;
        QCOMPARE(points.size(), held.size());
        for (qsizetype i = 0; i < held.size(); ++i) {
            QCOMPARE(points[i].x(), held[i].x());
            QVERIFY2(points[i].y() == held[i].y() || (std::isnan(points[i].y()) && std::isnan(held[i].y())),
                     qPrintable(QString::number(i)));
        }
        // Each reduced column says where its points are and how many it
        // stands for: with those in place of the kept ones, the buffer
        // stands for every point of the curve from its first to its last.
        qsizetype represented = points.size();
        qsizetype after = 0;
        for (const curvebuffer::Reduced& column : buffer.reduced) {
            QVERIFY(column.at >= after && column.kept >= 2 && column.kept <= 4 && column.source > 4);
            after = column.at + column.kept;
            represented += column.source - column.kept;
        }
        QVERIFY(after <= points.size());
        if (!points.isEmpty())
            QCOMPARE(represented, curve.indexOf(points.last()) - curve.indexOf(points.first()) + 1);
    }

    // Long recordings that grow point by point, with an open end that moves
    // on and gives way: after every step the buffer brought up to date equals
    // one made afresh, and says whether it changed.
    void updatesEqualAFreshBuffer()
    {
        QRandomGenerator random(1234);
        for (int round = 0; round < 30; ++round) {
            const Columns columns{double(random.bounded(200)), double(random.bounded(200)) + 200 + random.bounded(400),
                                  random.bounded(2.0), double(random.bounded(50, 300))};
            Points curve;
            curvebuffer::Buffer buffer = curvebuffer::filled(curve, columns);
            bool openEnd = false;
            double x = 0;
            for (int step = 0; step < 400; ++step) {
                qsizetype unchanged = curve.size();
                if (openEnd && random.bounded(3) == 0) {
                    // The open end moves on with the recording.
                    curve.last().setX(curve.last().x() + random.bounded(100));
                    unchanged = curve.size() - 1;
                } else {
                    if (openEnd) {
                        curve.removeLast();
                        unchanged = curve.size();
                        openEnd = false;
                    }
                    for (int n = random.bounded(1, 20); n > 0; --n) {
                        x += random.bounded(0, 4) * random.generateDouble();
                        curve.append({x, random.generateDouble() * 10});
                    }
                    if (random.bounded(3) == 0) {
                        curve.append({x + random.bounded(30), 3});
                        openEnd = true;
                    }
                }
                const curvebuffer::Buffer before = buffer;
                const bool changed = curvebuffer::update(buffer, curve, unchanged, columns);
                const curvebuffer::Buffer fresh = curvebuffer::filled(curve, columns);
                QVERIFY2(curvebuffer::identicalPoints(buffer.points, fresh.points) && buffer.reduced == fresh.reduced,
                         qPrintable(QStringLiteral("round %1, step %2").arg(round).arg(step)));
                QCOMPARE(changed, !curvebuffer::identicalPoints(before.points, fresh.points) || before.reduced != fresh.reduced);
            }
        }
    }

    // A point added beyond the right edge leaves the buffer as it is; new
    // columns or a new window make it afresh.
    void pointsBeyondTheWindowChangeNothing()
    {
        Points curve;
        for (int i = 0; i < 1000; ++i)
            curve.append({i * 0.1, std::sin(i / 3.0)});
        // Ten points to a quarter of a pixel column: reduced.
        const Columns window{10, 40, 0.3, 7.5};
        curvebuffer::Buffer buffer = curvebuffer::filled(curve, window);
        const Points held = buffer.points;
        QVERIFY(held.size() <= 4 * 31 + 2);
        curve.append({200, 5});
        QVERIFY(!curvebuffer::update(buffer, curve, curve.size() - 1, window));
        QVERIFY(curvebuffer::identicalPoints(buffer.points, held));
        QVERIFY(curvebuffer::update(buffer, curve, curve.size(), {10, 40, 0.3, 60}));
        QVERIFY(curvebuffer::update(buffer, curve, curve.size(), {11, 41, 0.3, 60}));
        QCOMPARE(buffer.points.first(), curve[109]);
    }
};

QTEST_MAIN(TestCurveBuffer)

#include "tst_curvebuffer.moc"
