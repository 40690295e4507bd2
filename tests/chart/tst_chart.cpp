/*
 * Tests the Chart singleton, its fifteen ChartLine curves and the ChartMetaData entries of its
 * catalogue. The checks cover the meta-object interface, the silent and bindable time window,
 * fuzzy comparison in setData, clear, addPoint and its refusal of non-finite points, incremental
 * reading with pointsFrom, point delivery from another thread, lookup of curves by enum, and
 * copying, comparing, sorting, locking and QML copies of catalogue entries. Every test works on
 * the one shared Chart, so cleanup resets its points, catalogue, curve names, registered series
 * and time window after each test.
 */
#include "support/logcapture.h"
#include "support/signallog.h"
#include "tavrik/chart/chart.h"

#include <QApplication>
#include <QJSEngine>
#include <QLineSeries>
#include <QMetaProperty>
#include <QPointer>
#include <QProperty>
#include <QValueAxis>
#include <QtTest>

#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <vector>

using Step = std::function<void(ChartMetaData&)>;
// QFETCH can only take types known to the meta-type system, so the setter function and the
// meta-object pointer are declared here.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(const QMetaObject*)

namespace {

// Makes a fresh shared entry for each row, so two catalogues built from equal rows share no
// element.
ChartMetaDataList catalogue(const QList<ChartMetaDataFields>& rows)
{
    ChartMetaDataList list;
    for (const ChartMetaDataFields& row : rows)
        list.append(std::make_shared<ChartMetaData>(row));
    return list;
}

// A finished run; rows differ only by name and duration, and 755 elsewhere is one more than this
// default.
ChartMetaDataFields run(const QString& name, int duration = 754)
{
    return {name, QStringLiteral("success"), QStringLiteral("Reinigung abgeschlossen"),
            QStringLiteral("02.06.2025 08:14:03"), duration};
}

QStringList namesOf(const QList<ChartMetaDataFields>& rows)
{
    QStringList names;
    for (const ChartMetaDataFields& row : rows)
        names << row.name;
    return names;
}

// Every signal of the Chart and of its 15 curves.
struct ChartSignals
{
    // One log for the Chart, then one per curve in the order lines() gives them.
    std::vector<std::unique_ptr<SignalLog>> logs;
    explicit ChartSignals(Chart* chart)
    {
        logs.push_back(std::make_unique<SignalLog>(chart));
        for (ChartLine* line : chart->lines())
            logs.push_back(std::make_unique<SignalLog>(line));
    }
    // Chart names come first, then each curve's in that order.
    QByteArrayList emitted() const
    {
        QByteArrayList names;
        for (const auto& log : logs)
            names += log->emitted();
        return names;
    }
};

} // namespace

class TestChart : public QObject
{
    Q_OBJECT
    Chart* chart = Chart::instance();

private Q_SLOTS:
    // Returns the singleton to the state startValues checks, so no test depends on the one before
    // it.
    void cleanup()
    {
        chart->clear();
        chart->setMetaDataList({});
        for (ChartLine* line : chart->lines()) {
            line->setName(QString());
            // Drops any series and axis a test registered, so later tests start with none.
            line->registerQmlLine(nullptr, nullptr);
        }
        chart->setShownSecs(60.0);
        chart->setPrevXMin(0.0);
        chart->setPrevXMax(60.0);
    }

