/*
 * Runs every registered backend row through the same checks. Each object's own properties must
 * each be covered by a row, a constant row or an own test. Constant rows must read their expected
 * value from a constant, read-only property. Each writable row, written twice from C++, must emit
 * its change signal once, hold the new value, and emit once more when set back. A threaded test
 * writes from a worker thread and checks that the signal is delivered queued on the GUI thread.
 */
#include "propertyrows.h"
#include "support/signallog.h"

#include <QMetaProperty>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>
#include <thread>

// Lets a whole PropertyRow travel as a QTest data column.
Q_DECLARE_METATYPE(PropertyRow)

namespace {

QList<ConstantRow> allConstantRows()
{
    QList<ConstantRow> rows;
    for (RowSource source : rowSources())
        rows += source().constants;
    return rows;
}

QMetaProperty metaProperty(const QObject* object, const QByteArray& name)
{
    const QMetaObject* meta = object->metaObject();
    // An unknown name gives index -1 and so an invalid QMetaProperty, which callers test with
    // isValid.
    return meta->property(meta->indexOfProperty(name.constData()));
}

// Lives on the GUI thread and notes where the change signal reached it.
class Receiver : public QObject
{
    Q_OBJECT

public:
    QList<QThread*> threads;
    // Records the thread the slot runs in, which tells a queued delivery apart from a direct call
    // on the writer's thread.
    Q_SLOT void hit() { threads << QThread::currentThread(); }
};

} // namespace

class TestBackendProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPropertyHasARow()
    {
        QHash<QObject*, QSet<QByteArray>> covered;
        QHash<QObject*, QByteArray> labels;
        for (const PropertyRow& row : allPropertyRows()) {
            // A second row for the same object and property fails the test.
            QVERIFY2(!covered[row.object].contains(row.property), row.label + "." + row.property + " twice");
            covered[row.object] << row.property;
            if (row.hasDefault)
                covered[row.object] << row.property + "Default";
            labels[row.object] = row.label;
        }
        for (const ConstantRow& row : allConstantRows()) {
            covered[row.object] << row.property;
            labels[row.object] = row.label;
        }
        for (RowSource source : rowSources()) {
            for (const auto& [object, property] : source().ownTests)
                covered[object] << property;
        }
        // Refuses a registry with too few objects, since the loop below would otherwise pass
        // without checking anything.
        QVERIFY(covered.size() > 1);
        for (auto it = covered.cbegin(); it != covered.cend(); ++it) {
            const QMetaObject* meta = it.key()->metaObject();
            // Starting at propertyOffset requires rows only for properties the object's own class
            // declares, not inherited ones such as objectName.
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
                const QByteArray name = meta->property(i).name();
                QVERIFY2(it.value().contains(name), labels[it.key()] + "." + name + " has no row");
            }
        }
    }

    void constants_data()
    {
        QTest::addColumn<int>("index");
        const QList<ConstantRow> rows = allConstantRows();
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(rows[i].label + "." + rows[i].property) << i;
    }

    void constants()
    {
        QFETCH(int, index);
        // ConstantRow is not declared a metatype here, so the data column carries only an index
        // and the rows are rebuilt to fetch it.
        const ConstantRow row = allConstantRows().at(index);
        const QMetaProperty property = metaProperty(row.object, row.property);
        QVERIFY(property.isValid());
        QVERIFY(property.isConstant());
        QVERIFY(!property.isWritable());
        // A null expected value could match a child or output that was never found, so it is
        // refused.
        QVERIFY(!row.expected.isNull());
        QCOMPARE(property.read(row.object), row.expected);
    }

    void setTwiceEmitsOnceItsOwnSignal_data() { propertyRows(); }

    void setTwiceEmitsOnceItsOwnSignal()
    {
        QFETCH(PropertyRow, row);
        const QMetaProperty property = metaProperty(row.object, row.property);
        QVERIFY(property.isValid());
        // Rows are written only through their C++ setters; the Qt property itself must stay
        // read-only.
        QVERIFY2(!property.isWritable(), "QML must not write it");
        QVERIFY(property.hasNotifySignal());
        QCOMPARE(property.notifySignal().name(), row.property + "Changed");
        QCOMPARE(property.read(row.object), row.initial);
        // Equal values would make the change check meaningless.
        QVERIFY(row.other != row.initial);

        SignalLog log(row.object);
        // The second identical write must change nothing, so the log must hold exactly one change
        // signal; the signals in alsoEmits are left out of the comparison.
        row.write(row.other);
        row.write(row.other);
        QCOMPARE(log.emittedExcept(row.alsoEmits), QByteArrayList{row.property + "Changed"});
        QCOMPARE(property.read(row.object), row.other);

        if (row.hasDefault) {
            const QMetaProperty twin = metaProperty(row.object, row.property + "Default");
            QVERIFY(twin.isValid());
            QVERIFY(twin.isConstant());
            QCOMPARE(twin.read(row.object), row.initial);
        }

        log.clear();
        // Writing the initial value back must emit once more and restores the shared singleton for
        // the rows that follow.
        row.write(row.initial);
        QCOMPARE(log.emittedExcept(row.alsoEmits), QByteArrayList{row.property + "Changed"});
        QCOMPARE(property.read(row.object), row.initial);
    }

    void workerWritesArriveQueuedOnTheGuiThread_data() { propertyRows(); }

    void workerWritesArriveQueuedOnTheGuiThread()
    {
        QFETCH(PropertyRow, row);
        // The object must live on this thread, so a write from another thread can only reach the
        // receiver queued.
        QCOMPARE(row.object->thread(), QThread::currentThread());
        const QMetaProperty property = metaProperty(row.object, row.property);
        Receiver receiver;
        const QMetaObject::Connection connection = QObject::connect(
            row.object, property.notifySignal(), &receiver,
            receiver.metaObject()->method(receiver.metaObject()->indexOfSlot("hit()")));
        QVERIFY(connection);

        // join returns only after the write, so an empty list right afterwards shows the slot was
        // not called directly on the worker.
        std::thread([&row] { row.write(row.other); }).join();
        QVERIFY(receiver.threads.isEmpty());
        // QTRY_COMPARE spins the event loop until the queued call arrives, and it must arrive
        // exactly once.
        QTRY_COMPARE(receiver.threads.size(), 1);
        QCOMPARE(receiver.threads.first(), QThread::currentThread());

        QObject::disconnect(connection);
        // Restores the initial value so the next row starts from it.
        row.write(row.initial);
    }

private:
    void propertyRows()
    {
        QTest::addColumn<PropertyRow>("row");
        for (const PropertyRow& row : allPropertyRows())
            QTest::newRow(row.label + "." + row.property) << row;
    }
};

// Runs with a core application and no GUI; its event loop is what delivers the queued signals.
QTEST_GUILESS_MAIN(TestBackendProperties)
#include "tst_backendproperties.moc"
