#pragma once

// The signals that end the panel: SIGTERM, SIGINT and SIGHUP. The program
// blocks them in every thread and reads them itself (app/terminationsignals.h);
// the processes it starts get them unblocked again, as from a shell.

#include <QStringList>

#include <csignal>
#include <functional>

class QProcess;

inline constexpr int panelSignals[] = {SIGTERM, SIGINT, SIGHUP};
// "SIGTERM", "SIGINT", "SIGHUP"; "?" for any other.
const char* panelSignalName(int signal);
sigset_t panelSignalSet();

// Blocks the panel's signals in the calling thread, and so in every thread
// it starts from then on. A child made by fork() gets them unblocked. The
// first thing the program does, before any other thread exists.
void blockPanelSignals();

// Unblocks them in the calling thread; async-signal-safe, for a child
// process between fork and exec.
void unblockPanelSignals() noexcept;

// The process starts with the panel's signals unblocked.
void unblockPanelSignalsInChild(QProcess& process);

class QObject;

// Starts the program without waiting for it, its output forwarded and the
// panel's signals unblocked in the child. Once it has ended, `finished` gets,
// on `context`'s thread, what QProcess::execute would return: its exit code,
// −2 when it could not be started, −1 when it crashed. A program still running
// when the panel ends is left to run: its QProcess is never destroyed before.
void startCommand(const QString& program, const QStringList& arguments, QObject* context,
                  const std::function<void(int result)>& finished);
