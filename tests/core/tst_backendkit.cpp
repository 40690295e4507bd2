/*
 * Tests the property kit that backends build from TAVRIK_ macros: singleton access, meta-object
 * entries, signals sent only on change, bounded texts, clamped and finite doubles, and the
 * hand-over that moves notifications from writer threads to the object's own thread. Fixture and
 * Limited stand in for real backends. cleanup() flushes pending hand-overs and writes the starting
 * values back, because both singletons live through every test. Entry opts out of the hand-over
 * and is tested on its own. main runs both test classes under one QCoreApplication, so queued
 * hand-overs have an event loop.
 */
#include "core/backend.h"

#include "support/logcapture.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <thread>

// A backend written with the kit, as every module writes its own.
class Fixture : public QObject
{
    Q_OBJECT
    TAVRIK_SINGLETON(Fixture)
    TAVRIK_PROPERTY(int, count, setCount, 3)
    TAVRIK_PROPERTY(QString, text, setText, QStringLiteral("a"))
    TAVRIK_PROPERTY_WITH_DEFAULT(double, size, setSize, 1.5)
    TAVRIK_FINITE_PROPERTY(double, reading, setReading, 0.0)
    TAVRIK_CONSTANT(bool, debug, false)

public:
    // The check asks from a fresh thread, because a tryLock from the thread that holds the lock
    // could succeed on a recursive mutex and show nothing.
    bool lockedByOtherThread() const
    {
        bool locked = false;
        std::thread([&] {
            // When the lock was free it is released at once, so the check leaves the mutex as it
            // found it.
            locked = !m_mutex.tryLock();
            if (!locked)
                m_mutex.unlock();
        }).join();
        return locked;
    }

private:
    // The constructor is private, so the singleton's instance() is the way in.
    Fixture() = default;
};

// A limited value as the kit writes it; the log lines name the class.
class Limited : public QObject
{
    Q_OBJECT
    TAVRIK_SINGLETON(Limited)
    TAVRIK_PROPERTY(double, levelMin, setLevelMin, 0.0)
    TAVRIK_PROPERTY(double, levelMax, setLevelMax, 1.0)
    TAVRIK_CLAMPED_PROPERTY(double, level, setLevel, 0.5)

private:
    Limited() = default;
};

class TestBackendKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test starts from the constructed values, with no hand-over pending.
    void cleanup()
    {
        // Flushing first keeps a hand-over queued by one test from delivering into the next.
        tavrik::handover::flushAll();
        Fixture* f = Fixture::instance();
        f->setCount(3);
        f->setText(QStringLiteral("a"));
        f->setSize(1.5);
        f->setReading(0.0);
        Limited* l = Limited::instance();
        // The limits are restored before the level, so 0.5 is written inside the restored bounds.
        l->setLevelMin(0.0);
        l->setLevelMax(1.0);
        l->setLevel(0.5);
    }

    void initialValuesAndMetaObject()
    {
        Fixture* f = Fixture::instance();
        QCOMPARE(f, Fixture::instance());
        QCOMPARE(f->count(), 3);
        QCOMPARE(f->text(), QStringLiteral("a"));
        QCOMPARE(f->size(), 1.5);
        QCOMPARE(f->sizeDefault(), 1.5);

        const QMetaObject* meta = f->metaObject();
        const QMetaProperty count = meta->property(meta->indexOfProperty("count"));
        QVERIFY(count.hasNotifySignal());
        QCOMPARE(count.notifySignal().name(), QByteArray("countChanged"));
        // The meta-object lists the property as read-only; writes go through setCount().
        QVERIFY(!count.isWritable());
        QVERIFY(meta->property(meta->indexOfProperty("sizeDefault")).isConstant());
        QVERIFY(meta->property(meta->indexOfProperty("debug")).isConstant());
    }

    void setterEmitsOnlyOnChange()
    {
        Fixture* f = Fixture::instance();
        QSignalSpy spy(f, &Fixture::textChanged);
        // The setter's bool tells whether the value changed and a signal went out.
        QVERIFY(!f->setText(QStringLiteral("a")));
        QCOMPARE(spy.count(), 0);
        QVERIFY(f->setText(QStringLiteral("b")));
        QVERIFY(!f->setText(QStringLiteral("b")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(f->text(), QStringLiteral("b"));
        f->setSize(2.0);
        // sizeDefault stays at the constructed 1.5 after any write.
        QCOMPARE(f->sizeDefault(), 1.5);
    }

    // A text is stored as the pages show it: cut to the plain-text limit.
    void textsAreStoredBounded()
    {
        Fixture* f = Fixture::instance();
        // The expected stored form is plainTextLimit characters followed by an ellipsis.
        const QString shown = QString(tavrik::plainTextLimit, u'y') + QChar(0x2026);
        QVERIFY(f->setText(QString(tavrik::plainTextLimit * 3, u'y')));
        QCOMPARE(f->text(), shown);
        QSignalSpy spy(f, &Fixture::textChanged);
        // A different text that is still too long cuts to the same stored string, so it counts as
        // no change.
        QVERIFY(!f->setText(QString(tavrik::plainTextLimit * 2, u'y')));
        QCOMPARE(spy.count(), 0);
    }

    void signalIsEmittedUnderTheLock()
    {
        Fixture* f = Fixture::instance();
        bool lockedDuringEmit = false;
        // The connection is on the same thread, so the slot runs inside the emit while setCount
        // still holds the lock.
        const auto connection = connect(f, &Fixture::countChanged, this,
                                        [&] { lockedDuringEmit = f->lockedByOtherThread(); });
        f->setCount(f->count() + 1);
        disconnect(connection);
        QVERIFY(lockedDuringEmit);
        // The lock is released once the setter returns.
        QVERIFY(!f->lockedByOtherThread());
    }

    void clampedWrite_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("signals");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QString invalid = QStringLiteral("[Limited WERT UNGÜLTIG] nan wird ignoriert.");
        // The columns are the starting value, the value written, the value left, the expected
        // critical log line (empty for none) and the number of signals emitted.
        QTest::newRow("inside") << 0.5 << 0.25 << 0.25 << QString() << 1;
        QTest::newRow("equal") << 0.5 << 0.5 << 0.5 << QString() << 0;
        // Values out of range are clamped to levelMin or levelMax, and the log line names both
        // numbers.
        QTest::newRow("too small") << 0.5 << -2.0 << 0.0 << QStringLiteral("[Limited WERT ZU KLEIN] -2 wird zu 0 geändert.")
                                   << 1;
        QTest::newRow("too large") << 0.5 << 3.0 << 1.0 << QStringLiteral("[Limited WERT ZU GROß] 3 wird zu 1 geändert.")
                                   << 1;
        // NaN is logged and ignored, and the stored value is kept, even when it sits at a limit.
        QTest::newRow("NaN") << 0.5 << nan << 0.5 << invalid << 0;
        QTest::newRow("negative NaN") << 0.5 << -nan << 0.5 << invalid << 0;
        QTest::newRow("NaN at a limit") << 1.0 << nan << 1.0 << invalid << 0;
    }

    void clampedWrite()
    {
        QFETCH(double, stored);
        QFETCH(double, written);
        QFETCH(double, expected);
        QFETCH(QString, log);
        QFETCH(int, signals);

        Limited* l = Limited::instance();
        l->setLevel(stored);
        QCOMPARE(l->level(), stored);
        QSignalSpy spy(l, &Limited::levelChanged);
        LogCapture capture;
        // setLevel returns true exactly when a signal goes out.
        QCOMPARE(l->setLevel(written), signals == 1);
        QCOMPARE(l->level(), expected);
        QCOMPARE(spy.count(), signals);
        // Only critical lines are compared; writes inside the range expect none.
        QCOMPARE(capture.critical(), log.isEmpty() ? QStringList() : QStringList{log});
    }

    // A refused NaN is refused again, each time with its line and never with a signal.
    void repeatedNaNStaysRefused()
    {
        Limited* l = Limited::instance();
        l->setLevel(0.75);
        QSignalSpy spy(l, &Limited::levelChanged);
        LogCapture capture;
        l->setLevel(std::numeric_limits<double>::quiet_NaN());
        l->setLevel(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(l->level(), 0.75);
        QCOMPARE(spy.count(), 0);
        // Each refused write logs one line.
        QCOMPARE(capture.critical().size(), 2);
    }

    // A plain double setter refuses a NaN like a limited one: it would never
    // equal the stored value and so be stored and signalled on every write.
    void plainDoubleRefusesNaN()
    {
        Fixture* f = Fixture::instance();
        f->setSize(2.5);
        QSignalSpy spy(f, &Fixture::sizeChanged);
        LogCapture capture;
        QVERIFY(!f->setSize(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!f->setSize(-std::numeric_limits<double>::quiet_NaN()));
        QCOMPARE(f->size(), 2.5);
        QCOMPARE(spy.count(), 0);
        const QString invalid = QStringLiteral("[Fixture WERT UNGÜLTIG] nan wird ignoriert.");
        QCOMPARE(capture.critical(), (QStringList{invalid, invalid}));
        // Infinity is a value like any other.
        QVERIFY(f->setSize(std::numeric_limits<double>::infinity()));
        QVERIFY(!f->setSize(std::numeric_limits<double>::infinity()));
        QCOMPARE(spy.count(), 1);
        f->setSize(1.5);
    }

    // A finite double takes any finite value and refuses NaN and infinity alike.
    void finiteDoubleRefusesWhatIsNoFiniteNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("refusal"); // empty: stored
        const double inf = std::numeric_limits<double>::infinity();
        // Both extremes are finite and are stored.
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << "";
        QTest::newRow("lowest double") << std::numeric_limits<double>::lowest() << "";
        // The refusal column holds the value as the log line prints it.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "nan";
        QTest::newRow("negative NaN") << -std::numeric_limits<double>::quiet_NaN() << "nan";
        QTest::newRow("infinity") << inf << "inf";
        QTest::newRow("minus infinity") << -inf << "-inf";
    }

    void finiteDoubleRefusesWhatIsNoFiniteNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, refusal);
        Fixture* f = Fixture::instance();
        f->setReading(2.5);
        QSignalSpy spy(f, &Fixture::readingChanged);
        LogCapture capture;

        // The setter returns true only when the value is stored.
        QCOMPARE(f->setReading(value), refusal.isEmpty());

        QCOMPARE(f->reading(), refusal.isEmpty() ? value : 2.5);
        QCOMPARE(spy.count(), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(capture.critical(), refusal.isEmpty() ? QStringList()
                                                       : QStringList{QStringLiteral("[Fixture WERT UNGÜLTIG] %1 wird ignoriert.")
                                                                         .arg(refusal)});
    }

    // Writes from other threads emit nothing there: each property changed
    // since is notified once on the object's thread, where the latest value
    // is read. Nothing pending grows with the number of writes.
    void writesFromOtherThreadsMergeIntoOneNotification()
    {
        Fixture* f = Fixture::instance();
        // These start values differ from every value the writers store, so each property has a
        // real change to report.
        f->setCount(0);
        f->setText(QStringLiteral("a"));
        QList<int> seenCounts;
        QStringList seenTexts;
        QObject receiver;
        connect(f, &Fixture::countChanged, &receiver, [&] {
            QVERIFY(QThread::currentThread() == f->thread());
            seenCounts.append(f->count());
        });
        connect(f, &Fixture::textChanged, &receiver, [&] { seenTexts.append(f->text()); });
        auto writer = [f](int offset) {
            for (int i = 1; i <= 20000; ++i) {
                f->setCount(offset + i);
                f->setText(QString::number(offset + i));
            }
        };
        // Two threads with disjoint values race on the same two properties, 20000 rounds each.
        std::thread a(writer, 0), b(writer, 100000);
        a.join();
        b.join();
        // Nothing was emitted while the writers ran; the notifications wait for this thread's
        // event loop.
        QVERIFY(seenCounts.isEmpty() && seenTexts.isEmpty());
        // All 80000 writes leave a single pending entry, for the one object.
        QCOMPARE(tavrik::handover::pendingObjects(), 1);
        // QTRY_COMPARE runs the event loop until the count notification arrives, and it arrives
        // exactly once.
        QTRY_COMPARE(seenCounts.size(), 1);
        // One more pass lets the text notification through, after which nothing is pending.
        QCoreApplication::processEvents();
        QCOMPARE(seenTexts.size(), 1);
        QCOMPARE(tavrik::handover::pendingObjects(), 0);
        // The last value either writer stored.
        QVERIFY(seenCounts.first() == 20000 || seenCounts.first() == 120000);
        QCOMPARE(seenTexts.first(), QString::number(f->count()));
    }

    // A write on the object's own thread emits at once, also while a change
    // from another thread waits for its hand-over.
    void aWriteOnTheObjectsThreadEmitsAtOnce()
    {
        Fixture* f = Fixture::instance();
        f->setCount(0);
        QSignalSpy spy(f, &Fixture::countChanged);
        f->setCount(1);
        QCOMPARE(spy.count(), 1);
        // Written from another thread, this change waits for a hand-over and emits nothing yet.
        std::thread([f] { f->setCount(2); }).join();
        QCOMPARE(spy.count(), 1);
        // A write on the object's own thread emits at once, though the hand-over is still queued,
        // so the count is now 2.
        f->setCount(3);
        QCOMPARE(spy.count(), 2);
        // The hand-over then emits once more, and the value read is the latest one, 3, not the 2
        // written from the other thread.
        QTRY_COMPARE(spy.count(), 3);
        QCOMPARE(f->count(), 3);
    }

    // Deliveries keep every item and their order, behind and between the
    // merged notifications.
    void deliveriesKeepEveryItemInOrder()
    {
        Fixture* f = Fixture::instance();
        f->setCount(0);
        QList<int> delivered;
        QList<int> countsSeenBetween;
        QObject receiver;
        connect(f, &Fixture::countChanged, &receiver, [&] { countsSeenBetween.append(delivered.size()); });
        constexpr int items = 50000;
        std::thread([&] {
            for (int i = 0; i < items; ++i) {
                // Each callable is queued to run on f's thread, and the test requires that they
                // run in the order they were queued.
                tavrik::deliverTo(f, [&delivered, i] { delivered.append(i); });
                // At i == 10, items 0 to 10 are queued, so the count notification must run after
                // exactly 11 deliveries.
                if (i == 10)
                    f->setCount(1);
            }
        }).join();
        // Nothing runs until this thread's event loop turns.
        QVERIFY(delivered.isEmpty());
        QTRY_COMPARE(delivered.size(), items);
        for (int i = 0; i < items; ++i)
            QCOMPARE(delivered.at(i), i);
        // The notification takes the place of the first change.
        QCOMPARE(countsSeenBetween, QList<int>{11});
    }

    // An object that dies with a hand-over pending takes it with it.
    void aHandOverOfADeadObjectIsDropped()
    {
        auto* object = new QObject;
        bool ran = false;
        // The callable is queued from another thread, and the object is deleted before the event
        // loop runs.
        std::thread([&] { tavrik::handover::deliver(object, [&] { ran = true; }); }).join();
        delete object;
        QCoreApplication::processEvents();
        // The queued callable is dropped along with its object.
        QVERIFY(!ran);
    }
};

