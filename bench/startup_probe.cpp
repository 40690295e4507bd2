/*
 * Child-side probes that report start-up as "BENCH <name> <value>" lines on stdout. The parent
 * reads these lines back as times relative to its own start and as sizes in KiB. runBareProbe
 * shows an empty window, optionally after starting Python, and prints ready, controls, frame and
 * rss. runPanelProbe builds a PanelProbe before running the real panel. PanelProbe follows the
 * panel through four points: Ready, controls enabled, the first frame and every page created. It
 * then tours the pages one per frame and ends the process with _exit after a last memory reading.
 */
#include "figures.h"

#include "app/run.h"
#include "tavrik/gui/gui.h"

#include <Python.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#include <cstdio>
#include <unistd.h>

// Matches the line that starts with "<field>:" and returns its first number. For example, "VmRSS:
// 51200 kB" gives 51200. It returns 0 if the file cannot be opened or the field is absent.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    return 0;
}

long residentKiB()
{
    return statusKiB("VmRSS");
}

namespace {

// Prints the resident size once the event loop has run what is queued, then
// leaves at once: teardown is no part of start-up (a bare probe).
void reportSizeAndLeave()
{
    // A zero timer runs only after the events already queued. _exit leaves teardown out of the
    // measurement.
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
    // frameSwapped comes on the render thread for every frame. The shared atomic flag lets `done`
    // run once, on that thread.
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

namespace {

// Follows the panel from its start to the moment every page has been shown once.
class PanelProbe : public QObject
{
    Q_OBJECT

public:
    // Both connections are direct, so each timestamp is taken on the thread that emits the signal.
    // m_controls is atomic because that signal comes from the interpreter's thread.
    PanelProbe()
    {
        Gui* gui = Gui::instance(); // the program creates it on this thread too
        // The main window reports Ready once it has shown its first frame.
        connect(
            gui, &Gui::toPy, this,
            [this](Gui::GuiValueEnum key, const QJSValue&) {
                if (key == Gui::Ready && !m_ready) {
                    m_ready = true;
                    printTime("ready", monotonicNs());
                }
            },
            Qt::DirectConnection);
        // Set on the interpreter's thread once the controller's init has returned.
        connect(
            gui, &Gui::controlsEnabledChanged, this,
            [this, gui] {
                if (gui->controlsEnabled() && !m_controls.exchange(true)) {
                    printTime("controls", monotonicNs());
                    QMetaObject::invokeMethod(this, &PanelProbe::progress, Qt::QueuedConnection);
                }
            },
            Qt::DirectConnection);
        // The main window is the first window shown; the application does not exist yet.
        s_probe = this;
        // qAddPreRoutine takes a plain function pointer and runs it when the application object is
        // built. The lambda therefore cannot capture and reaches the probe through s_probe.
        qAddPreRoutine([] { qApp->installEventFilter(s_probe); });
    }

protected:
    // The first Show of a Quick window is taken as the main window. The filter is removed there,
    // so later windows are ignored.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_window) {
            if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
                qApp->removeEventFilter(this);
                follow(window);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private Q_SLOTS:
    // This is called from the property's notify signal and once from follow. The guards print
    // pages only once, and only after pagesCreated is true.
    void pagesCreatedChanged()
    {
        if (m_pages || !m_window || !m_window->property("pagesCreated").toBool())
            return;
        printTime("pages", monotonicNs());
        m_pages = true;
        progress();
    }

private:
    // pagesCreated is looked up by name through the meta-object, so a window without that property
    // never prints pages. The direct call covers a property that is already true.
    void follow(QQuickWindow* window)
    {
        m_window = window;
        onFirstFrame(window, [this] {
            printTime("frame", monotonicNs());
            QMetaObject::invokeMethod(this, [this] {
                m_framed = true;
                progress();
            }, Qt::QueuedConnection);
        });
        const QMetaObject* meta = window->metaObject();
        const int pages = meta->indexOfProperty("pagesCreated");
        if (pages >= 0)
            connect(window, meta->property(pages).notifySignal(), this,
                    metaObject()->method(metaObject()->indexOfSlot("pagesCreatedChanged()")));
        pagesCreatedChanged();
    }

    // The size once the first frame is shown and the controller is ready;
    // then, once every page exists, every page is shown once.
    void progress()
    {
        // Stage one takes rss once the frame is shown and controls are enabled. Stage two also
        // needs Ready and every page created. It is reached from several callbacks, and m_toured
        // keeps the tour to a single run.
        if (m_framed && m_controls && !m_sizedAtStart) {
            m_sizedAtStart = true;
            printSize("rss", residentKiB());
        }
        if (!m_sizedAtStart || !m_ready || !m_pages || !m_tour.empty() || m_toured)
            return;
        m_toured = true;
        printSize("rss-pages", residentKiB());
        planTour();
        nextStop();
    }

    QObject* named(const char* name) const { return m_window->findChild<QObject*>(QLatin1String(name)); }

    // The object is looked up when the stop runs, not when it is planned. A name that is not found
    // makes that stop do nothing.
    void show(const char* name, int index)
    {
        m_tour.push_back([this, name, index] {
            if (QObject* object = named(name))
                object->setProperty("currentIndex", index);
        });
    }

    void planTour()
    {
        show("tabBar", 1);
        show("chartsOverview", 1);
        show("chartsOverview", 0);
        show("tabBar", 2);
        const QObject* stack = named("settingsStack");
        // The number of settings sections is read once, at planning time.
        const int sections = stack ? stack->property("count").toInt() : 0;
        for (int i = 0; i < sections; ++i)
            show("settingsStack", i);
        // The updates page shows each of its tabs.
        m_tour.push_back([this] {
            auto* stack = qobject_cast<QQuickItem*>(named("settingsStack"));
            const QList<QQuickItem*> pages = stack ? stack->childItems() : QList<QQuickItem*>();
            for (int i = 0; i < pages.size(); ++i)
                if (pages[i]->findChild<QObject*>(QStringLiteral("updatesTabBar")))
                    stack->setProperty("currentIndex", i);
        });
        for (int tab : {1, 2, 3, 0})
            show("updatesTabBar", tab);
        show("tabBar", 0);
    }

    // One stop of the tour per frame.
    void nextStop()
    {
        // After each stop, the next one waits for a frame, queued to this thread. The connection
        // removes itself, and update() asks for a frame even when the stop changed nothing.
        if (m_tour.empty()) {
            printSize("rss-shown", residentKiB());
            _exit(0);
        }
        const std::function<void()> stop = m_tour.front();
        m_tour.erase(m_tour.begin());
        stop();
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(m_window, &QQuickWindow::frameSwapped, this, [this, once] {
            disconnect(*once);
            nextStop();
        }, Qt::QueuedConnection);
        m_window->update();
    }

    static void printSize(const char* what, long kib)
    {
        std::printf("BENCH %s %ld\n", what, kib);
        std::fflush(stdout);
    }

    static inline PanelProbe* s_probe = nullptr;
    QPointer<QQuickWindow> m_window;
    std::vector<std::function<void()>> m_tour;
    bool m_ready = false;
    std::atomic<bool> m_controls{false};
    bool m_framed = false;
    bool m_pages = false;
    bool m_sizedAtStart = false;
    bool m_toured = false;
};

} // namespace

// The probe is built before runPanel, so its connections and pre-routine exist before the
// application object does.
int runPanelProbe(int argc, char* argv[])
{
    PanelProbe probe;
    return runPanel(argc, argv);
}

int runBareProbe(int argc, char* argv[], bool withInterpreter)
{
    QGuiApplication app(argc, argv);
    // Passing 0 starts Python without installing its signal handlers.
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
    // Both are stamped at load time, so the bare window's ready and controls are equal.
    printTime("controls", loaded); // nothing to wait for
    onFirstFrame(qobject_cast<QQuickWindow*>(engine.rootObjects().first()), [] {
        printTime("frame", monotonicNs());
        QMetaObject::invokeMethod(qApp, reportSizeAndLeave, Qt::QueuedConnection);
    });
    return QGuiApplication::exec();
}

#include "startup_probe.moc"
