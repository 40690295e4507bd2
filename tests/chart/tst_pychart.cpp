/*
 * Tests the Python binding of the Chart singleton by running Python text in an embedded host and
 * checking the results against the C++ side. init gives each test a cleared host with the module
 * imported and two helpers: run builds one metadata row and catalogue builds a ChartMetaDataList
 * from names. cleanup returns the shared Chart to an empty state. Tests compare the repr strings
 * that eval returns and use a SignalLog on the Chart to check which signals fired, or that none
 * did.
 */
#include "pyhost.h"
#include "support/signallog.h"
#include "tavrik/chart/chart.h"

#include <QLineSeries>
#include <QValueAxis>
#include <QtTest>

namespace py = pybind11;

namespace {

// Collects each row's name in order, so a catalogue can be compared with a plain string list; an
// empty list gives an empty result.
QStringList namesOf(const QList<ChartMetaDataFields>& rows)
{
    QStringList names;
    for (const ChartMetaDataFields& row : rows)
        names << row.name;
    return names;
}

} // namespace

// tavrik.chart from the controller's side. The plain properties are also
// written from Python in tests/backends, the list class in tests/py.
class TestPyChart : public QObject
{
    Q_OBJECT
    pytest::PyHost py;
    // The process-wide instance is shared by every test, so state one test leaves on it would
    // reach the next unless cleanup resets it.
    Chart* chart = Chart::instance();

private Q_SLOTS:
    // Every row that run builds has result 'success' and status 'ok'. catalogueIsEditedInPlace
    // relies on that 'ok' when it reads status through the QML view.
    void init()
    {
        py.clear();
        PY_VERIFY(py.exec("import gc, tavrik.chart\n"
                          "from tavrik.actuator import ActuatorEnum\n"
                          "from tavrik.chart import Chart, ChartClass, ChartEnum, ChartLineClass, ChartMetaData, "
                          "ChartMetaDataList, LineEnum\n"
                          "def run(name, duration=0):\n"
                          "    return ChartMetaData(name, 'success', 'ok', '02.06.2025', duration)\n"
                          "def catalogue(*names):\n"
                          "    lst = ChartMetaDataList()\n"
                          "    for name in names:\n"
                          "        lst.append(run(name))\n"
                          "    return lst"));
    }

    // Besides clearing data, step names and catalogue, this unregisters every line's QML series
    // and axis. pointsReachTheGuiThreadInOrder registers a series and axis that live on its stack
    // and are destroyed when that test returns.
    void cleanup()
    {
        chart->clear();
        chart->setMetaDataList({});
        chart->setStepNames({});
        for (ChartLine* line : chart->lines())
            line->registerQmlLine(nullptr, nullptr);
    }

    // Each is refused with a TypeError and leaves the Chart untouched.
    void refusals_data()
    {
        // Each row is a single Python expression, evaluated with its repr or the TypeError it
        // raises.
        QTest::addColumn<QString>("call");
        QTest::newRow("no Chart of Python's") << "ChartClass()";
        QTest::newRow("no curve of Python's") << "ChartLineClass()";
        QTest::newRow("keyword name") << "ChartMetaData(name='a', result='', status='', datetime_str='', duration=0)";
        QTest::newRow("float duration") << "ChartMetaData('a', '', '', '', 1.5)";
        QTest::newRow("output as int") << "Chart.line_from_actuator_enum(0)";
        QTest::newRow("line as int") << "Chart.line_from_line_enum(1)";
        QTest::newRow("catalogue of a Python list") << "setattr(Chart, 'meta_data_list', [run('a')])";
        QTest::newRow("find without a name") << "Chart.find_meta_data_by_name()";
    }

    void refusals()
    {
        QFETCH(QString, call);
        SignalLog log(chart);
        const QString outcome = py.reprOrTypeError(call);
        // The outcome's first character is skipped before the TypeError prefix is matched.
        QVERIFY2(outcome.mid(1).startsWith(QLatin1String("TypeError: ")), qPrintable(outcome));
        QCOMPARE(log.emitted(), QByteArrayList());
        QCOMPARE(chart->metaDataFields().size(), 0);
    }

