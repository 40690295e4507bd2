/*
 * Tests the first-frame wait: a callback given a window and a context object runs exactly once, on
 * the context's thread, after the window's first frame. It runs at once when there is no window,
 * after a fallback when the window never draws, and not at all once the context is destroyed. Each
 * test counts calls in a local int, and a queued frameSwapped connection shows that a frame has
 * been swapped.
 */
#include "core/firstframe.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// The wait for a window's first frame that start-up's Ready report and the
// page queue share.
class TestFirstFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheFirstFrame()
    {
        QQuickWindow window;
        window.resize(64, 64);
        QObject context;
        int calls = 0;
        bool framed = false;
        // The queued connection on a separate context object sets framed after the swap, without
        // taking part in the wait being tested.
        connect(&window, &QQuickWindow::frameSwapped, &context, [&] { framed = true; }, Qt::QueuedConnection);
        tavrik::afterFirstFrame(&window, &context, [&] {
            QVERIFY(QThread::currentThread() == context.thread());
            ++calls;
        });
        QCOMPARE(calls, 0);
        window.show();
        QTRY_COMPARE(calls, 1);
        QVERIFY(framed);

        // Later frames and the fallback do not call it again.
        framed = false;
        window.update();
        QTRY_VERIFY(framed);
        // qWait(0) runs pending events, so any late queued call or fallback would already have
        // raised calls before the check.
        QTest::qWait(0);
        QCOMPARE(calls, 1);
    }

    void withoutWindowRunsAtOnce()
    {
        QObject context;
        int calls = 0;
        tavrik::afterFirstFrame(nullptr, &context, [&] { ++calls; });
        QCOMPARE(calls, 1);
    }

    // A window that is never shown gets it all the same, once.
    void windowWithoutFramesGetsItAfterTheFallback()
    {
        QQuickWindow window;
        QObject context;
        int calls = 0;
        tavrik::afterFirstFrame(&window, &context, [&] { ++calls; });
        QCOMPARE(calls, 0);
        // Waits up to five seconds for the fallback to fire on a window that is never shown.
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
    }

    void nothingRunsOnceTheContextIsGone()
    {
        QQuickWindow window;
        window.resize(64, 64);
        auto context = std::make_unique<QObject>();
        int calls = 0;
        tavrik::afterFirstFrame(&window, context.get(), [&] { ++calls; });
        context.reset();
        bool framed = false;
        QObject watcher;
        connect(&window, &QQuickWindow::frameSwapped, &watcher, [&] { framed = true; }, Qt::QueuedConnection);
        window.show();
        QTRY_VERIFY(framed);
        QTest::qWait(0);
        // The frame came and the pending events ran, yet the destroyed context let nothing
        // through.
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestFirstFrame)
#include "tst_firstframe.moc"
