#include "figures.h"

#include "run.h"
#include "tavrik/gui/gui.h"

#include <Python.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <memory>
#include <cstdio>
#include <unistd.h>

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

namespace {

// Prints the resident size once the event loop has run what is queued, then
// leaves at once: teardown is no part of start-up.
void reportSizeAndLeave()
{
    QTimer::singleShot(0, qApp, [] {
        std::printf("BENCH rss %ld\n", residentKiB());
        std::fflush(stdout);
        _exit(0);
    });
}

void printTime(const char* what, std::int64_t ns)
{
    std::printf("BENCH %s %lld\n", what, static_cast<long long>(ns));
    std::fflush(stdout);
}

// Calls `done` once, when `window` has shown its first frame (on the thread
// that renders it).
template <typename Done>
void onFirstFrame(QQuickWindow* window, Done done)
{
    auto once = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [once, done] {
            if (!once->exchange(true))
                done();
        },
        Qt::DirectConnection);
}

} // namespace

int runPanelProbe(int argc, char* argv[])
{
    static std::atomic<int> seen{0};
    Gui* gui = Gui::instance(); // the program creates it on this thread too
    const auto oneMore = [] {
        if (++seen == 3)
            QMetaObject::invokeMethod(qApp, reportSizeAndLeave, Qt::QueuedConnection);
    };
    // The main window sends Ready as its creation completes; it shows later.
    QObject::connect(gui, &Gui::toPy, [gui, oneMore](Gui::GuiValueEnum key, const QJSValue&) {
        static bool once = false;
        if (key != Gui::Ready || once)
            return;
        once = true;
        printTime("ready", monotonicNs());
        oneMore();
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* quickWindow = qobject_cast<QQuickWindow*>(window);
            if (quickWindow && quickWindow->title() == gui->title())
                onFirstFrame(quickWindow, [oneMore] {
                    printTime("frame", monotonicNs());
                    oneMore();
                });
        }
    });
    // Set on the interpreter's thread once the controller's init has returned.
    QObject::connect(gui, &Gui::controlsEnabledChanged, [gui, oneMore] {
        static std::atomic<bool> once{false};
        if (!gui->controlsEnabled() || once.exchange(true))
            return;
        printTime("controls", monotonicNs());
        oneMore();
    });
    return runPanel(argc, argv);
}

int runBareProbe(int argc, char* argv[], bool withInterpreter)
{
    QGuiApplication app(argc, argv);
    if (withInterpreter)
        Py_InitializeEx(0);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                      "ApplicationWindow { visible: true; width: 1024; height: 768 }\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    const std::int64_t loaded = monotonicNs();
    printTime("ready", loaded);
    printTime("controls", loaded); // nothing to wait for
    onFirstFrame(qobject_cast<QQuickWindow*>(engine.rootObjects().first()), [] {
        printTime("frame", monotonicNs());
        QMetaObject::invokeMethod(qApp, reportSizeAndLeave, Qt::QueuedConnection);
    });
    return QGuiApplication::exec();
}
