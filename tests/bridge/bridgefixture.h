#pragma once

// The interpreter host started in the test process with the fixture package
// on PYTHONPATH; one start per process.

#include "core/log.h"
#include "py/interpr_worker.h"
#include "startup.h"
#include "tavrik/gui/gui.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace bridgetest {

struct LogLine
{
    QtMsgType type;
    QString text;
};

inline QMutex logMutex;
inline QList<LogLine> logLines;

inline void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker lock(&logMutex);
        logLines.append({type, text});
    }
    messageHandler(type, context, text);
}

// The texts logged at one level, in order.
inline QStringList logged(QtMsgType type)
{
    QMutexLocker lock(&logMutex);
    QStringList texts;
    for (const LogLine& line : std::as_const(logLines))
        if (line.type == type)
            texts << line.text;
    return texts;
}

inline void clearLog()
{
    QMutexLocker lock(&logMutex);
    logLines.clear();
}

// As start-up: the backends on this thread, then the program's log handler.
inline void prepareProcess()
{
    startup::createBackendSingletons();
    logTimer.start();
    qInstallMessageHandler(captureMessage);
}

// Returns once everything queued to the worker so far has run.
inline bool drainWorker()
{
    return _pyWorker && QMetaObject::invokeMethod(_pyWorker, [] {}, Qt::BlockingQueuedConnection);
}

// Starts the host and returns once its start has ended (the worker's event
// loop runs only after initInterpreter).
inline std::unique_ptr<Bridge> startBridge(bool stubMode = false)
{
    auto bridge = std::make_unique<Bridge>(QStringList{startup::interpreterProgram}, stubMode);
    drainWorker();
    return bridge;
}

// Releases the exception reports that wait in Gui for the window.
inline QList<QVariantMap> releaseReports()
{
    QSignalSpy spy(Gui::instance(), &Gui::exception);
    Gui::instance()->setReady();
    QList<QVariantMap> reports;
    for (const QList<QVariant>& arguments : std::as_const(spy))
        reports << arguments.first().toMap();
    return reports;
}

} // namespace bridgetest
