/*
 * Names the panel's termination signals, builds their set, and blocks or unblocks them per thread
 * with pthread_sigmask. The mask passes to new threads and across fork and exec, so blocking also
 * arranges once that forked children unblock them. startCommand starts a program with them
 * unblocked and reports its result once.
 */
#include "core/panelsignals.h"

#include <QProcess>

#include <mutex>
#include <pthread.h>

const char* panelSignalName(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    }
    return "?";
}

sigset_t panelSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : panelSignals)
        sigaddset(&set, signal);
    return set;
}

void unblockPanelSignals() noexcept
{
    const sigset_t set = panelSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void blockPanelSignals()
{
    const sigset_t set = panelSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Python's os.fork, and subprocess, which the interpreter host keeps on fork().
    static std::once_flag registered;
    // Without this child handler, a process forked by Python would inherit the blocked mask;
    // call_once registers it only once.
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { unblockPanelSignals(); }); });
}

void unblockPanelSignalsInChild(QProcess& process)
{
    process.setChildProcessModifier([] { unblockPanelSignals(); });
}

void startCommand(const QString& program, const QStringList& arguments, QObject* context,
                  const std::function<void(int result)>& finished)
{
    // Never destroyed (~QProcess kills what still runs); reachable, so a leak
    // check does not count a command the panel left running.
    static QObject* const runningCommands = new QObject;
    auto* process = new QProcess(runningCommands);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    unblockPanelSignalsInChild(*process);
    const auto ended = [process, finished](int result) {
        // Disconnecting makes `finished` run at most once per process.
        process->disconnect();
        process->deleteLater();
        finished(result);
    };
    // Tied to `context`: the handler runs on its thread, and not at all once it is destroyed.
    QObject::connect(process, &QProcess::finished, context, [ended](int exitCode, QProcess::ExitStatus status) {
        ended(status == QProcess::NormalExit ? exitCode : -1);
    });
    QObject::connect(process, &QProcess::errorOccurred, context, [ended](QProcess::ProcessError error) {
        // Other errors, a crash among them, are followed by finished, which reports −1.
        if (error == QProcess::FailedToStart)
            ended(-2);
    });
    process->start(program, arguments);
}
