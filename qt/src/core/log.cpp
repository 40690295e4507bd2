/*
 * Writes every log message and everything Python prints to standard output and error as whole
 * lines under one shared lock, so an entry always begins a line. Before formatting a Qt message
 * with formatLogLine, messageHandler asks countedAsRepeat whether it repeats one of the program's
 * recent entries; a repeat only raises a count, which writeRepeats later writes as a line of its
 * own. writePythonText passes Python's text through streamText and records which stream it leaves
 * mid-line, so writeLine can end that line first. The printf-style log functions format with
 * formatMessage and hand the text to Qt's logger, which reaches messageHandler when it is
 * installed.
 */
#include "core/log.h"

#include "core/textcut.h"

#include <QMessageLogger>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <unistd.h>

// Read by messageHandler and writeLogRepeats; its milliseconds decide both the repeat window and
// the time field of every line.
QElapsedTimer logTimer;

namespace {

constexpr QStringView continuationIndent = u"    ";
// An entry written at 5000 ms counts repeats until 5999 ms; the first message handled at 6000 ms
// or later writes that count and forgets the entry.
constexpr qint64 repeatWindowMs = 1000;
// Bounds the entries tracked at once; a seventeenth distinct entry within the window first writes
// and forgets all sixteen.
constexpr size_t recentEntriesKept = 16;

QString levelTag(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return QStringLiteral("[DEBUG]");
    case QtInfoMsg: return QStringLiteral("[INFO ]");
    case QtWarningMsg: return QStringLiteral("[WARN ]");
    case QtCriticalMsg: return QStringLiteral("[CRIT ]");
    case QtFatalMsg: return QStringLiteral("[FATAL]");
    }
    return QString();
}

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    // Only the line break is exempt, so tab and carriage return are escaped as well.
    return (u < 0x20 && u != u'\n') || (u >= 0x7f && u <= 0x9f);
}

void appendEscaped(QString& out, QChar c)
{
    // Only the low byte is written; isControl admits nothing above 0x9f, so two digits suffice, a
    // tab giving "\x09".
    static constexpr char digits[] = "0123456789abcdef";
    const char16_t u = c.unicode();
    out += QLatin1String("\\x");
    out += QLatin1Char(digits[(u >> 4) & 0xf]);
    out += QLatin1Char(digits[u & 0xf]);
}

bool needsRewrite(QStringView text)
{
    // A message with no line break and no control character is returned as it is, with no rewrite.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\n' || isControl(c); });
}

// Whether a line beginning with `start` could be read as a log entry: it starts
// with a level tag, or, while the line may still go on, with the start of one.
bool startsLikeEntry(QStringView start, bool lineMayGoOn)
{
    if (start.isEmpty())
        return false;
    for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg, QtFatalMsg}) {
        const QString tag = levelTag(type);
        // With a partial start allowed, "[WA" at the end of Python's text matches "[WARN ]" and is
        // indented, since the next write could complete the tag.
        if (start.startsWith(tag) || (lineMayGoOn && QStringView(tag).startsWith(start)))
            return true;
    }
    return false;
}

// An entry the controller logged through the Python module.
bool isPythonEntry(const QMessageLogContext& context)
{
    // A null category counts as the program's own entry.
    return context.category && std::strcmp(context.category, "py") == 0;
}

FILE* fileOf(StandardStream stream) { return stream == StandardStream::Output ? stdout : stderr; }

// One of the program's own entries lately written, and how often it came
// again since, unwritten.
struct RecentEntry
{
    QtMsgType type;
    QString message;
    QByteArray file;
    QByteArray function;
    int line = 0;
    qint64 writtenMs = 0;
    qint64 repeats = 0;

    bool sameAs(QtMsgType otherType, const QMessageLogContext& context, const QString& otherMessage) const
    {
        // Level, text, file, function and line must all match; entries from the log functions
        // below carry no file or function, so those match on level and text alone.
        return type == otherType && line == context.line && message == otherMessage
            && file == context.file && function == context.function;
    }
};

// Where the output stands: the stream that holds an unfinished line, if any,
// and the program's own entries of the last second.
struct SharedLine
{
    std::mutex mutex;
    std::optional<StandardStream> unfinished;
    std::vector<RecentEntry> recent;
};

// Never destroyed: a static destructor may still log at exit.
SharedLine& sharedLine()
{
    static SharedLine* const line = new SharedLine;
    return *line;
}

// Both streams are unbuffered in the program; the flush keeps their order where they are not.
void writeBytes(StandardStream stream, const QByteArray& bytes)
{
    FILE* file = fileOf(stream);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    std::fflush(file);
}

// With the shared line's lock held.
void writeLine(SharedLine& shared, StandardStream stream, QByteArray line)
{
    // A Python line left unfinished on either stream is ended on its own stream first, so the new
    // line starts a line even where both streams share a terminal.
    if (shared.unfinished)
        writeBytes(*shared.unfinished, QByteArrayLiteral("\n"));
    shared.unfinished.reset();
    line += '\n';
    writeBytes(stream, line);
}

