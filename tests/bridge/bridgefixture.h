#pragma once

// The interpreter host started in the test process with the fixture package
// on PYTHONPATH; one start per process.

#include "core/log.h"
#include "py/interpr_worker.h"
#include "startup.h"
#include "support/logcapture.h"
#include "tavrik/gui/gui.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace bridgetest {

// Every line the process logs, passed on to the program's handler.
inline std::unique_ptr<LogCapture> processLog;

// The texts logged at one level, in order.
inline QStringList logged(QtMsgType type) { return processLog->texts(type); }

inline void clearLog() { processLog->clear(); }

// As start-up: the backends on this thread, then the program's log handler.
inline void prepareProcess()
{
    startup::createBackendSingletons();
    logTimer.start();
    qInstallMessageHandler(messageHandler);
    processLog = std::make_unique<LogCapture>(LogCapture::PassOn);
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