    void metaDataConstruction()
    {
        // b passes the first text as the keyword filename, while the refusal rows show that name
        // is not accepted as a keyword. c takes no arguments and reads back as empty texts and
        // duration 0.
        PY_VERIFY(py.exec("a = ChartMetaData('Fass 1', 'error', 'Abbruch', '04.06.2025 06:55', 95)\n"
                          "b = ChartMetaData(filename='Fass 2', result='', status='', datetime_str='', duration=3)\n"
                          "c = ChartMetaData()"));
        QCOMPARE(py.eval("[(m.name, m.result, m.status, m.datetime_str, m.duration) for m in (a, b, c)]").value,
                 QStringLiteral("[('Fass 1', 'error', 'Abbruch', '04.06.2025 06:55', 95), "
                                "('Fass 2', '', '', '', 3), ('', '', '', '', 0)]"));
        // Texts of millions of characters are stored as the list shows them.
        PY_VERIFY(py.exec("d = ChartMetaData('Wort ' * 2000000, 'x' * 20000, '', '', 1)"));
        // Worked numbers: a 10,000,000-character name and a 20,000-character result both come back
        // as 10001 characters, the last one '…'.
        QCOMPARE(py.eval("(len(d.name), d.name[-1], len(d.result))").value, QStringLiteral("(10001, '…', 10001)"));
    }

    // One wrapper per curve, whichever way Python reaches it.
    void curvesAreTheSameObjects()
    {
        // The fifteen names are listed in LineEnum order from value 1, so i + 1 pairs each enum
        // value with the attribute of the same name, compared by identity.
        QCOMPARE(py.eval("all(Chart.line_from_line_enum(LineEnum(i + 1)) is getattr(Chart, n) for i, n in enumerate("
                         "'co2 heiss kalt kanal kreis l_in l_out luft lw p pumpe s_in s_out steam step'.split()))")
                     .value,
                 QStringLiteral("True"));
        // The id is taken before a collection and compared after it, so the wrapper must survive
        // gc rather than be made anew on each access.
        PY_VERIFY(py.exec("first = id(Chart.co2)\ngc.collect()"));
        QCOMPARE(py.eval("(id(Chart.co2) == first, Chart.line_from_actuator_enum(ActuatorEnum.MvLaugeIn) is Chart.l_in)")
                     .value,
                 QStringLiteral("(True, True)"));
        // Actuators that have no curve and LineEnum.Invalid both give None, and the module has no
        // capitalised Co2 attribute.
        QCOMPARE(py.eval("[Chart.line_from_actuator_enum(ActuatorEnum.Heat1), "
                         "Chart.line_from_actuator_enum(ActuatorEnum.ToggleManualHeating), "
                         "Chart.line_from_line_enum(LineEnum.Invalid), hasattr(tavrik.chart, 'Co2')]")
                     .value,
                 QStringLiteral("[None, None, None, False]"));
        ChartLine* seen = nullptr;
        // Casting the Python attribute back to ChartLine* shows that it wraps the very object
        // lIn() returns.
        PY_VERIFY(py.call([&] { seen = py.scope()["Chart"].attr("l_in").cast<ChartLine*>(); }));
        QCOMPARE(seen, chart->lIn());
    }

    // Lists read from the Chart are copies; only assigning changes it.
    void readListsAreCopies()
    {
        SignalLog log(chart);
        PY_VERIFY(py.exec("names = Chart.step_names\nnames.append('Lauge')\n"
                          "points = Chart.p.data\npoints.append((1.0, 2.0))"));
        QCOMPARE(chart->stepNames(), QStringList());
        QCOMPARE(chart->p()->data(), QList<QPointF>());
        // The first assignment passes the edited copy and the second an equal list, so the single
        // stepNamesChanged shows that assigning an unchanged value emits nothing.
        PY_VERIFY(py.exec("Chart.step_names = names\nChart.step_names = ['Lauge']"));
        QCOMPARE(chart->stepNames(), QStringList{"Lauge"});
        QCOMPARE(log.emitted(), QByteArrayList{"stepNamesChanged"});
    }

    void addPointTakesAnyPairAndKeepsIt()
    {
        // The name is set for the test and cleared again at its end along with the points.
        chart->kalt()->setName(QStringLiteral("Wasser kalt"));
        // A tuple and a list are both taken as a pair.
        PY_VERIFY(py.exec("Chart.kalt.add_point((1, 2))\nChart.kalt.add_point([1, 2])"));
        QCOMPARE(chart->kalt()->data(), (QList<QPointF>{{1.0, 2.0}, {1.0, 2.0}}));
        QCOMPARE(py.eval("Chart.kalt.data").value, QStringLiteral("[(1.0, 2.0), (1.0, 2.0)]"));
        // The accepted pairs log no critical message and produce no report.
        QCOMPARE(py.messages(QtCriticalMsg), QStringList());
        QCOMPARE(py.reports(), QList<QVariantMap>());
        // A pair that is no point on any axis is refused, with one line.
        PY_VERIFY(py.exec("Chart.kalt.add_point((float('nan'), 2))\nChart.kalt.add_point((3, float('inf')))"));
        QCOMPARE(chart->kalt()->data().size(), 2);
        QCOMPARE(py.messages(QtCriticalMsg).size(), 1);
        chart->kalt()->clear();
        chart->kalt()->setName(QString());
    }

