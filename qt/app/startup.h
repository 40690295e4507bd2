#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QQuickWindow;

namespace startup {

// The interpreter's argv always starts with the controller's virtual environment.
inline const QString interpreterProgram = QStringLiteral("/opt/tavrik/lx/py/venv/bin/python3");

struct SplitArguments
{
    QStringList qt;          // up to the first "-" or "--"
    QStringList interpreter; // interpreterProgram, then everything after the separator
};

// Creates the singleton of every backend module on the calling (GUI) thread,
// in start order (app/backends.h).
void createBackendSingletons();

// Starts the log clock, installs the message handler, unbuffers stdout and stderr.
void installLogging();

// Imports every "TAVRIK..." variable of an environment file; a missing file is skipped.
void importEnvironmentFile(const QString& path);

// Organisation, application, version and the INI settings format.
void setApplicationIdentity();

// Exports TAVRIK_CONFIG_DIR and seeds the theme from "window/dark".
void applyStoredSettings();

SplitArguments splitArguments(const QStringList& arguments);

// Once the main window has shown its first frame, so that the first frame
// never waits for the controller: the window reports Ready (the controller
// has handled it when the report returns), Gui releases the messages it held
// back, then `then` runs. A window that shows no frame within a second goes
// on all the same. Without a window it all happens at once.
void reportReadyAfterFirstFrame(QQuickWindow* window, const std::function<void()>& then = {});

} // namespace startup
