/*
 * Prepares the process before and after the QApplication exists. The identity must be set before
 * applyStoredSettings, because a default QSettings takes its file from the organization and
 * application names, and that file's directory is exported. The command line is split into Qt's
 * part and the interpreter's. The last step waits for the main window's first frame, then tells
 * the window and Gui that the panel is ready and runs the caller's follow-up.
 */
#include "app/startup.h"

#include "app/backends.h"
#include "app/displayloss.h"
#include "core/firstframe.h"
#include "core/log.h"
#include "tavrik/gui/gui.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQuickWindow>
#include <QSettings>
#include <QTextStream>

#include <cstdio>

namespace startup {

void createBackendSingletons()
{
// The list macro expands to one instance() call per listed backend class, so each singleton is
// created here, in list order.
#define TAVRIK_CREATE_SINGLETON(Class) Class::instance();
    TAVRIK_BACKEND_SINGLETONS(TAVRIK_CREATE_SINGLETON)
#undef TAVRIK_CREATE_SINGLETON
}

void installLogging()
{
    logTimer.start();
    qInstallMessageHandler(displayloss::messageHandler);
    // Unbuffered standard streams write each line at once, so an end that skips stdio flushing
    // loses nothing.
    std::setbuf(stdout, nullptr);
    std::setbuf(stderr, nullptr);
}

void importEnvironmentFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        // Only lines that start with TAVRIK and contain '=' are used. The value is everything
        // after the first '=', quotes included: TAVRIK_X=a=b sets TAVRIK_X to a=b.
        if (separator < 0 || !line.startsWith(QLatin1String("TAVRIK")))
            continue;
        const QByteArray name = line.left(separator).toLocal8Bit();
        const QByteArray value = line.mid(separator + 1).toLocal8Bit();
        // A variable already set to the same value is left alone. A different value is overwritten
        // by the file's value.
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
    qputenv("TAVRIK_CONFIG_DIR", QFileInfo(settings.fileName()).absolutePath().toLocal8Bit());
    Gui::instance()->setDarkThemeEnabled(settings.value(QStringLiteral("window/dark"), true).toBool());
}

SplitArguments splitArguments(const QStringList& arguments)
{
    // The interpreter's list starts with interpreterProgram, then takes every argument after the
    // first - or --. That separator goes into neither list, and any later separator goes to the
    // interpreter.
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
    // The callback checks through this pointer that the window still exists before calling
    // reportReady on it.
    const QPointer<QQuickWindow> shown(window);
    tavrik::afterFirstFrame(window, window, [shown, then] {
        // The controller hears Ready before any dialog opens: what it posted
        // before, and what it posts while it handles Ready, comes after Ready,
        // the messages first, then the reports, then the questions and closes
        // in the order posted.
        Gui* gui = Gui::instance();
        // A main document without the window base has no report to make.
        if (shown && shown->metaObject()->indexOfMethod("reportReady()") >= 0)
            QMetaObject::invokeMethod(shown, "reportReady");
        gui->setReady();
        if (then)
            then();
    });
}

} // namespace startup
