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
    void earlyPostsComeOutByKindInOrder()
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
        connect(gui, &Gui::question, this, [&](const QString& title) { record(QStringLiteral("q:") + title); },
                Qt::DirectConnection);
        connect(gui, &Gui::closeDialog, this, [&](int id) { record(QStringLiteral("c:%1").arg(id)); },
                Qt::DirectConnection);
        connect(gui, &Gui::closeCurrentDialog, this, [&] { record(QStringLiteral("c:current")); },
                Qt::DirectConnection);

        // Posted from another thread, interleaved, before the window is loaded:
        // questions, each closed again right away.
        std::thread([gui] {
            for (int i = 0; i < 50; ++i) {
                gui->postMessage(QString::number(i), QStringLiteral("text"), QStringLiteral("info"));
                gui->postException({{QStringLiteral("type"), QString::number(i)}});
                gui->questionFromPy(QString::number(i), QStringLiteral("text"), {{QStringLiteral("id"), i + 1}});
                gui->closeDialogFromPy(i + 1, false);
            }
        }).join();
        QVERIFY(order.isEmpty());

        // While the controller handles Ready: each post joins its kind.
        std::thread([gui] {
            gui->questionFromPy(QStringLiteral("at Ready"), QString(), {});
            gui->postMessage(QStringLiteral("at Ready"), QString(), QStringLiteral("info"));
            gui->closeCurrentDialogFromPy(true);
            gui->postException({{QStringLiteral("type"), QStringLiteral("at Ready")}});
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
        // Every message, then every report, then the questions and closes,
        // each kind in posting order; the racer's later messages follow.
        QStringList early = order;
        early.removeIf([](const QString& item) { return item.startsWith(QLatin1String("m:r")); });
        QStringList expected;
        for (const char* kind : {"m:", "e:"}) {
            for (int i = 0; i < 50; ++i)
                expected << kind + QString::number(i);
            expected << kind + QStringLiteral("at Ready");
        }
        for (int i = 0; i < 50; ++i)
            expected << QStringLiteral("q:%1").arg(i) << QStringLiteral("c:%1").arg(i + 1);
        expected << QStringLiteral("q:at Ready") << QStringLiteral("c:current");
        QCOMPARE(early, expected);
        for (int i = 0; i < 500; ++i)
            QCOMPARE(order.count(QStringLiteral("m:r%1").arg(i)), 1);
        QCOMPARE(order.size(), expected.size() + 500);
        lock.unlock();

        // Once ready, nothing waits any more.
        gui->postMessage(QStringLiteral("late"), QString(), QStringLiteral("error"));
        QCOMPARE(order.last(), QStringLiteral("m:late"));
        gui->setReady();
        QCOMPARE(order.size(), expected.size() + 501);
        disconnect(gui, nullptr, this, nullptr);
    }
};

QTEST_MAIN(TestGuiEarly)
#include "tst_gui_early.moc"
