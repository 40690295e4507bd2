#include "app/memorytrim.h"

#include "support/sanitizer.h"

#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 mib = 1024 * 1024;

// About `total` bytes in small blocks, of which one in `kept` stays allocated:
// the free memory lies between blocks in use, where only a trim gives it back.
std::vector<void*> fragment(qint64 total, int kept)
{
    constexpr size_t blockSize = 96;
    std::vector<void*> blocks(static_cast<size_t>(total / 112));
    for (void*& block : blocks) {
        block = std::malloc(blockSize);
        std::memset(block, 1, blockSize);
    }
    std::vector<void*> left;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i % kept == 0)
            left.push_back(blocks[i]);
        else
            std::free(blocks[i]);
    }
    return left;
}

void release(const std::vector<void*>& blocks)
{
    for (void* block : blocks)
        std::free(block);
}

} // namespace

class TestMemoryTrim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Readings in MiB, each with what it calls for: t trim, c collect and trim.
    void levels_data()
    {
        QTest::addColumn<QList<int>>("readings");
        QTest::addColumn<QString>("actions");
        QTest::newRow("unchanged") << QList<int>{100, 100} << "..";
        QTest::newRow("grown by the step") << QList<int>{100, 132} << "..";
        QTest::newRow("grown by more") << QList<int>{100, 133} << ".c";
        QTest::newRow("below the lowest, then up from there") << QList<int>{100, 50, 83} << "..c";
        QTest::newRow("unknown") << QList<int>{0, 0} << "..";
        QTest::newRow("up while it stays: one collection, trims") << QList<int>{100, 140, 140, 150} << ".ctt";
        QTest::newRow("up again after a collection") << QList<int>{100, 140, 180} << ".cc";
        QTest::newRow("a second burst after a fall") << QList<int>{100, 140, 110, 150} << ".c.c";
    }

    void levels()
    {
        QFETCH(QList<int>, readings);
        QFETCH(QString, actions);
        MemoryTrim::Levels levels(32 * mib, readings.first() * mib);
        QString found = QStringLiteral(".");
        for (qsizetype i = 1; i < readings.size(); ++i) {
            const MemoryTrim::Levels::Action action = levels.look(readings[i] * mib);
            found += action.collect ? QLatin1Char('c') : action.trim ? QLatin1Char('t') : QLatin1Char('.');
        }
        QCOMPARE(found, actions);
    }

    void residentMemoryFollowsWhatIsTouched()
    {
        const qint64 before = MemoryTrim::residentBytes();
        QVERIFY(before > 0);
        std::vector<char> touched(64 * mib, 1);
        QVERIFY(MemoryTrim::residentBytes() - before > 60 * mib);
        QCOMPARE(touched[12345], 1);
    }

    // Freed memory between blocks in use stays resident until a trim.
    void trimGivesBackFreeMemory()
    {
        if (sanitizerAllocator)
            QSKIP("the sanitizer's allocator holds freed memory");
        const std::vector<void*> left = fragment(128 * mib, 256);
        const qint64 fragmented = MemoryTrim::residentBytes();
        QVERIFY(MemoryTrim::trim());
        QVERIFY2(fragmented - MemoryTrim::residentBytes() > 64 * mib,
                 qPrintable(QStringLiteral("%1 -> %2 MiB").arg(fragmented / mib).arg(MemoryTrim::residentBytes() / mib)));
        release(left);
    }

    // Also after a burst the thread saw while it grew: what counts is the
    // lowest the memory has been, not the level at the last trim.
    void threadTrimsWhatABurstLeaves()
    {
        if (sanitizerAllocator)
            QSKIP("the sanitizer's allocator holds freed memory");
        MemoryTrim::trim();
        const qint64 before = MemoryTrim::residentBytes();
        const MemoryTrim memoryTrim(std::chrono::milliseconds(10), 32 * mib);
        // Untrimmed, some 128 MiB more would stay resident.
        const std::vector<void*> left = fragment(128 * mib, 256);
        QTRY_VERIFY2(MemoryTrim::residentBytes() - before < 48 * mib,
                     qPrintable(QStringLiteral("%1 MiB over").arg((MemoryTrim::residentBytes() - before) / mib)));
        release(left);
    }

    // While memory is up, the owner's collection runs before a trim. Each
    // look finds a MiB more than the one before.
    void collectRunsWhileMemoryIsUp()
    {
        std::atomic<int> collected{0};
        const MemoryTrim memoryTrim(std::chrono::milliseconds(10), 0, [&collected] { ++collected; });
        std::vector<std::vector<char>> grown;
        QTRY_VERIFY((grown.emplace_back(mib, 1), collected > 0));
    }

    // The thread ends with its owner, not at its next look.
    void endsAtOnce()
    {
        const MemoryTrim memoryTrim(std::chrono::hours(1), 64 * mib);
    }
};

QTEST_GUILESS_MAIN(TestMemoryTrim)
#include "tst_memorytrim.moc"
