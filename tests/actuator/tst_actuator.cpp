/*
 * Tests the actuator singleton from the C++ side: the fixed outputs and their lookup by enum,
 * toggle requests that change nothing themselves, group blocking, the set of active outputs, an
 * output's string form, and the list model of outputs. After each test, cleanup switches every
 * output off, unblocks it and empties the model, so each test starts from the same state;
 * representation restores num itself. The last two tests cover threads: a list set from another
 * thread reaches the model on the GUI thread, and toggle reaches a receiver living on a worker
 * thread through its event loop.
 */
#include "tavrik/actuator/actuator.h"

#include "support/knownoutputs.h"

#include <QAbstractItemModelTester>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

using namespace ActuatorEnums;

namespace {

Actuator* actuator()
{
    return Actuator::instance();
}

// Every change signal of every output, counted together.
struct OutputSignals
{
    // One spy per signal per output; count() sums them, so any single change anywhere shows as a
    // nonzero total.
    std::vector<std::unique_ptr<QSignalSpy>> spies;

    OutputSignals()
    {
        // Five spies per output, covering name, log name, state, blocked and num.
        for (DOut* d : actuator()->all_douts()) {
            for (auto signal : {&DOut::nameChanged, &DOut::logNameChanged, &DOut::stateChanged,
                                &DOut::blockedChanged, &DOut::numChanged})
                spies.push_back(std::make_unique<QSignalSpy>(d, signal));
        }
    }

    int count() const
    {
        int total = 0;
        for (const auto& spy : spies)
            total += int(spy->count());
        return total;
    }
};

// In all_douts order, which the list comparison in blockGroups relies on.
QList<DOut*> blockedOutputs()
{
    QList<DOut*> blocked;
    for (DOut* d : actuator()->all_douts()) {
        if (d->blocked())
            blocked << d;
    }
    return blocked;
}

// Reads each row through DOutRole, the role the model serves its outputs under.
QList<DOut*> modelOutputs(const QAbstractItemModel* model)
{
    QList<DOut*> douts;
    for (int row = 0; row < model->rowCount(); ++row)
        douts << model->data(model->index(row, 0), DOutModel::DOutRole).value<DOut*>();
    return douts;
}

} // namespace

