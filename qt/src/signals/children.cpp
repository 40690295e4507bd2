/*
 * Starts the panel's own commands through QProcess, with the child's signal mask set in the child
 * before it runs the program. A command's end reaches `finished` once, through `ended`, which
 * disconnects and frees its QProcess first, so no later signal of that process reports it again.
 */
#include "signals/children.h"

#include "signals/panelsignals.h"

#include <QProcess>

#include <pthread.h>

void unblockPanelSignalsInChild(QProcess& process)
{
    // The modifier runs in the child after fork and before exec, so only the child's mask changes,
    // never that of the panel's thread that starts it.
    process.setChildProcessModifier([] {
        const sigset_t mask = childSignalMask();
        pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    });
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
        process->disconnect();
        process->deleteLater();
        finished(result);
    };
    QObject::connect(process, &QProcess::finished, context, [ended](int exitCode, QProcess::ExitStatus status) {
        ended(status == QProcess::NormalExit ? exitCode : -1);
    });
    // A crash also emits finished, which reports it as -1; only a failed start, after which no
    // finished comes, is reported here.
    QObject::connect(process, &QProcess::errorOccurred, context, [ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended(-2);
    });
    process->start(program, arguments);
}