QString repeatedText(const RecentEntry& entry)
{
    // The count followed by the message as cutText gives it with 200; three repeats of "disk full"
    // give "3× wiederholt: disk full".
    return QStringLiteral("%1× wiederholt: %2").arg(QString::number(entry.repeats), tavrik::cutText(entry.message, 200));
}

// "yyyy-MM-dd HH:mm:ss" from the C library alone: lines written while the
// program ends come after Qt's date and locale data may be gone.
QString localDateTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    char text[32];
    // Returns empty when localtime_r fails; the 19 characters of the format fit the 32-byte
    // buffer, and strftime's length bounds the copy.
    if (!localtime_r(&now.tv_sec, &local))
        return QString();
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return QString::fromLatin1(text, qsizetype(length));
}

QByteArray ownLine(QtMsgType type, const QMessageLogContext& context, const QString& message, qint64 elapsedMs)
{
    // Repeat lines also come through here with a default context, so they carry no source details.
    return formatLogLine(type, context, message, elapsedMs, localDateTime()).toLocal8Bit();
}

// With the shared line's lock held: writes how often each entry whose second
// has passed came again (all of them when `all`), and forgets those entries.
void writeRepeats(SharedLine& shared, qint64 nowMs, bool all)
{
    // With `all`, every entry counts as passed, so the whole list is written and then cleared.
    auto passed = [&](const RecentEntry& entry) { return all || nowMs - entry.writtenMs >= repeatWindowMs; };
    for (const RecentEntry& entry : shared.recent) {
        // Entries never repeated are forgotten without a line, since their single line is already
        // out.
        if (entry.repeats > 0 && passed(entry))
            writeLine(shared, StandardStream::Error, ownLine(entry.type, QMessageLogContext(), repeatedText(entry), nowMs));
    }
    shared.recent.erase(std::remove_if(shared.recent.begin(), shared.recent.end(), passed), shared.recent.end());
}

// With the shared line's lock held: whether the entry repeats one of the
// program's own written in the last second; then it is only counted.
bool countedAsRepeat(SharedLine& shared, QtMsgType type, const QMessageLogContext& context, const QString& message,
                     qint64 nowMs)
{
    // Runs on every message, so counts whose window has ended are written before the new entry and
    // the output stays in time order.
    writeRepeats(shared, nowMs, false);
    // Python's entries and fatal ones are never held back or recorded; a fatal entry must be
    // written before the process exits.
    if (isPythonEntry(context) || type == QtFatalMsg)
        return false;
    for (RecentEntry& entry : shared.recent) {
        if (entry.sameAs(type, context, message)) {
            ++entry.repeats;
            return true;
        }
    }
    // When all sixteen slots are taken, every pending count is written and the list emptied, so no
    // count is lost to make room.
    if (shared.recent.size() >= recentEntriesKept) {
        writeRepeats(shared, nowMs, true);
    }
    // Recorded with zero repeats; only identical entries that follow within the window raise the
    // count.
    shared.recent.push_back({type, message, QByteArray(context.file), QByteArray(context.function), context.line,
                             nowMs, 0});
    return false;
}

void logFormatted(QtMsgType type, const char* format, va_list args)
{
    const std::vector<char> text = formatMessage(format, args);
    const QMessageLogger logger;
    // The text goes in through "%s", so a percent sign in the formatted message is not read as a
    // format again; on failure the raw format string is logged in its place.
    const char* layout = text.empty() ? "Konnte die Nachricht nicht formatieren (%s)" : "%s";
    const char* argument = text.empty() ? format : text.data();
    switch (type) {
    case QtDebugMsg: logger.debug(layout, argument); break;
    case QtInfoMsg: logger.info(layout, argument); break;
    case QtWarningMsg: logger.warning(layout, argument); break;
    case QtCriticalMsg: logger.critical(layout, argument); break;
    case QtFatalMsg: logger.fatal(layout, argument);
    }
}

} // namespace

QString entryText(const QString& message)
{
    if (!needsRewrite(message))
        return message;
    QString text;
    text.reserve(message.size() + 16);
    for (QChar c : message) {
        if (c == u'\n') {
            text += c;
            // Each line break is followed by the indent, so "a\nb" becomes "a\n    b", and a
            // trailing break leaves an indented empty line.
            text += continuationIndent;
        } else if (isControl(c)) {
            appendEscaped(text, c);
        } else {
            text += c;
        }
    }
    return text;
}

