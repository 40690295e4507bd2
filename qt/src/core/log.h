#pragma once

#include <QDebug>
#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <cstdarg>
#include <vector>

// Clock of the log's time-since-start field; started once by start-up.
extern QElapsedTimer logTimer;

// The program's Qt message handler: one line per message on standard error.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// The line messageHandler writes, without the trailing newline.
QString formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      qint64 elapsedMs, const QString& dateTime);

// printf-style formatting into a zero-terminated buffer; empty when the format fails.
std::vector<char> formatMessage(const char* format, va_list args);

void logDebug(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void logInfo(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void logWarning(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void logCritical(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
[[noreturn]] void logFatal(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

QDebug logDebugStream();
QDebug logInfoStream();
QDebug logWarningStream();
QDebug logCriticalStream();
// Destroying the returned stream ends the process.
QDebug logFatalStream();
