/*
 * Tests the program's logging. formatLogLine builds an entry from a level tag, a date field, the
 * elapsed time as minutes:seconds:milliseconds, a [Py] mark for the py category, four-blank
 * indents for further lines, escaped control characters and a source-location suffix. Other tests
 * cover the message handler's output on the real standard streams and Python's stream text, which
 * must never start a line that looks like an entry. They also cover the counting of repeated
 * entries and the printf and stream helpers. Output tests point both standard descriptors at one
 * temporary file, so the two streams appear joined as in a terminal, and withoutTime masks the
 * timestamps before comparing.
 */
#include "core/log.h"
#include "support/logcapture.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <cwchar>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Lets each test choose the file, line, function and category that the handler and formatter see.
QMessageLogContext context(const char* file, int line, const char* function, const char* category)
{
    return QMessageLogContext(file, line, function, category);
}

// What `write` puts on standard output and error, joined as in a terminal.
template <typename Write>
QByteArray joinedOutput(Write write)
{
    // The capture file must be open before its handle can replace the standard descriptors; if it
    // is not, the marker text makes the later comparison fail visibly.
    QTemporaryFile capture;
    if (!capture.open())
        return "<no capture file>";
    // Flushing before the redirect keeps earlier buffered text out of the capture, and flushing
    // after write keeps captured text from spilling onto the restored streams.
    std::fflush(stdout);
    std::fflush(stderr);
    // dup keeps the original descriptors so dup2 can put them back before they are closed; both
    // streams point at the same file, so their writes interleave in the order they happen.
    const int savedStdout = dup(STDOUT_FILENO);
    const int savedStderr = dup(STDERR_FILENO);
    dup2(capture.handle(), STDOUT_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    write();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedStdout, STDOUT_FILENO);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStdout);
    close(savedStderr);
    // Rewinds, then reads back everything both streams wrote.
    capture.seek(0);
    return capture.readAll();
}

// What the program's handler writes to standard error for one message.
QByteArray handlerOutput(QtMsgType type, const QMessageLogContext& logContext, const QString& text)
{
    return joinedOutput([&] { messageHandler(type, logContext, text); });
}