class TestActuator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // set_dout_model applies its list later, as modelChangesOnlyOnTheGuiThread shows.
    // processEvents lets the emptying land before the next test reads the model.
    void cleanup()
    {
        for (DOut* d : actuator()->all_douts()) {
            d->setState(false);
            d->setBlocked(false);
        }
        actuator()->set_dout_model({});
        QCoreApplication::processEvents();
    }

    void outputsAsKnown_data()
    {
        QTest::addColumn<int>("row");
        // One row per known output, named by its property so a failure names the output.
        for (size_t i = 0; i < knownOutputs.size(); ++i)
            QTest::newRow(knownOutputs[i].property) << int(i);
    }

    // Each property's output, with its names and type, at its enum value.
    void outputsAsKnown()
    {
        QFETCH(int, row);
        const KnownOutput& known = knownOutputs[size_t(row)];
        // Looked up by property name through the meta-object, which also checks that the property
        // exists and holds a DOut.
        DOut* d = actuator()->property(known.property).value<DOut*>();
        QVERIFY(d);
        QCOMPARE(d->name(), QString::fromUtf8(known.name));
        QCOMPARE(d->logName(), QString::fromUtf8(known.logName));
        QCOMPARE(int(d->id()), known.id);
        // Compares the enum key with "Type" plus the known type, for example type "Mv" against the
        // key "TypeMv".
        QCOMPARE(QByteArray(QMetaEnum::fromType<DOut::DOutTypeEnum>().valueToKey(d->outputType())),
                 QByteArray("Type") + known.type);
        // all_douts is indexed by id, so each output sits at its own enum value.
        QCOMPARE(actuator()->all_douts()[size_t(known.id)], d);
    }

    void doutFromEnum_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<DOut*>("expected");
        QTest::newRow("first") << int(MvLaugeIn) << actuator()->mvLaugeIn();
        QTest::newRow("heater") << int(Heat1) << actuator()->heat1();
        QTest::newRow("steam valve") << int(MvSteam) << actuator()->mvSteam();
        // ToggleManualHeating is an enum value with no output; -1 and 99 lie outside the enum. All
        // three must give nullptr.
        QTest::newRow("manual heating") << int(ToggleManualHeating) << static_cast<DOut*>(nullptr);
        QTest::newRow("negative") << -1 << static_cast<DOut*>(nullptr);
        QTest::newRow("beyond") << 99 << static_cast<DOut*>(nullptr);
    }

    void doutFromEnum()
    {
        QFETCH(int, value);
        QFETCH(DOut*, expected);
        QCOMPARE(actuator()->dout_from_enum(ActuatorEnum(value)), expected);
    }

    // A touch only asks: it changes no output, even a blocked one.
    void toggleEmitsTheRequestOnly_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("blocked");
        // Odd indices are blocked, so both blocked and unblocked outputs are toggled.
        for (int i = 0; i < outputCount; ++i)
            QTest::newRow(actuator()->all_douts()[size_t(i)]->logName().toLatin1() + "#" + QByteArray::number(i))
                << i << (i % 2 == 1);
    }

    void toggleEmitsTheRequestOnly()
    {
        QFETCH(int, value);
        QFETCH(bool, blocked);
        DOut* d = actuator()->dout_from_enum(ActuatorEnum(value));
        d->setBlocked(blocked);
        // Spies are created after setBlocked, so the blockedChanged from the setup is not counted.
        OutputSignals outputs;
        QSignalSpy heating(actuator(), &Actuator::manualHeatingEnabledChanged);
        QSignalSpy toggles(actuator(), &Actuator::toggle);

        d->toggle();

        QCOMPARE(toggles.count(), 1);
        QCOMPARE(toggles.first().first().value<ActuatorEnum>(), ActuatorEnum(value));
        QCOMPARE(outputs.count(), 0);
        QCOMPARE(heating.count(), 0);
        // False because cleanup switched every output off; the toggle left it so.
        QCOMPARE(d->state(), false);
        QCOMPARE(d->blocked(), blocked);
    }

    void toggleManualHeatingEmitsTheRequestOnly()
    {
        QSignalSpy toggles(actuator(), &Actuator::toggle);
        QSignalSpy heating(actuator(), &Actuator::manualHeatingEnabledChanged);
        actuator()->toggleManualHeating();
        QCOMPARE(toggles.count(), 1);
        QCOMPARE(toggles.first().first().value<ActuatorEnum>(), ToggleManualHeating);
        // Pins the number as well as the member, since the controller receives the value.
        QCOMPARE(int(toggles.first().first().value<ActuatorEnum>()), 13);
        QCOMPARE(heating.count(), 0);
        QCOMPARE(actuator()->manualHeatingEnabled(), false);
    }

    void blockGroups()
    {
        Actuator* a = actuator();
        QSignalSpy kaltBlocked(a->mvKalt(), &DOut::blockedChanged);
        QSignalSpy luftBlocked(a->mvLuft(), &DOut::blockedChanged);

        // The set also holds ToggleManualHeating, which has no output. All 13 outputs but MvKalt
        // and MvHeiss are blocked: 11. mvKalt was already unblocked, so no signal; mvLuft changed
        // once.
        a->block_all_except_of({MvKalt, MvHeiss, ToggleManualHeating});
        QCOMPARE(blockedOutputs().size(), 11);
        QVERIFY(!a->mvKalt()->blocked());
        QVERIFY(!a->mvHeiss()->blocked());
        QCOMPARE(kaltBlocked.count(), 0);
        QCOMPARE(luftBlocked.count(), 1);

        // Leaves exactly the excepted outputs blocked, so it blocks MvKalt and MvHeiss, which were
        // unblocked; kalt now counts 1 and luft 2.
        a->unblock_all_except_of({MvKalt, MvHeiss});
        QCOMPARE(blockedOutputs(), (QList<DOut*>{a->mvKalt(), a->mvHeiss()}));
        QCOMPARE(kaltBlocked.count(), 1);
        QCOMPARE(luftBlocked.count(), 2);

        // An empty set blocks all 13, and an empty set for unblocking leaves none blocked.
        a->block_all_except_of({});
        QCOMPARE(blockedOutputs().size(), 13);
        a->unblock_all_except_of({});
        QCOMPARE(blockedOutputs().size(), 0);
    }

    void activeOutputs()
    {
        Actuator* a = actuator();
        // Empty only because cleanup switched everything off after earlier tests.
        QVERIFY(a->active_douts().empty());
        a->pumpe()->setState(true);
        a->heat1()->setState(true);
        // unordered_set equality ignores order, so only membership is checked.
        QCOMPARE(a->active_douts(), (std::unordered_set<DOut*>{a->pumpe(), a->heat1()}));
        a->pumpe()->setState(false);
        QCOMPARE(a->active_douts(), (std::unordered_set<DOut*>{a->heat1()}));
    }

    void representation()
    {
        DOut* d = actuator()->mvKanal();
        // num starts at -1; cleanup does not reset num, hence the restore at the end.
        QCOMPARE(d->toString(), QStringLiteral("DOut(name=Kanal, num=-1, state=0, blocked=0)"));
        d->setNum(4);
        d->setState(true);
        d->setBlocked(true);
        QCOMPARE(d->toString(), QStringLiteral("DOut(name=Kanal, num=4, state=1, blocked=1)"));
        d->setNum(-1);
    }

    void modelReplacesItsList()
    {
        Actuator* a = actuator();
        DOutModel* model = a->doutModel();
        // The tester checks the model's consistency at every change and fails the test through
        // QtTest.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QCOMPARE(model->rowCount(), 0);

        // The model was empty, so the first list only inserts rows 0 to 2, with no removal.
        a->set_dout_model({a->pumpe(), a->mvLuft(), a->mvKalt()});
        QCoreApplication::processEvents();
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 2);
        QCOMPARE(modelOutputs(model), (QList<DOut*>{a->pumpe(), a->mvLuft(), a->mvKalt()}));

        inserted.clear();
        // Duplicates are kept. Replacing removes the old rows 0 to 2, then inserts rows 0 to 1.
        a->set_dout_model({a->mvCo2(), a->mvCo2()});
        QCoreApplication::processEvents();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 0);
        QCOMPARE(removed.first().at(2).toInt(), 2);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(2).toInt(), 1);
        QCOMPARE(modelOutputs(model), (QList<DOut*>{a->mvCo2(), a->mvCo2()}));

        inserted.clear();
        removed.clear();
        a->set_dout_model({});
        QCoreApplication::processEvents();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(model->rowCount(), 0);
        // Emptying an already empty model emits no further rowsRemoved.
        a->set_dout_model({});
        QCoreApplication::processEvents();
        QCOMPARE(removed.count(), 1);
    }

    void modelRoleAndData()
    {
        Actuator* a = actuator();
        DOutModel* model = a->doutModel();
        // The role number and its name "dout" are fixed, so both C++ and QML lookups rely on them.
        QCOMPARE(model->roleNames(), (QHash<int, QByteArray>{{257, "dout"}}));
        // setDOuts changes the model at once, with no event processing needed.
        model->setDOuts({a->mvLuft(), a->pumpe()});
        QCOMPARE(model->data(model->index(0, 0), 257).value<DOut*>(), a->mvLuft());
        QCOMPARE(model->data(model->index(1, 0), 257).value<DOut*>(), a->pumpe());
        // Other roles and rows past the end give an invalid QVariant.
        QVERIFY(!model->data(model->index(0, 0), Qt::DisplayRole).isValid());
        QVERIFY(!model->data(model->index(2, 0), 257).isValid());
    }

    void modelAppends()
    {
        Actuator* a = actuator();
        DOutModel* model = a->doutModel();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        model->addDOut(a->mvKalt());
        // An empty list emits no rowsInserted, so two inserts remain: one row, then rows 1 to 2.
        model->addDOuts({});
        model->addDOuts({a->mvHeiss(), a->mvKreis()});
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 1);
        QCOMPARE(inserted.at(1).at(2).toInt(), 2);
        QCOMPARE(modelOutputs(model), (QList<DOut*>{a->mvKalt(), a->mvHeiss(), a->mvKreis()}));
    }

    // The worker thread never touches the model: the list is applied on the GUI thread.
    void modelChangesOnlyOnTheGuiThread()
    {
        Actuator* a = actuator();
        DOutModel* model = a->doutModel();
        QThread* changedOn = nullptr;
        // DirectConnection runs the lambda on whichever thread emits, recording where the rows
        // were inserted.
        connect(model, &QAbstractItemModel::rowsInserted, this, [&] { changedOn = QThread::currentThread(); },
                Qt::DirectConnection);

        // join makes the call finish before the checks, so an empty model right after proves the
        // change is queued.
        std::thread([a] { a->set_dout_model({a->pumpe(), a->mvLuft()}); }).join();
        QCOMPARE(model->rowCount(), 0);
        // QTRY_COMPARE spins the event loop until the queued change arrives or the timeout passes.
        QTRY_COMPARE(model->rowCount(), 2);
        QCOMPARE(changedOn, QThread::currentThread());
        QCOMPARE(modelOutputs(model), (QList<DOut*>{a->pumpe(), a->mvLuft()}));
        // Removes the lambda, which captures a local by reference and would dangle in later tests.
        disconnect(model, nullptr, this, nullptr);
    }

    // The routing receives toggle on the worker thread without blocking the GUI thread.
    void toggleReachesAnotherThreadQueued()
    {
        // receiver lives on the worker thread, so the connection to it is queued and the lambda
        // runs there.
        QThread worker;
        QObject receiver;
        receiver.moveToThread(&worker);
        worker.start();
        QSemaphore arrived;
        // Starts at a value other than MvSteam, so the comparison shows the request really
        // arrived.
        ActuatorEnum received = MvLaugeIn;
        QThread* receivedOn = nullptr;
        connect(actuator(), &Actuator::toggle, &receiver, [&](ActuatorEnum id) {
            received = id;
            receivedOn = QThread::currentThread();
            arrived.release();
        });
        actuator()->mvSteam()->toggle();
        // Waits up to five seconds for the worker's lambda, without the GUI thread handling
        // events.
        QVERIFY(arrived.tryAcquire(1, 5000));
        QCOMPARE(received, MvSteam);
        QCOMPARE(receivedOn, &worker);
        // Disconnects before the locals the lambda references go out of scope.
        disconnect(actuator(), nullptr, &receiver, nullptr);
        worker.quit();
        worker.wait();
    }
};

// A QCoreApplication without GUI suffices for these objects and their event loops.
QTEST_GUILESS_MAIN(TestActuator)
#include "tst_actuator.moc"