// A value object announces its changes on the writer's thread, at once.
class Entry : public QObject
{
    Q_OBJECT
    TAVRIK_PROPERTY(int, number, setNumber, 0)

public:
    // This flag tells the kit to skip the hand-over for this type.
    static constexpr bool notifiesOnWritersThread = true;

private:
    // Mutable so const members can lock it.
    mutable QRecursiveMutex m_mutex;
};

class TestValueObjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notifyOnTheWritersThread()
    {
        Entry entry;
        QThread* emittedOn = nullptr;
        // DirectConnection runs the slot on the emitting thread, which this check needs; a queued
        // connection would run it on entry's thread.
        connect(&entry, &Entry::numberChanged, &entry, [&] { emittedOn = QThread::currentThread(); },
                Qt::DirectConnection);
        QThread* writer = nullptr;
        std::thread([&] {
            // QThread::currentThread() gives the std::thread an adopted QThread object, which is
            // compared below.
            writer = QThread::currentThread();
            entry.setNumber(1);
        }).join();
        QCOMPARE(emittedOn, writer);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TestBackendKit kit;
    TestValueObjects values;
    // Bitwise OR runs both classes and keeps the exit code nonzero if either one had failures.
    return QTest::qExec(&kit, argc, argv) | QTest::qExec(&values, argc, argv);
}
#include "tst_backendkit.moc"