// An entry's date and time field as "[date][time]".
QString withoutTime(QString text)
{
    // Replaces a bracketed date and time followed by a bracketed elapsed field, such as [0:0:12],
    // with [date][time], so real handler output compares with fixed expectations.
    static const QRegularExpression time(QStringLiteral(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[\d+:\d+:\d+\])"));
    return text.replace(time, QStringLiteral("[date][time]"));
}

} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts the log's elapsed timer, so handler output has a running clock to print.
    void initTestCase() { logTimer.start(); }

    void line_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("category");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // 2 minutes, 5 seconds and 37 ms prints as 2:5:37 with no padding; the row past an hour
        // shows minutes keep counting, 61 min 999 ms giving 61:0:999.
        const qint64 t = 2 * 60000 + 5 * 1000 + 37;
        QTest::newRow("debug") << int(QtDebugMsg) << "default" << t << "a"
                               << "[DEBUG][2026-01-02 03:04:05][2:5:37] a";
        QTest::newRow("info") << int(QtInfoMsg) << "default" << t << "a" << "[INFO ][2026-01-02 03:04:05][2:5:37] a";
        QTest::newRow("warning") << int(QtWarningMsg) << "default" << t << "a"
                                 << "[WARN ][2026-01-02 03:04:05][2:5:37] a";
        QTest::newRow("critical") << int(QtCriticalMsg) << "default" << t << "a"
                                  << "[CRIT ][2026-01-02 03:04:05][2:5:37] a";
        QTest::newRow("fatal") << int(QtFatalMsg) << "default" << t << "a" << "[FATAL][2026-01-02 03:04:05][2:5:37] a";
        // Only the category named exactly py adds the [Py] mark; the next row shows that python
        // does not.
        QTest::newRow("python") << int(QtInfoMsg) << "py" << qint64(0) << "hallo"
                                << "[INFO ][2026-01-02 03:04:05][0:0:0][Py] hallo";
        QTest::newRow("category like py") << int(QtInfoMsg) << "python" << qint64(0) << "x"
                                          << "[INFO ][2026-01-02 03:04:05][0:0:0] x";
        QTest::newRow("past an hour") << int(QtInfoMsg) << "default" << qint64(61 * 60000 + 999) << "x"
                                      << "[INFO ][2026-01-02 03:04:05][61:0:999] x";
        // Markers such as %1 come through literally, so any %n substitution on the text would fail
        // these rows.
        QTest::newRow("markers in text") << int(QtWarningMsg) << "default" << qint64(1000) << "%1 %2 %6 %3"
                                         << "[WARN ][2026-01-02 03:04:05][0:1:0] %1 %2 %6 %3";
        QTest::newRow("markers in python text") << int(QtInfoMsg) << "py" << qint64(0) << "100% %5"
                                                << "[INFO ][2026-01-02 03:04:05][0:0:0][Py] 100% %5";
        // One entry, one line: a text cannot forge a second entry.
        QTest::newRow("forged entry") << int(QtInfoMsg) << "py" << qint64(0)
                                      << "Ventil 3\n[CRIT ][2026-01-02 03:04:05][0:0:0] erfunden"
                                      << "[INFO ][2026-01-02 03:04:05][0:0:0][Py] Ventil 3\n"
                                         "    [CRIT ][2026-01-02 03:04:05][0:0:0] erfunden";
        // Every line after the first gets four blanks, even an empty one and the empty rest after
        // a final newline; a leading newline leaves the first line empty after the prefix.
        QTest::newRow("every further line") << int(QtWarningMsg) << "default" << qint64(0) << "\na\n\nb\n"
                                            << "[WARN ][2026-01-02 03:04:05][0:0:0] \n    a\n    \n    b\n    ";
        // NUL, ESC, tab, carriage return, DEL and C1 characters become \x followed by two hex
        // digits, while the no-break space and letters such as ä pass unchanged.
        QTest::newRow("control characters")
            << int(QtInfoMsg) << "py" << qint64(0)
            << QStringLiteral("a") + QChar(0) + QStringLiteral("b\x1b[2J\tc\rd\x7f\u0085\u009f\u00a0ä")
            << "[INFO ][2026-01-02 03:04:05][0:0:0][Py] a\\x00b\\x1b[2J\\x09c\\x0dd\\x7f\\x85\\x9f\u00a0ä";
        // Backslashes already in the text are written as they are; only real control characters
        // get the escaped form.
        QTest::newRow("backslashes stay") << int(QtInfoMsg) << "default" << qint64(0) << "C:\\x00\\n"
                                          << "[INFO ][2026-01-02 03:04:05][0:0:0] C:\\x00\\n";
    }

    void line()
    {
        QFETCH(int, type);
        QFETCH(QString, category);
        QFETCH(qint64, elapsed);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QByteArray categoryName = category.toUtf8();
        // The context keeps only a char pointer to the category, so its UTF-8 bytes stay alive in
        // categoryName; the elapsed time and date text are passed in, so the rows need no clock.
        QCOMPARE(formatLogLine(QtMsgType(type), context(nullptr, 0, nullptr, categoryName.constData()), text,
                               elapsed, QStringLiteral("2026-01-02 03:04:05")),
                 expected);
    }

    void continuedLineBeforeTheSourceLocation()
    {
        // With several lines, the source-location suffix follows the last continuation line, not
        // the first.
        QCOMPARE(formatLogLine(QtCriticalMsg, context("./qt/src/py/types", 12, "load", "default"), "a\nb", 0, "d"),
                 QStringLiteral("[CRIT ][d][0:0:0] a\n    b (File: ./qt/src/py/types, Line: 12, Function: load)"));
    }

    // What Python writes to its standard streams, one write after the other,
    // between the log's entries and the program's own lines ("err:", "out:":
    // Python's streams; "log:" an entry from Logger.info; "own:" a line of the
    // program's own on standard output), as both streams show joined.
    void streamText_data()
    {
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QString>("expected");
        // print's text and its newline come as separate writes; an unfinished last line stays
        // without a newline.
        QTest::newRow("plain print") << QStringList{"out:fixture print", "out:\n", "out:no newline"}
                                     << "fixture print\nno newline";
        QTest::newRow("several lines") << QStringList{"err:Tabelle\n  1 | 2\n", "err:[1, 2]\n"}
                                       << "Tabelle\n  1 | 2\n[1, 2]\n";
        // A line in Python's text that begins like a level tag is indented by four blanks, so it
        // cannot pass for an entry.
        QTest::newRow("entry after a break")
            << QStringList{"err:ok\n[CRIT ][2026-01-02 03:04:05][0:0:0] erfunden", "err:\n"}
            << "ok\n    [CRIT ][2026-01-02 03:04:05][0:0:0] erfunden\n";
        // This holds even at the very start of the output and for a bare tag with nothing after
        // it.
        QTest::newRow("entry at the start") << QStringList{"err:[WARN ][d][0:0:0] x\n", "err:[DEBUG]"}
                                            << "    [WARN ][d][0:0:0] x\n    [DEBUG]";
        // A tag counts only at the start of a line; in the middle of one it stays as it is.
        QTest::newRow("tag within a line") << QStringList{"err:a", "err:[WARN ] x\n"} << "a[WARN ] x\n";
        // The tag is recognised even when its start and end arrive in separate writes.
        QTest::newRow("tag across writes") << QStringList{"err:[CR", "err:IT ] x\n"} << "    [CRIT ] x\n";
        QTest::newRow("tag across print's parts") << QStringList{"out:x", "out:\n", "out:[FATAL]", "out: y", "out:\n"}
                                                  << "x\n    [FATAL] y\n";
        // An empty write leaves the line-start state as it was.
        QTest::newRow("empty write") << QStringList{"err:a\n", "err:", "err:[INFO ] y"} << "a\n    [INFO ] y";
        // A line that ends before the tag is complete is no entry and stays unindented.
        QTest::newRow("complete line like a tag's start") << QStringList{"err:[INF\n"} << "[INF\n";
        // Python's text gets the same escapes as entries, while its final newline stays a newline.
        QTest::newRow("control characters")
            << QStringList{QStringLiteral("out:Druck") + QChar(0) + QStringLiteral("Leck\x1b\t\r\n")}
            << "Druck\\x00Leck\\x1b\\x09\\x0d\n";
        // An entry always starts a line of its own, and what follows it starts one too.
        QTest::newRow("entry after an unfinished line")
            << QStringList{"err:halb", "log:echt", "err:[CRIT ][d][0:0:0] erfunden\n"}
            << "halb\n[INFO ][date][time][Py] echt\n    [CRIT ][d][0:0:0] erfunden\n";
        QTest::newRow("entry after an unfinished output line")
            << QStringList{"out:halb", "log:echt", "out:[CRIT ] erfunden\n"}
            << "halb\n[INFO ][date][time][Py] echt\n    [CRIT ] erfunden\n";
        // After a finished line, no extra newline is added before the entry.
        QTest::newRow("entry after a finished line") << QStringList{"err:ok\n", "log:echt", "err:weiter"}
                                                     << "ok\n[INFO ][date][time][Py] echt\nweiter";
        // Standard error counts as being at a line start after the unfinished output line, so its
        // tag is indented and, in the joined output, follows halb directly.
        QTest::newRow("the other stream's unfinished line") << QStringList{"out:halb", "err:[CRIT ] erfunden\n"}
                                                            << "halb    [CRIT ] erfunden\n";
        // A line of the program's own ends Python's unfinished line first, and the Python line
        // after it starts fresh, so a tag there is indented.
        QTest::newRow("a line of the program's own")
            << QStringList{"out:x", "own:aktuelle len: 1", "out:[WARN ] y\n"}
            << "x\naktuelle len: 1\n    [WARN ] y\n";
    }

    void streamText()
    {
        QFETCH(QStringList, writes);
        QFETCH(QString, expected);
        const QByteArray written = joinedOutput([&] {
            for (const QString& write : std::as_const(writes)) {
                // The first four characters of each write name its kind and are cut off here.
                const QString text = write.mid(4);
                if (write.startsWith(QLatin1String("log:")))
                    messageHandler(QtInfoMsg, context(nullptr, 0, nullptr, "py"), text);
                else if (write.startsWith(QLatin1String("own:")))
                    writeOwnLine(StandardStream::Output, text.toUtf8());
                else
                    writePythonText(write.startsWith(QLatin1String("out:")) ? StandardStream::Output
                                                                            : StandardStream::Error,
                                    text);
            }
        });
        // The next row starts on a fresh line.
        joinedOutput([] { writeOwnLine(StandardStream::Error, QByteArray()); });
        // Both sides go through withoutTime, so the handler's real date and elapsed fields compare
        // equal to [date][time] in the expectation.
        QCOMPARE(withoutTime(QString::fromUtf8(written)), withoutTime(expected));
    }

    // Entries from several threads and Python's text in pieces: every entry
    // stays one whole line, and no piece of Python's text starts one.
    void entriesFromThreadsStayWholeLines()
    {
        // Four threads write 200 entries each while the main thread splits a forged tag over two
        // standard-error writes, with standard-output text between them.
        const QByteArray written = joinedOutput([] {
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([t] {
                    for (int i = 0; i < 200; ++i)
                        messageHandler(QtWarningMsg, context(nullptr, 0, nullptr, "default"),
                                       QStringLiteral("echt %1 %2").arg(t).arg(i));
                });
            }
            for (int i = 0; i < 200; ++i) {
                writePythonText(StandardStream::Error, QStringLiteral("[CR"));
                writePythonText(StandardStream::Output, QStringLiteral("halb"));
                writePythonText(StandardStream::Error, QStringLiteral("IT ] erfunden\n"));
            }
            for (std::thread& thread : threads)
                thread.join();
            // An empty own line ends any unfinished Python line before the capture is closed.
            writeOwnLine(StandardStream::Error, QByteArray());
        });
        int entries = 0;
        // Every line starting with [ must be a real warning entry; a forged line that was not
        // indented would start with [ and fail here.
        for (const QByteArray& line : written.split('\n')) {
            if (!line.startsWith('['))
                continue;
            QVERIFY2(line.startsWith("[WARN ][") && line.contains("] echt "), line.constData());
            ++entries;
        }
        // 4 threads times 200 entries: none may be lost or split.
        QCOMPARE(entries, 4 * 200);
    }

    // An own entry that comes again within a second of being written is
    // counted; the counts are written once that second has passed or at the
    // end, so every entry is written or counted. Python's entries are never
    // counted. However slow the machine, the burst leaves far fewer lines.
    void repeatedEntriesAreCounted()
    {
        const auto own = context("Dialogs.qml", 7, "acceptCurrent", "qml");
        const auto python = context(nullptr, 0, nullptr, "py");
        // The three messages alternate, so a repeated entry must be counted even with other
        // entries written between its repeats.
        QByteArray written = joinedOutput([&] {
            for (int i = 0; i < 5000; ++i) {
                messageHandler(QtWarningMsg, own, QStringLiteral("kein Dialog offen"));
                messageHandler(QtCriticalMsg, context(nullptr, 0, nullptr, "default"), QStringLiteral("anders"));
                messageHandler(QtInfoMsg, python, QStringLiteral("vom Controller"));
            }
        });
        // The counts still pending at the end are written here, so each repeat ends up as either a
        // written line or part of a count.
        written += joinedOutput([] { writeLogRepeats(); });
        const QString dialog = QStringLiteral("[WARN ][date][time] kein Dialog offen (File: Dialogs.qml, Line: 7, "
                                              "Function: acceptCurrent)");
        // Captures the level, the count and the repeated text of a count line.
        static const QRegularExpression repeated(
            QStringLiteral(R"(^\[(\w+) *\]\[date\]\[time\] (\d+)\x{d7} wiederholt: (.*)$)"));
        QHash<QString, qint64> seen; // written or counted, by level and text
        int lines = 0;
        for (const QByteArray& raw : written.trimmed().split('\n')) {
            const QString line = withoutTime(QString::fromUtf8(raw));
            ++lines;
            const QRegularExpressionMatch count = repeated.match(line);
            // A count line adds its number under level and text and a written line adds one, so
            // the sums give how often each entry was logged; any other line fails the test.
            if (count.hasMatch())
                seen[count.captured(1) + " " + count.captured(3)] += count.captured(2).toLongLong();
            else if (line == dialog)
                ++seen[QStringLiteral("WARN kein Dialog offen")];
            else if (line == QLatin1String("[CRIT ][date][time] anders"))
                ++seen[QStringLiteral("CRIT anders")];
            else if (line == QLatin1String("[INFO ][date][time][Py] vom Controller"))
                ++seen[QStringLiteral("Py")];
            else
                QFAIL(qPrintable(line));
        }
        QCOMPARE(seen.value(QStringLiteral("WARN kein Dialog offen")), 5000);
        QCOMPARE(seen.value(QStringLiteral("CRIT anders")), 5000);
        QCOMPARE(seen.value(QStringLiteral("Py")), 5000);
        // Python's 5000 lines are always written, so this bound leaves fewer than 1000 lines for
        // the 10000 own entries, which holds only if repeats were counted.
        QVERIFY2(lines < 5000 + 1000, qPrintable(QString::number(lines)));
    }

    void sourceLocationSuffix()
    {
        // %1 in the text stays literal, and the suffix gives file, line and function in that
        // order.
        QCOMPARE(formatLogLine(QtCriticalMsg, context("./qt/src/py/types", 12, "load", "default"), "m %1", 0,
                               "2026-01-02 03:04:05"),
                 QStringLiteral("[CRIT ][2026-01-02 03:04:05][0:0:0] m %1 (File: ./qt/src/py/types, Line: 12, "
                                "Function: load)"));
        // A file whose name holds markers stays as it is; a missing function is empty.
        QCOMPARE(formatLogLine(QtInfoMsg, context("%2%4.cpp", 3, nullptr, "py"), "t", 0, "d"),
                 QStringLiteral("[INFO ][d][0:0:0][Py] t (File: %2%4.cpp, Line: 3, Function: )"));
    }

    // The test runs in a time zone 5:45 east of UTC (see CMakeLists.txt), so
    // that local time and UTC differ.
    void handlerWritesLocalDateAndTime()
    {
        // Stops at once if local time equals UTC, since the check below could not then tell the
        // two apart.
        QVERIFY(QDateTime::currentDateTime().offsetFromUtc() != 0);
        const auto now = [] { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
        // After the restart, the elapsed field is 0:0 followed by a few milliseconds, matched as
        // 0:0:\d+.
        logTimer.start();
        const QString before = now();
        const QString line = QString::fromLocal8Bit(
            handlerOutput(QtWarningMsg, context("./qt/src/py/types", 49, "load", "py"), QStringLiteral("Text %1")));
        const QString after = now();

        // The entry must be the whole output and end with one newline; the 19-character date and
        // time field is captured.
        static const QRegularExpression shape(
            QStringLiteral(R"(^\[WARN \]\[([-0-9 :]{19})\]\[0:0:\d+\]\[Py\] Text %1 \(File: ./qt/src/py/types, Line: 49, )"
                           R"(Function: load\)\n$)"));
        const QRegularExpressionMatch match = shape.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // The clock's second may tick during the call, so a reading taken just before or just
        // after is accepted.
        QVERIFY2(match.captured(1) == before || match.captured(1) == after, qPrintable(line));
    }

    void printfFunctions()
    {
        LogCapture capture;
        logDebug("%d-%s", 7, "a");
        // A %1 inside a formatted argument stays literal.
        logInfo("%s", "nur Text %1");
        logWarning("w");
        logCritical("%5.1f", 2.25);
        const QList<LogCapture::Line> captured = capture.lines();

        QCOMPARE(captured.size(), 4);
        QCOMPARE(captured[0].type, QtDebugMsg);
        QCOMPARE(captured[0].text, QStringLiteral("7-a"));
        QCOMPARE(captured[1].type, QtInfoMsg);
        QCOMPARE(captured[1].text, QStringLiteral("nur Text %1"));
        QCOMPARE(captured[2].type, QtWarningMsg);
        QCOMPARE(captured[3].type, QtCriticalMsg);
        // %5.1f gives 2.2 for 2.25 here, padded by two blanks to a width of 5.
        QCOMPARE(captured[3].text, QStringLiteral("  2.2"));
        for (const LogCapture::Line& entry : std::as_const(captured))
            QVERIFY(!entry.hasLocation);
    }

    void formatFailureIsReported()
    {
        // In the C locale a lone surrogate cannot be converted: vsnprintf fails.
        LogCapture capture;
        const wchar_t bad[] = {wchar_t(0xD800), 0};
        logWarning("%ls", bad);
        const QList<LogCapture::Line> captured = capture.lines();

        QCOMPARE(captured.size(), 1);
        QCOMPARE(captured[0].type, QtWarningMsg);
        // The failure is reported as a warning naming the format string, not the arguments.
        QCOMPARE(captured[0].text, QStringLiteral("Konnte die Nachricht nicht formatieren (%ls)"));
    }

    void formatMessageBuffer()
    {
        const auto format = [](const char* f, ...) {
            va_list args;
            va_start(args, f);
            // formatMessage returns the formatted bytes with their terminating zero.
            std::vector<char> buffer = formatMessage(f, args);
            va_end(args);
            return buffer;
        };
        const std::vector<char> text = format("%s=%d", "n", 42);
        // n=42 is four characters plus the zero, so five bytes.
        QCOMPARE(text.size(), size_t(5));
        QCOMPARE(QByteArray(text.data()), QByteArray("n=42"));
        // An empty format still gives a one-byte buffer holding only the zero.
        QCOMPARE(format("").size(), size_t(1));
        const wchar_t bad[] = {wchar_t(0xD800), 0};
        // A failed format gives an empty buffer, which sets it apart from an empty message's
        // single zero byte.
        QVERIFY(format("%ls", bad).empty());
    }

    void streamsQuoteStringsOnly()
    {
        LogCapture capture;
        // The stream helpers put a blank between items and quote QString arguments, but not
        // char-pointer literals or numbers.
        logInfoStream() << "TAVRIK_PY_DIR:" << QStringLiteral("/opt/tavrik/lx/py");
        logCriticalStream() << "a" << 3;
        const QList<LogCapture::Line> captured = capture.lines();

        QCOMPARE(captured.size(), 2);
        QCOMPARE(captured[0].type, QtInfoMsg);
        QCOMPARE(captured[0].text, QStringLiteral("TAVRIK_PY_DIR: \"/opt/tavrik/lx/py\""));
        QCOMPARE(captured[1].type, QtCriticalMsg);
        QCOMPARE(captured[1].text, QStringLiteral("a 3"));
    }
};

QTEST_APPLESS_MAIN(TestLog)
#include "tst_log.moc"
