#include "core/handover.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

// An owner that keeps its items as the chart's curves and the console do:
// writers append under its lock, each delivery takes what came since the last.
class Receiver : public QObject
{
public:
    void add(int item)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_items.append(item);
        }
        m_burst.added();
    }

    // What each delivery took, on the receiver's thread.
    QList<QList<int>> deliveries;
    QList<QThread*> threads;
    // Counts the takes where it outlives the receiver.
    int* takes = nullptr;

private:
    QMutex m_mutex;
    QList<int> m_items;
    qsizetype m_taken = 0;

    void take()
    {
        QMutexLocker lock(&m_mutex);
        deliveries.append(m_items.mid(m_taken));
        m_taken = m_items.size();
        threads.append(QThread::currentThread());
        if (takes)
            ++*takes;
    }

    tavrik::BurstDelivery m_burst{this, [this] { take(); }};
};

namespace {

QList<int> allTaken(const Receiver& receiver)
{
    QList<int> all;
    for (const QList<int>& delivery : receiver.deliveries)
        all += delivery;
    return all;
}

// Items of writer w are w * 1'000'000 + 0, 1, …: each writer's must arrive in its order.
void verifyEachWritersOrder(const QList<int>& items, int writers, int perWriter)
{
    std::vector<int> next(writers, 0);
    for (int item : items) {
        const int writer = item / 1'000'000;
        QVERIFY(writer >= 0 && writer < writers);
        QCOMPARE(item % 1'000'000, next[writer]);
        ++next[writer];
    }
    for (int count : next)
        QCOMPARE(count, perWriter);
}

} // namespace

class TestBurstDelivery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { tavrik::handover::flushAll(); }

    // Writers on several threads, the receiver's thread busy meanwhile: one
    // delivery for the whole burst, on the receiver's thread, with every item.
    void aBurstFromSeveralThreadsIsOneDelivery()
    {
        Receiver receiver;
        constexpr int writers = 4;
        constexpr int perWriter = 20000;
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&receiver, w] {
                for (int i = 0; i < perWriter; ++i)
                    receiver.add(w * 1'000'000 + i);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QVERIFY(receiver.deliveries.isEmpty());
        QCOMPARE(tavrik::handover::pendingObjects(), 1);

        QCoreApplication::processEvents();
        QCOMPARE(receiver.deliveries.size(), 1);
        QCOMPARE(receiver.threads, QList<QThread*>{thread()});
        QCOMPARE(receiver.deliveries.first().size(), writers * perWriter);
        verifyEachWritersOrder(receiver.deliveries.first(), writers, perWriter);
        QCOMPARE(tavrik::handover::pendingObjects(), 0);

        // The next burst posts again.
        std::thread([&receiver] { receiver.add(7); }).join();
        QCoreApplication::processEvents();
        QCOMPARE(receiver.deliveries.size(), 2);
        QCOMPARE(receiver.deliveries.last(), QList<int>{7});
    }

    // Writers racing with the deliveries: each item is taken exactly once,
    // whichever side of a delivery's start it lands on.
    void nothingIsLostWhileDeliveriesRun()
    {
        Receiver receiver;
        constexpr int writers = 3;
        constexpr int perWriter = 30000;
        std::atomic_int done = 0;
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&receiver, &done, w] {
                for (int i = 0; i < perWriter; ++i) {
                    receiver.add(w * 1'000'000 + i);
                    if (i % 1000 == 0)
                        std::this_thread::yield();
                }
                ++done;
            });
        }
        while (done < writers)
            QCoreApplication::processEvents();
        for (std::thread& thread : threads)
            thread.join();
        QTRY_COMPARE(allTaken(receiver).size(), writers * perWriter);
        verifyEachWritersOrder(allTaken(receiver), writers, perWriter);
        QTRY_COMPARE(tavrik::handover::pendingObjects(), 0);
        for (QThread* thread : std::as_const(receiver.threads))
            QCOMPARE(thread, this->thread());
    }

    // On the receiver's own thread an item is taken at once, with those of
    // another thread still waiting for their delivery, in their order.
    void anItemOnTheReceiversThreadIsTakenAtOnce()
    {
        Receiver receiver;
        receiver.add(1);
        QCOMPARE(receiver.deliveries, QList<QList<int>>{{1}});

        std::thread([&receiver] { receiver.add(2); }).join();
        QCOMPARE(receiver.deliveries.size(), 1);
        receiver.add(3);
        QCOMPARE(receiver.deliveries.size(), 2);
        QCOMPARE(receiver.deliveries.last(), (QList<int>{2, 3}));

        // The posted delivery finds nothing new, and the next burst posts again.
        QCoreApplication::processEvents();
        QCOMPARE(allTaken(receiver), (QList<int>{1, 2, 3}));
        std::thread([&receiver] { receiver.add(4); }).join();
        QCoreApplication::processEvents();
        QCOMPARE(allTaken(receiver), (QList<int>{1, 2, 3, 4}));
    }

    // A receiver that dies with a delivery posted is never called.
    void nothingIsDeliveredToAReceiverThatIsGone()
    {
        int takes = 0;
        auto* receiver = new Receiver;
        receiver->takes = &takes;
        std::thread([receiver] { receiver->add(1); }).join();
        delete receiver;
        QCoreApplication::processEvents();
        tavrik::handover::flushAll();
        QCOMPARE(takes, 0);
    }
};

QTEST_GUILESS_MAIN(TestBurstDelivery)
#include "tst_burstdelivery.moc"
