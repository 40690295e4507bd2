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

// The line messageHandler writes, without the trailing newline. The message
// goes in as entryText gives it.
QString formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      qint64 elapsedMs, const QString& dateTime);

// A message as the text of one log entry. Every line after the first starts
// with four blanks (a continuation: no entry starts with a blank), and every
// control character other than the line break, C1 controls and DEL included,
// is written as \xhh with two lower-case hex digits ("\x00", "\x1b", "\x09").
// A backslash stays as it is, so the escape is for reading, not for parsing.
QString entryText(const QString& message);

// Text that Python writes to its standard output or error, for the process's
// own stream: control characters escaped as in entryText (the line break
// stays), and a line that starts like a log entry (with a level tag, or at the
// end of the text with the beginning of one) is indented by four blanks, so
// nothing Python prints passes for an entry. `lineStart` says whether the text
// begins a line; it is updated for the text that follows.
QString streamText(const QString& text, bool& lineStart);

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
