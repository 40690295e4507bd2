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
// One of the program's own entries (not Python's) that comes again within a
// second of being written is counted instead; once that second has passed,
// the next entry writes "<N>× wiederholt: <message>" with the entry's level.
// So a repeated entry takes at most two lines a second, and none is lost.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Writes the counts of repeated entries not yet written (at the end of the program).
void writeLogRepeats();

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

// Standard output and error carry the log's entries, the program's own lines
// and what Python writes to its two streams; the two may be joined (a terminal,
// the journal). All of these writers share one line state under one lock, so
// an entry always starts a line and Python's text is judged at the line start
// it really has.
enum class StandardStream { Output, Error };

// Writes one complete line of the program's own (the newline is added). An
// unfinished line on either stream is ended first, so the line starts a line.
void writeOwnLine(StandardStream stream, const QByteArray& line);

// Writes text that Python wrote to one of its standard streams, rewritten by
// streamText. It continues a line only where Python left its own unfinished
// line on the same stream; after anything else it starts one.
void writePythonText(StandardStream stream, const QString& text);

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