    // The values the Python rows leave out: the time window and the lists.
    void startValues()
    {
        QCOMPARE(chart->shownSecs(), 60.0);
        QCOMPARE(chart->prevXMin(), 0.0);
        QCOMPARE(chart->prevXMax(), 60.0);
        QCOMPARE(chart->metaDataFields().size(), 0);
        for (ChartLine* line : chart->lines()) {
            QCOMPARE(line->data(), QList<QPointF>());
            QCOMPARE(line->name(), QString());
            QCOMPARE(line->parent(), chart);
        }
        const QMetaObject* meta = chart->metaObject();
        for (const char* name : {"shownSecs", "prevXMin", "prevXMax"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            // Writable without a notify signal: a write changes the value silently, as
            // timeWindowWritesEmitNothing shows.
            QVERIFY2(property.isWritable() && !property.hasNotifySignal(), name);
        }
        QVERIFY(meta->property(meta->indexOfProperty("prevXMin")).isBindable());
        QVERIFY(meta->property(meta->indexOfProperty("prevXMax")).isBindable());
        const QMetaProperty list = meta->property(meta->indexOfProperty("metaDataList"));
        // The catalogue cannot be written as a property; it changes only through setMetaDataList
        // and the emit methods and is announced by metaDataListChanged.
        QVERIFY(!list.isWritable());
        QCOMPARE(list.notifySignal().name(), QByteArray("metaDataListChanged"));
    }

    // The meta-objects' own methods and properties in their fixed order
    // (name and type): the indices are part of the interface.
    void metaObjectOrder_data()
    {
        QTest::addColumn<const QMetaObject*>("meta");
        QTest::addColumn<QByteArrayList>("methods");
        QTest::addColumn<QByteArrayList>("properties");
        QByteArrayList chartProperties;
        // The curves are in alphabetical order, the same order as lines() and as the line list in
        // curvesByEnum_data.
        for (const char* line : {"co2", "heiss", "kalt", "kanal", "kreis", "lIn", "lOut", "luft", "lw", "p", "pumpe",
                                 "sIn", "sOut", "steam", "step"})
            chartProperties << QByteArray(line) + " ChartLine*";
        chartProperties << "shownSecs double" << "prevXMin double" << "prevXMax double" << "active bool"
                        << "savable bool" << "currentName QString" << "assignedNames QStringList"
                        << "stepNames QStringList" << "actuatorNames QStringList"
                        << "metaDataList QQmlListProperty<ChartMetaData>";
        QTest::newRow("Chart") << &Chart::staticMetaObject
                               << QByteArrayList{"activeChanged()", "savableChanged()", "currentNameChanged()",
                                                 "assignedNamesChanged()", "stepNamesChanged()",
                                                 "actuatorNamesChanged()", "metaDataListChanged()",
                                                 "toPy(Chart::ChartEnum,QJSValue)"}
                               << chartProperties;
        QTest::newRow("ChartLine") << &ChartLine::staticMetaObject
                                   << QByteArrayList{"dataChanged()", "nameChanged()", "pointAdded(QPointF)",
                                                     "registerQmlLine(QLineSeries*,QValueAxis*)"}
                                   << QByteArrayList{"data QList<QPointF>", "name QString"};
        QTest::newRow("ChartMetaData") << &ChartMetaData::staticMetaObject
                                       << QByteArrayList{"nameChanged()", "resultChanged()", "statusChanged()",
                                                         "dateTimeStrChanged()", "durationChanged()"}
                                       << QByteArrayList{"name QString", "result QString", "status QString",
                                                         "dateTimeStr QString", "duration int"};
    }

    void metaObjectOrder()
    {
        QFETCH(const QMetaObject*, meta);
        QFETCH(QByteArrayList, methods);
        QFETCH(QByteArrayList, properties);
        QByteArrayList ownMethods;
        // methodOffset skips QObject's inherited methods, so only the class's own methods are
        // listed.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            ownMethods << meta->method(i).methodSignature();
        // Only the leading part is compared: members added after the listed ones pass, an
        // insertion or reordering among them fails.
        QCOMPARE(ownMethods.mid(0, methods.size()), methods);
        QByteArrayList ownProperties;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            ownProperties << QByteArray(meta->property(i).name()) + ' ' + meta->property(i).typeName();
        QCOMPARE(ownProperties.mid(0, properties.size()), properties);
    }

    void timeWindowWritesEmitNothing()
    {
        SignalLog log(chart);
        // Written through the meta-object as QML would write it.
        chart->metaObject()->property(chart->metaObject()->indexOfProperty("shownSecs")).write(chart, 30.0);
        QCOMPARE(chart->shownSecs(), 30.0);

        // A write replaces a binding and tells the observers, once per change.
        QProperty<double> source(5.0);
        // The binding doubles the source: 5 gives 10, and 6 later gives 12.
        chart->bindablePrevXMin().setBinding([&] { return source.value() * 2; });
        QCOMPARE(chart->prevXMin(), 10.0);
        int observed = 0;
        const QPropertyNotifier notifier = chart->bindablePrevXMin().addNotifier([&] { ++observed; });
        source = 6.0;
        QCOMPARE(chart->prevXMin(), 12.0);
        // The first write removes the binding and notifies; with the change from 6 that makes two.
        // The second write of the same value notifies nothing, so the count stays 2.
        chart->setPrevXMin(3.0);
        chart->setPrevXMin(3.0);
        QCOMPARE(observed, 2);
        // With the binding gone the source no longer reaches prevXMin, which stays 3.
        source = 7.0;
        QCOMPARE(chart->prevXMin(), 3.0);
        QVERIFY(!chart->bindablePrevXMin().hasBinding());
        QCOMPARE(log.emitted(), QByteArrayList());
    }

    // Each row: the stored points, then the points set again.
    void setDataComparesFuzzily_data()
    {
        QTest::addColumn<QList<QPointF>>("stored");
        QTest::addColumn<QList<QPointF>>("next");
        QTest::addColumn<bool>("changed");
        const QList<QPointF> two{{1.0, 2.0}, {3.0, 0.0}};
        QTest::newRow("same points") << two << two << false;
        // A difference of 1e-13 on 1.0 is below the relative tolerance, so the points count as the
        // same.
        QTest::newRow("within 1e-12 relative") << two << QList<QPointF>{{1.0 + 1e-13, 2.0}, {3.0, 0.0}} << false;
        // Near zero the comparison tolerates 1e-13 but not 1e-11.
        QTest::newRow("0 against 1e-13") << two << QList<QPointF>{{1.0, 2.0}, {3.0, 1e-13}} << false;
        QTest::newRow("0 against 1e-11") << two << QList<QPointF>{{1.0, 2.0}, {3.0, 1e-11}} << true;
        // 2e-9 on 2.0 is a relative difference of 1e-9, too large to count as equal.
        QTest::newRow("relative 1e-9") << two << QList<QPointF>{{1.0, 2.0 + 2e-9}, {3.0, 0.0}} << true;
        // A different number of points always counts as a change.
        QTest::newRow("one point more") << two << (two + QList<QPointF>{{4.0, 1.0}}) << true;
        QTest::newRow("emptied") << two << QList<QPointF>() << true;
        QTest::newRow("empty on empty") << QList<QPointF>() << QList<QPointF>() << false;
    }

    void setDataComparesFuzzily()
    {
        QFETCH(QList<QPointF>, stored);
        QFETCH(QList<QPointF>, next);
        QFETCH(bool, changed);
        ChartLine* line = chart->p();
        // Stored before the log starts, so only the second setData is logged.
        line->setData(stored);
        SignalLog log(line);
        QCOMPARE(line->setData(next), changed);
        QCOMPARE(log.emitted(), changed ? QByteArrayList{"dataChanged"} : QByteArrayList());
        // What is kept is exactly what was stored last.
        const QList<QPointF> kept = line->data();
        // When nothing changed the earlier points stay; the near-equal new ones do not replace
        // them.
        QCOMPARE(kept.size(), (changed ? next : stored).size());
        for (qsizetype i = 0; i < kept.size(); ++i) {
            QCOMPARE(kept[i].x(), (changed ? next : stored)[i].x());
            QCOMPARE(kept[i].y(), (changed ? next : stored)[i].y());
        }
    }

    void clearEmitsForCurvesThatHeldPoints()
    {
        chart->setActive(true);
        chart->setStepNames({QStringLiteral("Lauge")});
        chart->lw()->setName(QStringLiteral("Leitwert"));
        ChartSignals all(chart);
        // With every curve empty, clear emits nothing, although the Chart is active and has step
        // names and a curve name.
        chart->clear();
        QCOMPARE(all.emitted(), QByteArrayList());

        chart->lw()->setData({{1, 2}});
        chart->step()->addPoint({1, 1});
        ChartSignals some(chart);
        chart->clear();
        // One dataChanged for each curve that held points, lw before step.
        QCOMPARE(some.emitted(), (QByteArrayList{"dataChanged", "dataChanged"}));
        QCOMPARE(chart->lw()->data(), QList<QPointF>());
        QCOMPARE(chart->step()->data(), QList<QPointF>());
        // Clear empties the points only; curve names, active and step names remain.
        QCOMPARE(chart->lw()->name(), QStringLiteral("Leitwert"));
        QVERIFY(chart->active());
        QCOMPARE(chart->stepNames(), QStringList{"Lauge"});
        // cleanup does not reset active or the step names, so they are reset here.
        chart->setActive(false);
        chart->setStepNames({});
    }

    // Every point is kept, before the page registers a series as after, and
    // nothing is logged for it.
    void addPointKeepsEveryPoint()
    {
        ChartLine* line = chart->p();
        line->setName(QStringLiteral("Druck"));
        SignalLog log(line);
        // Collects the log lines written while it lives.
        LogCapture capture;
        line->addPoint({12.5, 3});
        line->addPoint({13, 2.5});

        QLineSeries series;
        QValueAxis axis;
        SignalLog registering(line);
        line->registerQmlLine(&series, &axis);
        // Registering a series is silent.
        QCOMPARE(registering.emitted(), QByteArrayList());
        QCOMPARE(line->series(), &series);
        QCOMPARE(line->axis(), &axis);
        line->addPoint({14, 2});
        QCOMPARE(capture.critical(), QStringList());
        // Each point gives its own pointAdded; none of the three gives dataChanged.
        QCOMPARE(log.emitted(), (QByteArrayList{"pointAdded", "pointAdded", "pointAdded"}));
        QCOMPARE(line->data(), (QList<QPointF>{{12.5, 3}, {13, 2.5}, {14, 2}}));
        QCOMPARE(series.count(), 0); // the model never draws
    }

    // A point with a coordinate that is no finite number is refused, alone or
    // in a list; one line per streak of refusals.
    void pointsThatAreNotFiniteAreRefused()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        ChartLine* line = chart->lw();
        line->setName(QStringLiteral("Leitwert"));
        line->clear();
        SignalLog log(line);
        LogCapture capture;
        // Three refused points in a row make one streak: a single critical line naming the first
        // bad point and the curve.
        line->addPoint({nan, 1});
        line->addPoint({1, -inf});
        line->addPoint({inf, inf});
        QCOMPARE(line->data(), QList<QPointF>());
        QCOMPARE(log.emitted(), QByteArrayList());
        QCOMPARE(capture.critical(), QStringList{"[ChartLine WERT UNGÜLTIG] QPointF(nan,1) wird ignoriert. Kurve: Leitwert"});

        // A good point ends the streak, so the next bad point writes the second line.
        line->addPoint({2, 3});
        line->addPoint({3, nan});
        QCOMPARE(capture.critical().size(), 2);
        line->addPoint({4, 4});
        // The list keeps its finite points and drops the others; it differs from what was stored,
        // so setData returns true, and its refusals start a third streak after the good point.
        QVERIFY(line->setData({{0, 1}, {nan, 2}, {1, 2}, {2, inf}}));
        QCOMPARE(line->data(), (QList<QPointF>{{0, 1}, {1, 2}}));
        QCOMPARE(capture.critical().size(), 3);
        // After the bad point is dropped the list equals what is stored, so setData returns false;
        // the streak continues and no line is added.
        QVERIFY(!line->setData({{0, 1}, {1, 2}, {nan, nan}}));
        QCOMPARE(capture.critical().size(), 3);
        line->addPoint({2, 2});
        line->addPoint({inf, 0});
        // The good point ends the streak, and the infinite one writes the fourth line.
        QCOMPARE(capture.critical().size(), 4);
        line->clear();
    }

