#include "app/displayloss.h"

#include "core/log.h"

#include <QSettings>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace displayloss {

namespace {

// The window's geometry as last seen on the GUI thread; read by the end on
// any thread. `known` once a window is watched.
struct Geometry
{
    std::atomic<bool> known{false};
    std::atomic<int> x{0};
    std::atomic<int> y{0};
    std::atomic<int> width{0};
    std::atomic<int> height{0};
};

// Never destroyed: the end may run while exit() destroys statics.
Geometry& lastGeometry()
{
    static Geometry* const geometry = new Geometry;
    return *geometry;
}

std::mutex& controllerStopMutex()
{
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

std::function<void()>& controllerStop()
{
    static auto* const stop = new std::function<void()>;
    return *stop;
}

std::atomic<bool> ending{false};

// Where the window stores its own when it closes (main/WindowSettings.qml).
void storeGeometry()
{
    const Geometry& geometry = lastGeometry();
    if (!geometry.known)
        return;
    QSettings settings;
    settings.beginGroup(QStringLiteral("window"));
    settings.setValue(QStringLiteral("x"), geometry.x.load());
    settings.setValue(QStringLiteral("y"), geometry.y.load());
    settings.setValue(QStringLiteral("width"), geometry.width.load());
    settings.setValue(QStringLiteral("height"), geometry.height.load());
    settings.endGroup();
    // Also what the window stored before without writing it yet (the theme).
    settings.sync();
}

} // namespace

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    ::messageHandler(type, context, message);
    // On a thread of its own: within the message handler Qt writes whatever
    // this thread logs raw. This one waits, and so never reaches exit().
    if (reportsBrokenConnection(type, message))
        std::thread(endPanel).join();
}

bool reportsBrokenConnection(QtMsgType type, const QString& message)
{
    // Both of the xcb plugin's lines: its event loop's and Xlib's I/O error handler's.
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void watchWindow(QWindow* window)
{
    Geometry& geometry = lastGeometry();
    const auto record = [&geometry, window] {
        geometry.x = window->x();
        geometry.y = window->y();
        geometry.width = window->width();
        geometry.height = window->height();
        geometry.known = true;
    };
    record();
    QObject::connect(window, &QWindow::xChanged, window, record);
    QObject::connect(window, &QWindow::yChanged, window, record);
    QObject::connect(window, &QWindow::widthChanged, window, record);
    QObject::connect(window, &QWindow::heightChanged, window, record);
}

void setControllerStop(std::function<void()> stop)
{
    const std::lock_guard<std::mutex> lock(controllerStopMutex());
    controllerStop() = std::move(stop);
}

void endPanel()
{
    if (ending.exchange(true)) {
        // The first thread ends the process.
        for (;;)
            pause();
    }
    const char* display = std::getenv("DISPLAY");
    logCritical("Die Verbindung zum Display '%s' ist abgebrochen: die Anwendung wird beendet",
                display ? display : "");
    storeGeometry();
    std::function<void()> stop;
    {
        const std::lock_guard<std::mutex> lock(controllerStopMutex());
        stop = controllerStop();
    }
    if (stop)
        stop();
    writeLogRepeats();
    std::fflush(nullptr);
    _exit(1);
}

} // namespace displayloss
