/*
 * Holds the startup steps: creating the backend singletons, unbuffered logging, importing TAVRIK
 * variables from a file, naming the application, applying stored settings, splitting the command
 * line, and reporting readiness after the first frame. The default QSettings constructor takes its
 * file from the names and format that setApplicationIdentity sets, so that step must come before
 * applyStoredSettings.
 */
#include "startup.h"

#include "core/log.h"
#include "tavrik/actuator/actuator.h"
#include "tavrik/auto/auto.h"
#include "tavrik/chart/chart.h"
#include "tavrik/config/config.h"
#include "tavrik/gpio/gpio.h"
#include "tavrik/gui/gui.h"
#include "tavrik/sensor/sensor.h"
#include "tavrik/settings/settings.h"
#include "tavrik/shell/shell.h"
#include "tavrik/simulator/simulator.h"
#include "tavrik/wifi/wifi.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQuickWindow>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace startup {

// Each instance() call creates its singleton now and in this order, not at first use.
void createBackendSingletons()
{
    Actuator::instance();
    Auto::instance();
    Chart::instance();
    Config::instance();
    GPIO::instance();
    Gui::instance();
    Sensor::instance();
    Settings::instance();
    Shell::instance();
    Simulator::instance();
    Wifi::instance();
}

void installLogging()
{
    logTimer.start();
    qInstallMessageHandler(messageHandler);
    // Unbuffered output shows at once and is not lost when the process ends through _exit.
    std::setbuf(stdout, nullptr);
    std::setbuf(stderr, nullptr);
}

// A missing or unreadable file is skipped without a message.
void importEnvironmentFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    QString line;
    // Splits at the first '=' and takes only names beginning with TAVRIK, with no trimming:
    // "TAVRIK_X=a=b" sets TAVRIK_X to "a=b".
    while (stream.readLineInto(&line)) {
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        if (separator < 0 || !line.startsWith(QLatin1String("TAVRIK")))
            continue;
        const QByteArray name = line.left(separator).toLocal8Bit();
        const QByteArray value = line.mid(separator + 1).toLocal8Bit();
        // A variable already set to another value is overwritten, so the file wins over the
        // environment.
        if (qEnvironmentVariableIsSet(name.constData()) && qgetenv(name.constData()) == value)
            continue;
        qputenv(name.constData(), value);
    }
}

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("TavrikGmbH"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tavrik.de"));
    QCoreApplication::setApplicationName(QStringLiteral("Lavorix"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QCoreApplication::setApplicationVersion(QStringLiteral("2505211"));
    logDebugStream() << "TAVRIK_VERSION:" << QCoreApplication::applicationVersion();
}

void applyStoredSettings()
{
    const QSettings settings;
    // Exports the directory that holds the settings file.
    qputenv("TAVRIK_CONFIG_DIR", QFileInfo(settings.fileName()).absolutePath().toLocal8Bit());
    // The dark theme is on when the key is missing.
    Gui::instance()->setDarkThemeEnabled(settings.value(QStringLiteral("window/dark"), true).toBool());
}

SplitArguments splitArguments(const QStringList& arguments)
{
    // Everything after the first "-" or "--" goes to the interpreter, after interpreterProgram;
    // the separator itself is dropped. ["-platform", "x", "--", "s.py", "-"] gives qt
    // ["-platform", "x"] and interpreter [interpreterProgram, "s.py", "-"].
    SplitArguments split{{}, {interpreterProgram}};
    bool separated = false;
    for (const QString& argument : arguments) {
        if (separated)
            split.interpreter.append(argument);
        else if (argument == QLatin1String("-") || argument == QLatin1String("--"))
            separated = true;
        else
            split.qt.append(argument);
    }
    return split;
}

void reportReadyAfterFirstFrame(QQuickWindow* window, const std::function<void()>& then)
{
    constexpr int firstFrameFallbackMs = 1000;
    // Shared, so the copies of the lambda held by the connection and by the timer see the same
    // flag and connection.
    auto done = std::make_shared<bool>(false);
    auto frames = std::make_shared<QMetaObject::Connection>();
    const QPointer<QQuickWindow> shown(window);
    const auto ready = [done, frames, shown, then] {
        // Runs once, after whichever comes first: the first swapped frame or the 1000 ms timer.
        if (*done)
            return;
        *done = true;
        QObject::disconnect(*frames);
        // Messages held back until now come first: what the controller posts
        // while it handles Ready takes the same way as its questions, in order.
        Gui::instance()->setReady();
        // A main document without the window base has no report to make.
        if (shown && shown->metaObject()->indexOfMethod("reportReady()") >= 0)
            QMetaObject::invokeMethod(shown, "reportReady");
        if (then)
            then();
    };
    // Without a window, readiness is reported at once.
    if (!window) {
        ready();
        return;
    }
    // Emitted on the render thread where there is one: queued to this thread.
    *frames = QObject::connect(window, &QQuickWindow::frameSwapped, window, ready, Qt::QueuedConnection);
    QTimer::singleShot(firstFrameFallbackMs, window, ready);
}

} // namespace startup
