#include "run.h"
#include "tavrik/chart/chart.h"
#include "tavrik/gui/gui.h"

#include <QGuiApplication>
#include <QJSValue>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <Python.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

// The whole panel in this process with the demo controller: closing the
// window while a manual recording runs ends the program.
class TestDemoPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingDuringARecordingEnds()
    {
        // A panel that never gets through its shutdown fails here, not at
        // the test's time limit.
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!finished.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
                std::fprintf(stderr, "FAIL: the panel did not end\n");
                _exit(3);
            }
        });

        int points = 0;
        bool recording = false;
        QObject context;
        connect(Gui::instance(), &Gui::titleChanged, &context, [&] {
            QTimer::singleShot(0, qApp, [&] {
                Chart* chart = Chart::instance();
                connect(chart->p(), &ChartLine::pointAdded, &context, [&] {
                    if (++points != 3)
                        return;
                    for (QWindow* window : QGuiApplication::topLevelWindows()) {
                        if (window->title() == Gui::instance()->title())
                            window->close();
                    }
                });
                // As the record button does; the controller answers at once.
                Q_EMIT chart->toPy(Chart::ChartHand, QJSValue(QJSValue::NullValue));
                recording = chart->active();
            });
        });

        char program[] = "lavorix";
        char* argv[] = {program, nullptr};
        const int exitCode = runPanel(1, argv);
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        watchdog.join();

        QCOMPARE(exitCode, 0);
        QVERIFY(recording);
        QVERIFY(points >= 3);
        QVERIFY(!Py_IsInitialized());
    }
};

QTEST_APPLESS_MAIN(TestDemoPanel)
#include "tst_demo_panel.moc"
