#pragma once

// The interpreter host started in the test process with the fixture package
// on PYTHONPATH; one start per process.

#include "app/hostconnections.h"
#include "app/startup.h"
#include "core/log.h"
#include "host/interpr_worker.h"
#include "support/logcapture.h"
#include "tavrik/gui/gui.h"

#include <QFile>
#include <QRegularExpression>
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
    startup::connectExceptionReports();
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

// The source line that a guard names: `file` is project-relative without
// extension ("./qt/host/interpr_worker"), `line` counts from 1.
inline QString sourceLine(const QString& file, int line)
{
    QFile source(QStringLiteral(TAVRIK_SOURCE_ROOT) + file.mid(1) + QStringLiteral(".cpp"));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<cannot open %1>").arg(source.fileName());
    const QList<QByteArray> lines = source.readAll().split('\n');
    return line > 0 && line <= lines.size() ? QString::fromUtf8(lines[line - 1]) : QStringLiteral("<no line %1>").arg(line);
}

// A guard's critical line and the exception report of the same failure name
// the interpreter worker's unit and the line of `statement` there.
inline void expectWorkerSite(const QString& criticalLine, const QString& reportText, const QString& statement)
{
    static const QRegularExpression site(QStringLiteral(R"(^py::error_already_set: .* (\S+) (\d+)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = site.match(criticalLine);
    QVERIFY2(match.hasMatch(), qPrintable(criticalLine));
    QCOMPARE(match.captured(1), QStringLiteral("./qt/host/interpr_worker"));
    const int line = match.captured(2).toInt();
    QVERIFY2(sourceLine(match.captured(1), line).contains(statement),
             qPrintable(QStringLiteral("line %1: %2").arg(line).arg(sourceLine(match.captured(1), line))));
    QVERIFY2(reportText.endsWith(QStringLiteral("\nZeile %1 in interpr_worker").arg(line)), qPrintable(reportText));
}

} // namespace bridgetest