    // A drawing helper reads what is new since it last looked, and sees a
    // replacement of the whole list.
    void pointsFromAnIndex()
    {
        ChartLine* line = chart->lw();
        line->setData({{0, 1}, {1, 2}});
        // Returns the points from an index on, the total count and a counter of whole-list
        // replacements.
        const ChartLine::Points first = line->pointsFrom(0);
        line->addPoint({2, 3});
        // From index 2 only the added point comes back, with a size of 3 and the same counter.
        const ChartLine::Points next = line->pointsFrom(first.size);
        QCOMPARE(next.points, (QList<QPointF>{{2, 3}}));
        QCOMPARE(next.size, 3);
        QCOMPARE(next.replacements, first.replacements);
        line->setData({{5, 5}});
        // After a replacement the old index 3 is past the new size of 1, so no points come back,
        // and the counter rises by one to show the reader its index no longer fits.
        const ChartLine::Points replaced = line->pointsFrom(next.size);
        QCOMPARE(replaced.points, QList<QPointF>());
        QCOMPARE(replaced.size, 1);
        QCOMPARE(replaced.replacements, first.replacements + 1);
    }

    // A controller thread adding points flat out, with a whole list in
    // between: on this thread every point added after the list arrives once,
    // in order, and the list is announced; nothing is queued per point.
    void pointsFromAThreadArriveEachOnceInOrder()
    {
        ChartLine* line = chart->lw();
        QLineSeries series;
        line->registerQmlLine(&series, nullptr);
        QList<QPointF> added;
        int wholeLists = 0;
        QObject receiver;
        // The receiver lives on this thread, so the handler runs here, which it also checks.
        connect(line, &ChartLine::pointAdded, &receiver, [&](QPointF point) {
            QCOMPARE(QThread::currentThread(), thread());
            added << point;
        });
        connect(line, &ChartLine::dataChanged, &receiver, [&] { ++wholeLists; });
        constexpr int points = 100000;
        // Runs on another thread, and wait blocks this one, so no event is handled until all
        // points are added; delivery happens only afterwards.
        std::async(std::launch::async, [line] {
            line->setData({{-1, 0}});
            for (int i = 0; i < points; ++i)
                line->addPoint({double(i), double(i % 7)});
        }).wait();
        // One more than the added points, for the point of the setData list.
        QCOMPARE(line->data().size(), points + 1);
        QTRY_COMPARE(added.size(), points);
        // Events are handled once more after all points arrived; the count must stay, so no point
        // comes twice.
        QCoreApplication::processEvents();
        QCOMPARE(added.size(), points);
        for (int i = 0; i < points; ++i)
            QCOMPARE(added.at(i), QPointF(i, i % 7));
        QCOMPARE(wholeLists, 1);
    }