    // In order, one signal per point, on the GUI thread.
    void pointsReachTheGuiThreadInOrder()
    {
        // The series and axis exist only to register lw with QML for this test.
        QLineSeries series;
        QValueAxis axis;
        chart->lw()->registerQmlLine(&series, &axis);
        QList<QPointF> received;
        int wholeLists = 0;
        QObject receiver;
        // The receiver object is the connection's context. The lambda checks that each point is
        // delivered on the test object's thread, which is the GUI thread.
        connect(chart->lw(), &ChartLine::pointAdded, &receiver, [&](QPointF point) {
            QCOMPARE(QThread::currentThread(), thread());
            received << point;
        });
        connect(chart->lw(), &ChartLine::dataChanged, &receiver, [&] { ++wholeLists; });
        PY_VERIFY(py.exec("for i in range(500):\n    Chart.lw.add_point((i * 0.25, i % 7))"));
        QList<QPointF> expected;
        for (int i = 0; i < 500; ++i)
            expected << QPointF(i * 0.25, i % 7);
        // QTRY_COMPARE keeps processing events until all 500 points have been delivered or it
        // times out.
        QTRY_COMPARE(received.size(), 500);
        QCOMPARE(received, expected);
        QCOMPARE(chart->lw()->data(), expected);
        // Points arrive one at a time; dataChanged, which carries the whole list, never fires.
        QCOMPARE(wholeLists, 0);
        QCOMPARE(py.messages(QtCriticalMsg), QStringList());
    }

    // The catalogue is the Chart's own list: edits reach it at once and QML
    // at the next announcement.
    void catalogueIsEditedInPlace()
    {
        // The log is created after this reset, so the reset's own signal is not recorded.
        chart->setMetaDataList({});
        SignalLog log(chart);
        PY_VERIFY(py.exec("lst = Chart.meta_data_list\nlst.append(run('abc'))\nlst.append(run('ABC'))\n"
                          "same = lst is Chart.meta_data_list"));
        QCOMPARE(py.eval("same").value, QStringLiteral("True"));
        QCOMPARE(namesOf(chart->metaDataFields()), (QStringList{"abc", "ABC"}));
        QCOMPARE(log.emitted(), QByteArrayList());

        // Views read the version last announced, its count and its elements alike.
        QQmlListProperty<ChartMetaData> qml = chart->metaDataListQml();
        // The view still shows the last announced version, an empty list, so at(0) returns null.
        QCOMPARE(qml.count(&qml), 0);
        QCOMPARE(qml.at(&qml, 0), nullptr);
        PY_VERIFY(py.exec("Chart.emit_meta_data_list_changed()"));
        QCOMPARE(log.emitted(), QByteArrayList{"metaDataListChanged"});
        log.clear();
        QCOMPARE(qml.count(&qml), 2);
        QCOMPARE(qml.at(&qml, 1)->status(), QStringLiteral("ok"));
        // The lookup matches case exactly, so 'Abc' finds nothing, while 'ABC' returns the very
        // element stored at index 1.
        PY_VERIFY(py.exec("found = Chart.find_meta_data_by_name('ABC')\nfound.status = 'geändert'\n"
                          "missing = Chart.find_meta_data_by_name('Abc')"));
        QCOMPARE(py.eval("(missing, found is list(Chart.meta_data_list)[1])").value, QStringLiteral("(None, True)"));
        QCOMPARE(chart->metaDataFields().at(1).status, QStringLiteral("geändert"));
        // The edit already reached the Chart's list, but the view keeps the old status until the
        // next announcement.
        QCOMPARE(qml.at(&qml, 1)->status(), QStringLiteral("ok"));
        QCOMPARE(log.emitted(), QByteArrayList());
        PY_VERIFY(py.exec("Chart.emit_meta_data_list_changed()"));
        QCOMPARE(log.emitted(), QByteArrayList{"metaDataListChanged"});
        QCOMPARE(qml.at(&qml, 1)->status(), QStringLiteral("geändert"));

        // Assigning compares element by element.
        log.clear();
        // Self-assignment, and a copy whose second element is the same object, emit nothing.
        // Changing only the duration in the next step is enough to emit.
        PY_VERIFY(py.exec("Chart.meta_data_list = Chart.meta_data_list\n"
                          "copy = catalogue('abc', 'ABC')\ncopy[1] = found\nChart.meta_data_list = copy"));
        QCOMPARE(log.emitted(), QByteArrayList());
        PY_VERIFY(py.exec("copy[1] = run('ABC', 1)\nChart.meta_data_list = copy"));
        QCOMPARE(log.emitted(), QByteArrayList{"metaDataListChanged"});
    }

