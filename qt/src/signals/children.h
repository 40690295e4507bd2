#pragma once

// The processes the panel starts itself: they get the panel's signals
// unblocked, as from a shell. Those the interpreter starts get them through
// interposedspawn.cpp, the fork handler of panelsignals.h and the
// interpreter's guard (interpreterguard.h).

#include <QStringList>

#include <functional>

class QObject;
class QProcess;

// The process starts with the mask the program started with: the panel's
// signals and the others unblocked, as from a shell.
void unblockPanelSignalsInChild(QProcess& process);

// Starts the program without waiting for it, its output forwarded and the
// panel's signals unblocked in the child. Once it has ended, `finished` gets,
// on `context`'s thread, what QProcess::execute would return: its exit code,
// −2 when it could not be started, −1 when it crashed. A program still running
// when the panel ends is left to run: its QProcess is never destroyed before.
void startCommand(const QString& program, const QStringList& arguments, QObject* context,
                  const std::function<void(int result)>& finished);
