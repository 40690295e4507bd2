#include "core/backend.h"

#include <QSignalSpy>
#include <QtTest>

#include <thread>

// A backend written with the kit, as every module writes its own.
class Fixture : public QObject
{
    Q_OBJECT
    TAVRIK_SINGLETON(Fixture)
    TAVRIK_PROPERTY(int, count, setCount, 3)
    TAVRIK_PROPERTY(QString, text, setText, QStringLiteral("a"))
    TAVRIK_PROPERTY_WITH_DEFAULT(double, size, setSize, 1.5)
    TAVRIK_CONSTANT(bool, debug, false)

public:
    bool lockedByOtherThread() const
    {
        bool locked = false;
        std::thread([&] {
            locked = !m_mutex.tryLock();
            if (!locked)
                m_mutex.unlock();
        }).join();
        return locked;
    }

private:
    Fixture() = default;
};

class TestBackendKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QVERIFY(!count.isWritable());
        QVERIFY(meta->property(meta->indexOfProperty("sizeDefault")).isConstant());
        QVERIFY(meta->property(meta->indexOfProperty("debug")).isConstant());
    }

    void setterEmitsOnlyOnChange()
    {
        Fixture* f = Fixture::instance();
        QSignalSpy spy(f, &Fixture::textChanged);
        QVERIFY(!f->setText(QStringLiteral("a")));
        QCOMPARE(spy.count(), 0);
        QVERIFY(f->setText(QStringLiteral("b")));
        QVERIFY(!f->setText(QStringLiteral("b")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(f->text(), QStringLiteral("b"));
        f->setSize(2.0);
        QCOMPARE(f->sizeDefault(), 1.5);
    }

    void signalIsEmittedUnderTheLock()
    {
        Fixture* f = Fixture::instance();
        bool lockedDuringEmit = false;
        const auto connection = connect(f, &Fixture::countChanged, this,
                                        [&] { lockedDuringEmit = f->lockedByOtherThread(); });
        f->setCount(f->count() + 1);
        disconnect(connection);
        QVERIFY(lockedDuringEmit);
        QVERIFY(!f->lockedByOtherThread());
    }

    void concurrentWritersLoseNoChange()
    {
        Fixture* f = Fixture::instance();
        f->setCount(0);
        QSignalSpy spy(f, &Fixture::countChanged);
        auto writer = [f](int offset) {
            for (int i = 1; i <= 2000; ++i)
                f->setCount(offset + i);
        };
        std::thread a(writer, 0), b(writer, 100000);
        a.join();
        b.join();
        // Every call wrote a value different from the stored one, so each emitted once.
        QCOMPARE(spy.count(), 4000);
    }
};

QTEST_GUILESS_MAIN(TestBackendKit)
#include "tst_backendkit.moc"