    // An element Python holds stays valid across every change of the list,
    // and once the list was replaced, it no longer touches it.
    void heldElementsOutliveTheirList()
    {
        // found and walked are the same element 'b', and walking has been advanced once. After
        // appends, a sort, a removal of an equal row and a full replacement, the held element is
        // still writable.
        PY_VERIFY(py.exec(R"(
            Chart.meta_data_list = catalogue('b', 'a', 'c')
            found = Chart.find_meta_data_by_name('b')
            walked = next(iter(Chart.meta_data_list))
            walking = iter(Chart.meta_data_list)
            next(walking)
            same = found is walked
            for i in range(200):
                Chart.meta_data_list.append(run('n%03d' % i, i))
            Chart.sort_and_emit_meta_data_list_changed()
            Chart.meta_data_list.remove(run('a'))
            still_found = Chart.find_meta_data_by_name('b') is found
            Chart.meta_data_list = catalogue('b')
            gc.collect()
            found.status = 'gehalten'
            held = (found.name, found.status, walked.status, same, still_found)
            rest = len([element for element in walking])
        )"));
        // walked shows found's new status because both are one object, and the iterator over the
        // replaced list yields nothing more.
        QCOMPARE(py.eval("held").value, QStringLiteral("('b', 'gehalten', 'gehalten', True, True)"));
        QCOMPARE(py.eval("rest").value, QStringLiteral("0"));
        // The replacement list's own 'b' keeps 'ok', and a fresh lookup returns a different object
        // from the one Python held.
        QCOMPARE(chart->metaDataFields().at(0).status, QStringLiteral("ok"));
        QCOMPARE(py.eval("Chart.find_meta_data_by_name('b') is found").value, QStringLiteral("False"));
    }

    // A thread of the controller edits the catalogue while the GUI thread
    // reads it as QML does.
    void editedWhileTheGuiThreadReads()
    {
        // Every round the editor appends and bumps durations. Every 25 rounds it removes the first
        // element, every 10 it sorts, and every 50 it replaces the whole catalogue. Each round
        // ends with an announcement, and any exception is kept in failures.
        PY_VERIFY(py.exec(R"(
            import threading
            failures = []
            def edit():
                try:
                    for round in range(300):
                        lst = Chart.meta_data_list
                        lst.append(run('r%03d' % round, round))
                        for element in lst:
                            element.duration = element.duration + 1
                        if round % 25 == 0 and lst:
                            lst.remove(lst[0])
                        if round % 10 == 0:
                            Chart.sort_and_emit_meta_data_list_changed()
                        if round % 50 == 0:
                            Chart.meta_data_list = catalogue('neu')
                        held = Chart.find_meta_data_by_name('neu')
                        if held is not None:
                            held.status = str(round)
                        Chart.emit_meta_data_list_changed()
                except Exception as error:
                    failures.append(repr(error))
            editor = threading.Thread(target=edit)
            editor.start()
        )"));
        // Reads mimic QML: a count, then each index. at may return null, which the loop skips.
        QQmlListProperty<ChartMetaData> qml = chart->metaDataListQml();
        int reads = 0;
        for (;;) {
            for (int i = 0; i < 50; ++i) {
                const qsizetype count = qml.count(&qml);
                for (qsizetype index = 0; index < count; ++index) {
                    if (ChartMetaData* copy = qml.at(&qml, index))
                        reads += copy->name().isEmpty() ? 0 : 1;
                }
                reads += int(chart->metaDataFields().size());
            }
            // Processing events delivers the editor's announcements, and flushing DeferredDelete
            // destroys objects queued for deletion while the editor still runs.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const pytest::PyOutcome alive = py.eval("editor.is_alive()");
            PY_VERIFY(alive);
            // The loop stops only when the editor thread reports that it is no longer alive; if
            // the Python check fails, PY_VERIFY ends the test.
            if (alive.value == QLatin1String("False"))
                break;
        }
        PY_VERIFY(py.exec("editor.join()"));
        QCOMPARE(py.eval("failures").value, QStringLiteral("[]"));
        QVERIFY(reads > 0);
        // The C++ names are joined into the same repr form Python prints, for example names a and
        // b become ['a', 'b'], so both sides must hold the same names in the same order.
        QCOMPARE(py.eval("[element.name for element in Chart.meta_data_list]").value,
                 QStringLiteral("['%1']").arg(namesOf(chart->metaDataFields()).join(QStringLiteral("', '"))));
    }
};

QTEST_MAIN(TestPyChart)
#include "tst_pychart.moc"
