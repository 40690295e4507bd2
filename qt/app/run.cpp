#include "app/run.h"

#include "app/displayloss.h"
#include "app/hostconnections.h"
#include "app/memorytrim.h"
#include "app/networkguard.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "core/log.h"
#include "host/hoststop.h"
#include "host/interpr_worker.h"
#include "richtext/richtextgate.h"
#include "richtext/textimageprovider.h"
#include "signals/panelsignals.h"
#include "signals/stopstate.h"
#include "signals/terminationsignals.h"
#include "tavrik/gpio/gpio.h"
#include "tavrik/gui/gui.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>

#include <cstdio>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

constexpr int anotherInstanceExitCode = 100;
// After a termination signal the program ends within this, even when the GUI
// thread never comes back: the controller's bound and room for the rest.
constexpr std::chrono::milliseconds stopDeadline = hoststop::bound + std::chrono::seconds(5);

// The engine does not own its network factory: it lives here and outlasts the engine.
std::unique_ptr<OfflineNetworkAccessManagerFactory> networkFactory;
std::unique_ptr<QQmlApplicationEngine> engine;

struct CommandLine
{
    QCommandLineParser parser;
    QCommandLineOption fullscreen{QStringLiteral("f"), QStringLiteral("Startet die Anwendung im Fullscreen-Modus")};
    QCommandLineOption pointingHandCursor{
        QStringLiteral("pointing-hand-cursor"),
        QStringLiteral("Verwende den PointingHandCursor als Standard-Cursor (experimentell - Cursor kann von der "
                       "Anwendung nicht mehr geändert werden)")};
    QCommandLineOption makeStubs{QStringLiteral("make-stubs"), QStringLiteral("Erstelle die Python Stub-Files (*.pyi)")};
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QStringList arguments;
    bool parsed = false;

    explicit CommandLine(const QStringList& qtArguments) : arguments(qtArguments)
    {
        parser.setApplicationDescription(QStringLiteral("Tavrik Lavorix"));
        parser.addOptions({fullscreen, pointingHandCursor, makeStubs});
        parsed = parser.parse(arguments);
    }

    // Ends the process with 0 after the help, when --help or --help-all (which the
    // help option brings along) was given.
    void showHelpIfAsked()
    {
        if (parser.isSet(help))
            parser.showHelp(0);
        if (!parser.isSet(QStringLiteral("help-all")))
            return;
        // Only process() prints the help with Qt's own options; it would end with
        // 1 on a parse error, so then the plain help is printed.
        if (parsed)
            parser.process(arguments);
        parser.showHelp(0);
    }
};

// The parser's text quotes the arguments, so it is escaped for the rich-text dialog.
void reportInvalidArguments(const QString& error)
{
    Q_EMIT Gui::instance()->message(
        QStringLiteral("Ungültige(r) Parameter"),
        QStringLiteral("Beim Programmstart wurden ungültige Parameter übergeben:<br>") + error.toHtmlEscaped()
            + QStringLiteral("<br><br><b>Falls dieser Fehler im Produktivbetrieb auftritt, bitte der Firma Tavrik "
                             "Bescheid geben.</b>"),
        QStringLiteral("warning"), 0);
}

// The panel ends as closing its main window does: the window stores its
// settings while it closes, then the event loop ends with 0 and the teardown
// stops what still runs (the controller, the GPIO thread, the interpreter).
void closeWindowAndEnd()
{
    if (engine) {
        for (QObject* root : engine->rootObjects()) {
            if (auto* window = qobject_cast<QWindow*>(root))
                window->close();
        }
    }
    QCoreApplication::exit(0);
}

void endOnSignal(int signal)
{
    logInfo("%s empfangen: die Anwendung wird beendet", panelSignalName(signal));
    closeWindowAndEnd();
}

// The controller outlived the stop's bound and still runs Python on the
// worker thread, which uses the host, the application object and the backend
// singletons: none of them may be destroyed, so the process ends here, with
// the rest of the shutdown done and the log written out.
[[noreturn]] void endWithWorkerRunning(int exitCode)
{
    writeLogRepeats();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(exitCode);
}

// The sizes of the interface are bounded by the window's height (a font's
// points turned into pixels by its screen's logical dots per inch): the
// primary screen's until the main window exists, then the window's own.
void boundFontsByScreen(QScreen* screen)
{
    static QMetaObject::Connection dpiChanges;
    QObject::disconnect(dpiChanges);
    Gui* gui = Gui::instance();
    gui->setLogicalDotsPerInch(screen ? screen->logicalDotsPerInch() : 0);
    if (screen) {
        dpiChanges = QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, gui,
                                      [](qreal dpi) { Gui::instance()->setLogicalDotsPerInch(dpi); });
    }
}

void boundSizesByScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        Gui::instance()->setWindowHeight(screen->size().height());
    boundFontsByScreen(screen);
}

QQuickWindow* mainWindow()
{
    for (QObject* root : engine->rootObjects()) {
        if (auto* window = qobject_cast<QQuickWindow*>(root))
            return window;
    }
    return nullptr;
}