    void aDestroyedSeriesCountsAsNone()
    {
        auto series = std::make_unique<QLineSeries>();
        chart->kalt()->registerQmlLine(series.get(), nullptr);
        // Destroying the series after registration leaves the curve with none.
        series.reset();
        QCOMPARE(chart->kalt()->series(), nullptr);
        chart->kalt()->addPoint({1, 1});
        // Points are still stored without a series.
        QCOMPARE(chart->kalt()->data().last(), QPointF(1, 1));
    }

    void curvesByEnum_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("fromActuator"); // property of the curve, empty for none
        QTest::addColumn<QByteArray>("fromLine");
        // By actuator enum value; an empty entry inside the list is an output with no curve.
        const QByteArrayList byOutput{"lIn", "sIn", "kalt", "heiss", "kreis", "sOut", "lOut",
                                      "luft", "co2", "kanal", "pumpe", "", "steam", ""};
        const QByteArrayList byLine{"", "co2", "heiss", "kalt", "kanal", "kreis", "lIn", "lOut",
                                    "luft", "lw", "p", "pumpe", "sIn", "sOut", "steam", "step"};
        // From one below to one above both ranges; QByteArrayList::value gives an empty name
        // outside the list, so those values expect no curve.
        for (int value = -1; value <= 16; ++value)
            QTest::addRow("%d", value) << value << byOutput.value(value) << byLine.value(value);
    }

    void curvesByEnum()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, fromActuator);
        QFETCH(QByteArray, fromLine);
        const auto curve = [this](const QByteArray& property) {
            // Reads the expected curve through the Chart property of that name.
            return property.isEmpty() ? nullptr : chart->property(property.constData()).value<ChartLine*>();
        };
        QCOMPARE(chart->lineFromActuatorEnum(ActuatorEnums::ActuatorEnum(value)), curve(fromActuator));
        QCOMPARE(chart->lineFromLineEnum(Chart::LineEnum(value)), curve(fromLine));
        // lines() is indexed by the line enum minus one; value 0 has no curve.
        if (value >= 1 && value <= 15)
            QCOMPARE(chart->lines()[value - 1], curve(fromLine));
    }

    void metaDataSetters_data()
    {
        QTest::addColumn<Step>("write");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("name") << Step([](ChartMetaData& m) { m.setName("b"); }) << QByteArray("nameChanged");
        QTest::newRow("result") << Step([](ChartMetaData& m) { m.setResult("error"); }) << QByteArray("resultChanged");
        QTest::newRow("status") << Step([](ChartMetaData& m) { m.setStatus("Abbruch"); }) << QByteArray("statusChanged");
        QTest::newRow("dateTimeStr") << Step([](ChartMetaData& m) { m.setDateTimeStr("03.06.2025"); })
                                     << QByteArray("dateTimeStrChanged");
        QTest::newRow("duration") << Step([](ChartMetaData& m) { m.setDuration(755); }) << QByteArray("durationChanged");
    }

    // Each value: its own signal once, nothing for the same value; the
    // object then differs from its former self in that value alone.
    void metaDataSetters()
    {
        QFETCH(Step, write);
        QFETCH(QByteArray, signal);
        // The copy starts equal to its source, so any difference afterwards comes from the write.
        const ChartMetaData before(run(QStringLiteral("a")));
        ChartMetaData data(before);
        QVERIFY(data == before);
        SignalLog log(&data);
        write(data);
        // The second write of the same value must emit nothing.
        write(data);
        QCOMPARE(log.emitted(), QByteArrayList{signal});
        QVERIFY(data != before);
        // chopped(7) removes "Changed", giving the property name, whose notify signal must be the
        // one emitted.
        QCOMPARE(data.metaObject()->property(data.metaObject()->indexOfProperty(signal.chopped(7))).notifySignal().name(),
                 signal);
    }

    void metaDataEqualityIsExact()
    {
        const ChartMetaData abc(run(QStringLiteral("abc")));
        QVERIFY(abc == ChartMetaData(run(QStringLiteral("abc"))));
        // Equality compares the name case-sensitively and the duration as well.
        QVERIFY(abc != ChartMetaData(run(QStringLiteral("ABC"))));
        QVERIFY(abc != ChartMetaData(run(QStringLiteral("abc"), 755)));
        QVERIFY(abc == abc);
    }

    void metaDataCopiesAreNewParentlessObjects()
    {
        ChartMetaData source(run(QStringLiteral("Fass 1")));
        source.setParent(chart);
        source.setObjectName(QStringLiteral("quelle"));
        // A copy takes the fields only: no parent and no object name.
        const ChartMetaData copy(source);
        QCOMPARE(copy.fields(), source.fields());
        QCOMPARE(copy.parent(), nullptr);
        QCOMPARE(copy.objectName(), QString());
        source.setParent(nullptr);

        ChartMetaData target;
        SignalLog log(&target);
        // Assignment, also from itself, copies the fields without emitting anything.
        target = source;
        const ChartMetaData& itself = target;
        target = itself;
        QCOMPARE(target.fields(), source.fields());
        QCOMPARE(log.emitted(), QByteArrayList());
    }

    void setMetaDataListTakesCopiesOfADifferentList_data()
    {
        QTest::addColumn<QList<ChartMetaDataFields>>("next");
        QTest::addColumn<bool>("changed");
        QTest::newRow("equal") << QList<ChartMetaDataFields>{run("a"), run("b")} << false;
        QTest::newRow("duration only") << QList<ChartMetaDataFields>{run("a"), run("b", 1)} << true;
        QTest::newRow("other order") << QList<ChartMetaDataFields>{run("b"), run("a")} << true;
        QTest::newRow("shorter") << QList<ChartMetaDataFields>{run("a")} << true;
        QTest::newRow("empty") << QList<ChartMetaDataFields>() << true;
    }

    void setMetaDataListTakesCopiesOfADifferentList()
    {
        QFETCH(QList<ChartMetaDataFields>, next);
        QFETCH(bool, changed);
        chart->setMetaDataList(catalogue({run("a"), run("b")}));
        SignalLog log(chart);
        // Fresh objects, so the "equal" row shows that lists are compared by their fields, not by
        // their elements' identity.
        const ChartMetaDataList list = catalogue(next);
        QCOMPARE(chart->setMetaDataList(list), changed);
        QCOMPARE(log.emitted(), changed ? QByteArrayList{"metaDataListChanged"} : QByteArrayList());
        if (!changed)
            return;
        QCOMPARE(chart->metaDataFields(), next);
        if (!next.isEmpty()) {
            // Changing an entry of the list handed in leaves the Chart unchanged: it stored
            // copies.
            list.at(0).setStatus(QStringLiteral("später geändert"));
            QCOMPARE(chart->metaDataFields(), next);
        }
        // Handing the Chart its own list back counts as no change.
        QCOMPARE(chart->setMetaDataList(chart->metaDataListRef()), false);
    }

    void sortIgnoresCase()
    {
        chart->setMetaDataList(catalogue({run("beta"), run("abc"), run("Alpha"), run("gamma"), run("ABC")}));
        const std::shared_ptr<ChartMetaData> beta = chart->findMetaDataByName(QStringLiteral("beta"));
        SignalLog log(chart);
        chart->sortAndEmitMetaDataListChanged();
        QCOMPARE(log.emitted(), QByteArrayList{"metaDataListChanged"});
        const QStringList names = namesOf(chart->metaDataFields());
        // Case is ignored, so "abc" and "ABC" take the first two places in either order; those two
        // are sorted before comparing.
        QCOMPARE(names.mid(2), (QStringList{"Alpha", "beta", "gamma"}));
        QStringList sameButCase = names.mid(0, 2);
        sameButCase.sort();
        QCOMPARE(sameButCase, (QStringList{"ABC", "abc"}));
        // The elements moved as they are.
        QCOMPARE(chart->findMetaDataByName(QStringLiteral("beta")), beta);
    }

    void findReturnsTheStoredElement()
    {
        chart->setMetaDataList(catalogue({run("ABC"), run("abc")}));
        // The search is case-sensitive.
        QCOMPARE(chart->findMetaDataByName(QStringLiteral("Abc")), nullptr);
        const std::shared_ptr<ChartMetaData> found = chart->findMetaDataByName(QStringLiteral("abc"));
        QVERIFY(found);
        QCOMPARE(found, chart->metaDataListRef().element(1));

        SignalLog log(chart);
        // Editing through the found element changes the catalogue silently; the change is only
        // announced by emitMetaDataListChanged.
        found->setStatus(QStringLiteral("geändert"));
        QCOMPARE(chart->metaDataFields().at(1).status, QStringLiteral("geändert"));
        QCOMPARE(log.emitted(), QByteArrayList());
        chart->emitMetaDataListChanged();
        QCOMPARE(log.emitted(), QByteArrayList{"metaDataListChanged"});
    }

    // Python edits the catalogue under its owner's lock (tests/py): that
    // lock is the one the Chart holds while it signals a change.
    void catalogueIsGuardedByTheChartsLock()
    {
        QRecursiveMutex* owner = chart->metaDataListRef().ownerLock();
        QVERIFY(owner);
        // Probes the lock from another thread, since a recursive mutex would always let this
        // thread lock it again.
        const auto freeElsewhere = [owner] {
            return std::async(std::launch::async, [owner] {
                       const bool locked = owner->tryLock();
                       if (locked)
                           owner->unlock();
                       return locked;
                   }).get();
        };
        QList<bool> freeWhileSignalling;
        QObject context;
        // A direct connection runs the handler inside the emission, while the Chart still holds
        // its lock.
        connect(chart, &Chart::metaDataListChanged, &context, [&] { freeWhileSignalling << freeElsewhere(); },
                Qt::DirectConnection);
        chart->emitMetaDataListChanged();
        chart->sortAndEmitMetaDataListChanged();
        // Both ways of announcing a change hold the lock while signalling.
        QCOMPARE(freeWhileSignalling, (QList<bool>{false, false}));
        // The lock is free again once the emission is over.
        QVERIFY(freeElsewhere());
    }

    // QML reads copies the Chart owns; they stay while the list is unchanged
    // and go after the next announced change.
    void qmlElementsAreCopiesOwnedByTheChart()
    {
        chart->setMetaDataList(catalogue({run("a"), run("b")}));
        QQmlListProperty<ChartMetaData> list = chart->metaDataListQml();
        QCOMPARE(list.count(&list), 2);
        // A QPointer, to see when the copy is deleted.
        const QPointer<ChartMetaData> first = list.at(&list, 0);
        QVERIFY(first);
        QVERIFY(first.get() != chart->metaDataListRef().element(0).get());
        QCOMPARE(first->fields(), run("a"));
        QCOMPARE(first->parent(), chart);
        QCOMPARE(QJSEngine::objectOwnership(first), QJSEngine::CppOwnership);
        // Reading the same index again gives the same copy while the list is unchanged.
        QCOMPARE(list.at(&list, 0), first.get());
        first->setStatus(QStringLiteral("nur die Kopie"));
        // Editing the copy leaves the catalogue as it was.
        QCOMPARE(chart->metaDataFields().at(0), run("a"));
        // An index past the end gives no object.
        QCOMPARE(list.at(&list, 2), nullptr);

        chart->emitMetaDataListChanged();
        // After an announced change the index gives a new copy; the old one remains until deferred
        // deletions run.
        QVERIFY(list.at(&list, 0) != first.get());
        QVERIFY(first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The old copy was scheduled for deferred deletion and is gone once those events run.
        QVERIFY(!first);
        QCOMPARE(list.at(&list, 0)->fields(), run("a"));
    }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
