#include "core/handover.h"
#include "tavrik/gui/gui.h"

#include <QMutex>
#include <QSemaphore>
#include <QtTest>

#include <thread>

// Gui before the main window is loaded: a process of its own, since the queue
// of early messages exists only until the one process-wide Gui is ready.
class TestGuiEarly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void earlyMessagesAndReportsComeOutInOrder()
    {
        Gui* gui = Gui::instance();
        QMutex mutex;
        QStringList order;
        const auto record = [&](const QString& item) {
            QMutexLocker lock(&mutex);
            order << item;
        };
        connect(gui, &Gui::message, this, [&](const QString& title) { record(QStringLiteral("m:") + title); },
                Qt::DirectConnection);
        connect(gui, &Gui::exception, this,
                [&](const QVariantMap& e) { record(QStringLiteral("e:") + e.value("type").toString()); },
                Qt::DirectConnection);

        // Posted from another thread, interleaved, before the window is loaded.
        std::thread([gui] {
            for (int i = 0; i < 50; ++i) {
                gui->postMessage(QString::number(i), QStringLiteral("text"), QStringLiteral("info"));
                gui->postException({{QStringLiteral("type"), QString::number(i)}});
            }
        }).join();
        QVERIFY(order.isEmpty());

        // A second poster races with setReady: each of its messages arrives exactly once.
        QSemaphore started;
        std::thread racer([gui, &started] {
            for (int i = 0; i < 500; ++i) {
                gui->postMessage(QStringLiteral("r%1").arg(i), QString(), QString());
                if (i == 20)
                    started.release();
            }
        });
        started.acquire();
        gui->setReady();
        racer.join();
        // What the racer posted once ready reaches this thread in its hand-over.
        tavrik::handover::flushAll();

        QMutexLocker lock(&mutex);
        // The early ones in posting order, all messages before every report; the
        // racer's later messages follow.
        QStringList early = order;
        early.removeIf([](const QString& item) { return item.startsWith(QLatin1String("m:r")); });
        QCOMPARE(early.size(), 100);
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(early[i], QStringLiteral("m:%1").arg(i));
            QCOMPARE(early[50 + i], QStringLiteral("e:%1").arg(i));
        }
        for (int i = 0; i < 500; ++i)
            QCOMPARE(order.count(QStringLiteral("m:r%1").arg(i)), 1);
        QCOMPARE(order.size(), 600);
        lock.unlock();

        // Once ready, nothing waits any more.
        gui->postMessage(QStringLiteral("late"), QString(), QStringLiteral("error"));
        QCOMPARE(order.last(), QStringLiteral("m:late"));
        gui->setReady();
        QCOMPARE(order.size(), 601);
        disconnect(gui, nullptr, this, nullptr);
    }
};

QTEST_MAIN(TestGuiEarly)
#include "tst_gui_early.moc"