void boundSizesByMainWindow()
{
    QQuickWindow* window = mainWindow();
    if (!window)
        return;
    displayloss::watchWindow(window);
    Gui::instance()->setWindowHeight(window->height());
    QObject::connect(window, &QWindow::heightChanged, Gui::instance(),
                     [](int height) { Gui::instance()->setWindowHeight(height); });
    boundFontsByScreen(window->screen());
    QObject::connect(window, &QWindow::screenChanged, Gui::instance(), &boundFontsByScreen);
}

// On the GUI thread, when it next runs its events. The JavaScript heap keeps
// its garbage (a list of 100 000 rows converted for a page) until the engine
// next collects, which an idle panel never asks for.
void collectJavaScriptGarbageSoon()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (engine)
                engine->collectGarbage();
        },
        Qt::QueuedConnection);
}

int loadAndRun(QApplication& app, const QUrl& mainDocument, const CommandLine& commandLine, Bridge& bridge)
{
    Gui::instance()->setTitle(panelWindowTitle);
    if (activateRunningInstance())
        return anotherInstanceExitCode;
    // The GPIO thread ends before the interpreter whenever the host stops.
    bridge.addPreStopCallback([] { GPIO::instance()->stop(); });

    QQuickStyle::setStyle(QStringLiteral("Material"));
    engine = std::make_unique<QQmlApplicationEngine>();
    if (!networkFactory)
        networkFactory = std::make_unique<OfflineNetworkAccessManagerFactory>();
    engine->setNetworkAccessManagerFactory(networkFactory.get());
    // The pictures that rich text from outside shows.
    tavrik::TextImageProvider::install(engine.get());
    engine->addImportPath(QStringLiteral(":/"));
    QObject::connect(
        engine.get(), &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(-1); },
        Qt::QueuedConnection);
    engine->load(mainDocument);
    // After a successful power-off or reboot command.
    Gui::instance()->endPanel = closeWindowAndEnd;
    boundSizesByMainWindow();
    const QString argumentError = commandLine.parsed ? QString() : commandLine.parser.errorText();
    startup::reportReadyAfterFirstFrame(mainWindow(), [argumentError] {
        if (!argumentError.isEmpty())
            reportInvalidArguments(argumentError);
    });

    return QApplication::exec();
}

} // namespace

int runPanel(int argc, char* argv[], const QUrl& mainDocument)
{
    // Before any other thread exists: each inherits its creator's mask. The
    // interpreter's thread unblocks the other signals again.
    blockPanelSignals();
    blockOtherSignals();
    startup::createBackendSingletons();
    startup::installLogging();
    startup::connectExceptionReports();
    startup::importEnvironmentFile(QStringLiteral("/etc/environment"));
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
    startup::setApplicationIdentity();
    startup::applyStoredSettings();

    int exitCode = 0;
    {
        QApplication app(argc, argv);
        // Texts from the controller pass the rich-text gate on the thread
        // that hands them over, never here.
        tavrik::richtext::forbidThread(app.thread());
        const startup::SplitArguments arguments = startup::splitArguments(QCoreApplication::arguments());
        CommandLine commandLine(arguments.qt);
        const bool stubMode = commandLine.parser.isSet(commandLine.makeStubs);
        commandLine.showHelpIfAsked();
        if (commandLine.parser.isSet(commandLine.version))
            commandLine.parser.showVersion();
        if (commandLine.parser.isSet(commandLine.fullscreen))
            Gui::instance()->setFullscreen(true);

        boundSizesByScreen();
        // Memory freed after a burst goes back to the system, the JavaScript
        // heap's garbage too.
        MemoryTrim::mapLargeBlocksAlone();
        const MemoryTrim memoryTrim(MemoryTrim::defaultInterval, MemoryTrim::defaultStep,
                                    collectJavaScriptGarbageSoon);
        // A signal starts the stop's clock at once: the GUI thread may be
        // waiting for the controller in a blocking call.
        const TerminationSignals terminationSignals(endOnSignal, hoststop::begin, stopDeadline);

        // The worker thread starts the interpreter while the GUI thread goes on.
        Bridge bridge(arguments.interpreter, stubMode);
        bridge.setAbandonedWorkerHandler([&exitCode] { endWithWorkerRunning(exitCode); });
        startup::attachInterpreterHost(&bridge);
        displayloss::setControllerStop([&bridge] { bridge.stopInterpreter(); });
        if (!stubMode)
            exitCode = loadAndRun(app, mainDocument, commandLine, bridge);

        // The teardown stops the controller itself.
        displayloss::setControllerStop(nullptr);
        if (!stubMode)
            logInfo("Die Anwendung wird beendet (Code %d)", exitCode);
        StopState::process().begunOtherwise();
        Gui::instance()->endPanel = nullptr;
        // The engine's teardown may still call the controller: it waits no
        // longer than the stop does.
        hoststop::begin();
        engine.reset();
        // ~Bridge stops the worker thread; the interpreter is finalised on it.
    }
    startup::attachInterpreterHost(nullptr);
    writeLogRepeats();
    return exitCode;
}
