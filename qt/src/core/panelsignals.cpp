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
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { unblockPanelSignals(); }); });
}

void unblockPanelSignalsInChild(QProcess& process)
{
    process.setChildProcessModifier([] { unblockPanelSignals(); });
}

int executeCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    unblockPanelSignalsInChild(process);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.error() == QProcess::FailedToStart)
        return -2;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
