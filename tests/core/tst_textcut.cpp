/*
 * Tests how outside text is cut for display. cutText keeps at most the limit in UTF-16 code units,
 * adds an ellipsis and backs off rather than split a surrogate pair. Before the cut it thins each
 * run of combining marks longer than 30 down to 30. exceedsLimit reports whether cutText would
 * change a text. boundedForShow applies the same cut to strings nested in lists and maps, keys
 * included, leaves other values alone and returns the very data it was given when nothing needs
 * cutting.
 */
#include "core/textcut.h"

#include <QtTest>

using tavrik::boundedForShow;
using tavrik::cutText;
using tavrik::plainTextLimit;

// What the pages show of a text from outside: at most its limit, then "…",
// never half a surrogate pair; inside lists and maps too.
class TestTextCut : public QObject
{
    Q_OBJECT

    static QString x(qsizetype n) { return QString(n, u'x'); }

private Q_SLOTS:
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        // One character outside the BMP, two UTF-16 code units, so these rows show the limit
        // counting units.
        const QString face = QString::fromUtf8("\U0001F600");
        QTest::newRow("empty") << QString() << 3 << QString();
        QTest::newRow("short") << "abc" << 3 << "abc";
        QTest::newRow("one over") << "abcd" << 3 << "abc…";
        // ab plus the pair is 4 units; a cut at 3 would split the pair, so only ab is kept before
        // the ellipsis.
        QTest::newRow("a pair across the cut") << "ab" + face << 3 << "ab…";
        QTest::newRow("a pair before the cut") << face + "cd" << 3 << face + "c…";
        // a plus the pair is exactly 3 units, within the limit, so nothing is cut.
        QTest::newRow("a pair at the end, within") << "a" + face << 3 << "a" + face;
        // With limit 0, any non-empty text shows only the ellipsis.
        QTest::newRow("limit 0") << "a" << 0 << "…";
        // The ellipsis comes on top of the limit, so the shown text is plainTextLimit plus one
        // character.
        QTest::newRow("the plain-text limit") << x(plainTextLimit + 1) << int(plainTextLimit) << x(plainTextLimit) + "…";
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(cutText(text, limit), shown);
    }

    // Combining marks beyond 30 in a row are dropped before the cut; a letter,
    // a blank or any other character ends a row, format characters between
    // marks do not.
    void stackedMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Repeats one mark n times, by default U+0301; building from UCS-4 allows marks outside
        // the BMP too.
        const auto marks = [](int n, char32_t mark = 0x301) { return QString::fromUcs4(&mark, 1).repeated(n); };
        const QString zwnj = QString(QChar(0x200c));
        QTest::newRow("30 marks") << "a" + marks(30) << "a" + marks(30);
        QTest::newRow("31 marks") << "a" + marks(31) << "a" + marks(30);
        QTest::newRow("9 999 marks") << "a" + marks(9999) + "b" << "a" + marks(30) + "b";
        QTest::newRow("marks without a letter") << marks(40) << marks(30);
        // Two kinds of marks, 20 of each, still form one row, so the second kind is cut to 10.
        QTest::newRow("marks of several kinds") << "a" + marks(20, 0x316) + marks(20, 0x36f) << "a" + marks(20, 0x316) + marks(10, 0x36f);
        QTest::newRow("separate rows each kept") << "a" + marks(30) + "b" + marks(30) + " " + marks(30)
                                                 << "a" + marks(30) + "b" + marks(30) + " " + marks(30);
        QTest::newRow("outside the BMP") << "a" + marks(31, 0x1d165) << "a" + marks(30, 0x1d165);
        QTest::newRow("a mark of class 0 (Mc)") << QString(QChar(0x915)) + marks(40, 0x903) << QString(QChar(0x915)) + marks(30, 0x903);
        QTest::newRow("a grapheme joiner does not end a row") << "a" + marks(20) + marks(20, 0x34f) << "a" + marks(20) + marks(10, 0x34f);
        // The ZWNJs continue the row without counting toward 30: of 60 marks, the first 30 stay,
        // and every ZWNJ is kept.
        QTest::newRow("format characters between marks")
            << "a" + (marks(20) + zwnj).repeated(3) << "a" + marks(20) + zwnj + marks(10) + zwnj + zwnj;
        QTest::newRow("a lone surrogate ends a row") << "a" + marks(30) + QChar(0xd800) + marks(30)
                                                     << "a" + marks(30) + QChar(0xd800) + marks(30);
        // plainTextLimit marks shrink to 30 first, so the text then fits and gets no ellipsis.
        QTest::newRow("dropped before the cut") << "a" + marks(plainTextLimit) << "a" + marks(30);
        // After 100 marks drop to 30, a and its marks take 31 units, leaving room for
        // plainTextLimit - 31 x's before the ellipsis.
        QTest::newRow("cut after the drop") << "a" + marks(100) + x(plainTextLimit) << "a" + marks(30) + x(plainTextLimit - 31) + "…";
    }

    void stackedMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(cutText(text), shown);
        // exceedsLimit is true exactly when cutText changes the text.
        QCOMPARE(tavrik::exceedsLimit(text), shown != text);
        // In a list or map as well.
        QCOMPARE(boundedForShow(QVariant(QVariantList{QVariantMap{{"k", text}}})),
                 QVariant(QVariantList{QVariantMap{{"k", shown}}}));
    }

    void boundedValues()
    {
        const QString longText = x(plainTextLimit + 5);
        const QString cut = x(plainTextLimit) + "…";
        // Only the long element of a string list is cut.
        QCOMPARE(boundedForShow(QStringList{"a", longText}), (QStringList{"a", cut}));
        const QVariantMap row{{"name", longText}, {"n", 3}, {"list", QVariantList{longText, 1.5}},
                              {"map", QVariantMap{{"deep", QVariantList{QVariantMap{{"t", longText}}}}}}};
        const QVariantMap bounded = boundedForShow(row);
        QCOMPARE(bounded.value("name").toString(), cut);
        QCOMPARE(bounded.value("n").toInt(), 3);
        QCOMPARE(bounded.value("list").toList().at(0).toString(), cut);
        QCOMPARE(bounded.value("list").toList().at(1).toDouble(), 1.5);
        QCOMPARE(bounded.value("map").toMap().value("deep").toList().at(0).toMap().value("t").toString(), cut);
        QCOMPARE(boundedForShow(QList<QVariantMap>{row, {{"k", "v"}}}).at(0), bounded);
        // Map keys are cut just like values.
        QCOMPARE(boundedForShow(QVariantMap{{longText, 1}}).firstKey(), cut);
        // Nothing to cut: the very same data, not a copy.
        const QList<QVariantMap> small{{{"k", "v"}}, {{"k", QVariantList{1, "w"}}}};
        // Equal constData pointers show the list was neither rebuilt nor detached.
        QVERIFY(boundedForShow(small).constData() == small.constData());
        // A value that holds no text comes back unchanged.
        QCOMPARE(boundedForShow(42), 42);
    }
};

QTEST_MAIN(TestTextCut)
#include "tst_textcut.moc"