QString streamText(const QString& text, bool& lineStart)
{
    if (text.isEmpty())
        return text;
    const bool startsLine = lineStart;
    // Set for the next call from the raw text before any rewriting: "abc" leaves lineStart false,
    // "abc\n" sets it true.
    lineStart = text.endsWith(u'\n');
    // A text with no break and no control character passes unchanged unless it begins a line that
    // could be read as an entry.
    if (!needsRewrite(text) && !(startsLine && startsLikeEntry(text, true)))
        return text;
    QString written;
    written.reserve(text.size() + 16);
    qsizetype begin = 0;
    bool atLineStart = startsLine;
    while (begin < text.size()) {
        const qsizetype newline = text.indexOf(u'\n', begin);
        // Each piece keeps its own line break, so every character is copied exactly once.
        const qsizetype end = newline < 0 ? text.size() : newline + 1;
        const QStringView line = QStringView(text).mid(begin, end - begin);
        // Only the last piece, with no break after it, may hold a partial tag; a finished line
        // must carry the whole tag to be indented.
        if (atLineStart && startsLikeEntry(line, newline < 0))
            written += continuationIndent;
        for (QChar c : line) {
            if (isControl(c))
                appendEscaped(written, c);
            else
                written += c;
        }
        // Every piece after the first begins right after a line break.
        atLineStart = true;
        begin = end;
    }
    return written;
}

QString formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      qint64 elapsedMs, const QString& dateTime)
{
    // Python's entries get [Py] after the time field; the time is unpadded minutes, seconds and
    // milliseconds, so 125042 ms is written as 2:5:42.
    const QString layout = isPythonEntry(context) ? QStringLiteral("%6[%1][%3:%4:%5][Py] %2")
                                      : QStringLiteral("%6[%1][%3:%4:%5] %2");
    // The multi-argument arg() fills each marker once and never rescans inserted text.
    QString line = layout.arg(dateTime, entryText(message), QString::number(elapsedMs / 60000),
                              QString::number((elapsedMs % 60000) / 1000),
                              QString::number(elapsedMs % 1000), levelTag(type));
    // Only a context with a file name adds source details; the log functions' entries and the
    // repeat lines have none.
    if (context.file) {
        line = QStringLiteral("%1 (File: %2, Line: %4, Function: %3)")
                   .arg(line, QString::fromUtf8(context.file), QString::fromUtf8(context.function),
                        QString::number(context.line));
    }
    return line;
}

void writeOwnLine(StandardStream stream, const QByteArray& line)
{
    SharedLine& shared = sharedLine();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    writeLine(shared, stream, line);
}

void writePythonText(StandardStream stream, const QString& text)
{
    if (text.isEmpty())
        return;
    SharedLine& shared = sharedLine();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    // Python's text continues a line only where this same stream left one unfinished; no
    // unfinished line, or one on the other stream, means it starts a line.
    bool lineStart = shared.unfinished != stream;
    writeBytes(stream, streamText(text, lineStart).toUtf8());
    // streamText has set lineStart to whether the text ended with a break: if so nothing is left
    // open, else this stream now holds the unfinished line.
    if (lineStart)
        shared.unfinished.reset();
    else
        shared.unfinished = stream;
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const qint64 nowMs = logTimer.elapsed();
    SharedLine& shared = sharedLine();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    // A counted repeat writes nothing now; its count is written later by writeRepeats.
    if (countedAsRepeat(shared, type, context, message, nowMs))
        return;
    writeLine(shared, StandardStream::Error, ownLine(type, context, message, nowMs));
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        // No static destructors while other threads may still run (the lock stays taken).
        _exit(1);
    }
}

void writeLogRepeats()
{
    SharedLine& shared = sharedLine();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    // With `all`, every pending count is written whatever its window.
    writeRepeats(shared, logTimer.elapsed(), true);
}

std::vector<char> formatMessage(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    // Measures first with a null buffer; the va_list is copied for each pass because one can be
    // walked only once.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return {};
    // One byte more for the terminator that vsnprintf writes: "%d" with 42 measures 2 and
    // allocates 3.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    va_list write;
    va_copy(write, args);
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, write);
    va_end(write);
    if (written < 0)
        return {};
    return buffer;
}

// Each generated function gathers its arguments and passes them to logFormatted with its own
// level.
#define TAVRIK_LOG_FUNCTION(name, type)                                                                \
    void name(const char* format, ...)                                                                  \
    {                                                                                                   \
        va_list args;                                                                                   \
        va_start(args, format);                                                                         \
        logFormatted(type, format, args);                                                               \
        va_end(args);                                                                                   \
    }

TAVRIK_LOG_FUNCTION(logDebug, QtDebugMsg)
TAVRIK_LOG_FUNCTION(logInfo, QtInfoMsg)
TAVRIK_LOG_FUNCTION(logWarning, QtWarningMsg)
TAVRIK_LOG_FUNCTION(logCritical, QtCriticalMsg)

void logFatal(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logFormatted(QtFatalMsg, format, args);
    va_end(args);
    _exit(1); // reached only without the program's handler installed
}

// A default QMessageLogger has no file, line or function, so these entries carry no source
// details.
QDebug logDebugStream() { return QMessageLogger().debug(); }
QDebug logInfoStream() { return QMessageLogger().info(); }
QDebug logWarningStream() { return QMessageLogger().warning(); }
QDebug logCriticalStream() { return QMessageLogger().critical(); }
QDebug logFatalStream() { return QDebug(QtFatalMsg); }
