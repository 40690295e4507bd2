/*
 * Checks ConsoleHistory only through its own calls. append adds a paragraph with an error flag,
 * read returns paragraphs from a number up to a count and hands back the number to read next, and
 * first and end give the range of numbers still held. Each test starts from a fresh history,
 * appends, then reads back and compares texts, flags and numbers. The thread test appends from
 * four threads at once and checks each writer's order.
 */
#include "tavrik/shell/consolehistory.h"

#include <QtTest>

#include <thread>

// The console's history: the last paragraphs in order, bounded in number and
// in characters, read by number from any point.
class TestConsoleHistory : public QObject
{
    Q_OBJECT

    static QStringList texts(const QList<ConsoleHistory::Paragraph>& paragraphs)
    {
        // Keeps only the texts, so a whole read result can be compared in one QCOMPARE; the error
        // flags are checked separately.
        QStringList result;
        for (const ConsoleHistory::Paragraph& paragraph : paragraphs)
            result << paragraph.text;
        return result;
    }

private Q_SLOTS:
    void keepsOrderAndStream()
    {
        ConsoleHistory history;
        history.append(QStringLiteral("aus"), false);
        history.append(QStringLiteral("Fehler"), true);
        qint64 next = -1;
        // Asking from 0 for up to 10 returns both paragraphs and sets next to 2, the number after
        // the last one returned.
        const auto paragraphs = history.read(0, 10, &next);
        QCOMPARE(texts(paragraphs), QStringList({"aus", "Fehler"}));
        QCOMPARE(paragraphs[0].isError, false);
        QCOMPARE(paragraphs[1].isError, true);
        QCOMPARE(next, 2);
        // A read at the end returns nothing and leaves next at 2, so a reader can keep asking with
        // the same number.
        QVERIFY(history.read(next, 10, &next).isEmpty());
        QCOMPARE(next, 2);
    }

    // A reader that fell behind goes on from the oldest paragraph held.
    void oldestLeaveFirst_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length");
        QTest::addColumn<qint64>("first");
        QTest::newRow("paragraph limit") << int(ConsoleHistory::paragraphLimit) + 5 << 10 << qint64(5);
        // At 5000 characters each, characterLimit / 5000 paragraphs fit, so the oldest held is 300
        // minus that count; the first row overflows the paragraph limit by 5 and keeps from number
        // 5 on.
        QTest::newRow("character limit") << 300 << 5000 << qint64(300 - ConsoleHistory::characterLimit / 5000);
    }

    void oldestLeaveFirst()
    {
        QFETCH(int, count);
        QFETCH(int, length);
        QFETCH(qint64, first);
        ConsoleHistory history;
        // Each text starts with its own number, padded with dots to the row's length, so the
        // oldest held paragraph can be told by its prefix.
        for (int i = 0; i < count; ++i)
            history.append(QString::number(i).leftJustified(length, QLatin1Char('.')), false);
        QCOMPARE(history.first(), first);
        QCOMPARE(history.end(), qint64(count));
        qint64 next = 0;
        // Number 0 is already gone, so the read yields the oldest held paragraph, and next goes on
        // right after it.
        const auto paragraphs = history.read(0, 1, &next);
        QCOMPARE(paragraphs.first().text.section(QLatin1Char('.'), 0, 0).toInt(), first);
        QCOMPARE(next, first + 1);
    }

    // A single text longer than the limit keeps its start and a mark; it never
    // ends in half a surrogate pair. Combining marks beyond 30 in a row go.
    void longTextIsCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        const qsizetype limit = ConsoleHistory::textLimit;
        QTest::newRow("at the limit") << QString(limit, QLatin1Char('a')) << QString(limit, QLatin1Char('a'));
        QTest::newRow("above the limit") << QString(limit + 1, QLatin1Char('a'))
                                         << QString(limit - 1, QLatin1Char('a')) + QChar(0x2026);
        const QString pair = QString::fromUtf8("\xF0\x9F\x8D\xBA"); // a beer mug, two UTF-16 units
        // The pair starts at limit - 2 and would be split by a cut at limit - 1, so the expected
        // start drops both halves and puts the mark after the limit - 2 letters.
        const QString split = QString(limit - 2, QLatin1Char('a')) + pair + QStringLiteral("zz");
        QTest::newRow("pair at the cut") << split << QString(limit - 2, QLatin1Char('a')) + QChar(0x2026);
        const QString acute = QString(QChar(0x301));
        // One letter with limit combining marks after it: only 30 marks stay, and the result is
        // short enough that no cut mark is added.
        QTest::newRow("stacked marks") << "a" + acute.repeated(limit) << "a" + acute.repeated(30);
    }

    void longTextIsCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        ConsoleHistory history;
        history.append(text, false);
        QCOMPARE(history.read(0, 1, nullptr).first().text, start);
    }

    // Writers on several threads lose nothing the history holds.
    void writersOnThreads()
    {
        ConsoleHistory history;
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w) {
            writers.emplace_back([&history, w] {
                for (int i = 0; i < 2000; ++i)
                    history.append(QStringLiteral("%1 %2").arg(w).arg(i), w % 2 == 1);
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        // 4 writers × 2000 appends each is 8000, so this difference shows that nothing was
        // dropped.
        QCOMPARE(history.end() - history.first(), qint64(8000));
        QList<int> last(4, -1);
        for (const auto& paragraph : history.read(0, 8000, nullptr)) {
            const QStringList parts = paragraph.text.split(QLatin1Char(' '));
            const int writer = parts[0].toInt();
            // Writers may interleave freely, but each writer's paragraphs must come in its own
            // order with no gap; last starts at -1, so each writer's first paragraph must be
            // number 0.
            QCOMPARE(parts[1].toInt(), last[writer] + 1);
            QCOMPARE(paragraph.isError, writer % 2 == 1);
            last[writer] = parts[1].toInt();
        }
    }
};

QTEST_APPLESS_MAIN(TestConsoleHistory)
#include "tst_consolehistory.moc"
