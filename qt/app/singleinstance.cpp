/*
 * Looks for a running panel first over its local socket, then through wmctrl's window list. The
 * instance it finds is asked to come to the front. Each step blocks the caller for a bounded wait.
 */
#include "app/singleinstance.h"

#include "core/log.h"
#include "signals/children.h"

#include <QLocalSocket>
#include <QProcess>

#include <memory>

namespace {

bool askOverSocket()
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(runningInstanceSocket, QIODevice::ReadWrite);
    // If no server answers within one second, this route finds no instance.
    if (!socket->waitForConnected(1000))
        return false;
    logInfoStream() << "Anscheinend läuft das Programm bereits. Es wird versucht das Fenster nach vorne zu bringen (socket)";
    // The write is awaited for up to 30 s. The result is true whether or not the bytes went out.
    socket->write("fullscreen 1");
    socket->waitForBytesWritten(30000);
    return true;
}

bool askWindowManager()
{
    QProcess list;
    // A child process inherits the signal mask of the process that starts it, so this runs before
    // each start of wmctrl.
    unblockPanelSignalsInChild(list);
    list.start(QStringLiteral("wmctrl"), {QStringLiteral("-l")});
    list.waitForFinished(500);
    // A crash is checked first. A wmctrl still running after 500 ms is caught by the Timedout case
    // below.
    if (list.exitStatus() == QProcess::CrashExit) {
        qDebug() << "Das Programm 'wmctrl' ist gecrasht.";
        return false;
    }
    switch (list.error()) {
    case QProcess::FailedToStart:
        logInfoStream() << "Das Programm 'wmctrl' ist anscheinend nicht installiert.";
        return false;
    case QProcess::Crashed:
        qWarning() << "Das Programm 'wmctrl' ist gecrasht. Exit-Code:" << list.exitCode();
        return false;
    case QProcess::Timedout:
    case QProcess::ReadError:
    case QProcess::WriteError:
        qWarning() << "Das Programm 'wmctrl' wurde mit folgendem Fehler beendet:" << list.error()
                   << "Exit-Code:" << list.exitCode();
        return false;
    default: // it ran and ended; its exit code does not matter
        break;
    }
    // The match is a plain substring of the whole listing, so any window whose title contains the
    // panel's title counts.
    if (!list.readAllStandardOutput().contains(panelWindowTitle.toUtf8()))
        return false;
    logInfoStream() << "Anscheinend läuft das Programm bereits. Es wird versucht das Fenster nach vorne zu bringen (wmctrl)";
    QProcess activate;
    unblockPanelSignalsInChild(activate);
    activate.start(QStringLiteral("wmctrl"), {QStringLiteral("-a"), panelWindowTitle});
    activate.waitForFinished(30000);
    return true;
}

} // namespace

bool activateRunningInstance()
{
    return askOverSocket() || askWindowManager();
}
