/*
 * Checks tavrik::richTextWithinBounds and tavrik::boundedRichText against one shared table. Each
 * row gives a text and whether it lies within the bounds. bounds() requires the predicate to agree
 * with the row, and boundedRichText to return the text unchanged exactly when it is within. A
 * separate test loads the bounded form of an over-the-bounds text into a QTextDocument and
 * requires its plain text to equal the input.
 */
#include "tavrik/gui/richtextbound.h"

#include <QTextDocument>
#include <QtTest>

// A dialog's rich text within the bounds Qt's import and layout can take
// quickly; over them it is shown as plain text, every character kept.
class TestRichTextBound : public QObject
{
    Q_OBJECT

    static QString repeated(const char* piece, int count) { return QString::fromUtf8(piece).repeated(count); }

private Q_SLOTS:
    // Rows come in neighbouring pairs on either side of one bound, so moving the bound by one
    // fails one of them. For example, 1000 copies of "<b>" pass and 1001 fail.
    void bounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("within");
        QTest::newRow("plain") << "Tank 2 leer & kalt" << true;
        QTest::newRow("1000 tags") << repeated("<b>", 1000) << true;
        QTest::newRow("1001 tags") << repeated("<b>", 1001) << false;
        // Closing tags and tags with spaces inside count toward the same total as plain opening
        // tags.
        QTest::newRow("closing tags count") << repeated("</b>", 1001) << false;
        QTest::newRow("spaced tags count") << repeated("< / b >", 1001) << false;
        // Each seven-character piece holds one '<' and no tag, so 1001 pieces still carry 1001 '<'
        // and must fall outside.
        QTest::newRow("every < counts, as Qt reads it") << repeated("a <= 2 ", 1001) << false;
        QTest::newRow("tables 4 deep") << repeated("<table><tr><td>", 4) + "x" << true;
        QTest::newRow("tables 5 deep") << repeated("<table><tr><td>", 5) + "x" << false;
        QTest::newRow("tables 5 deep, spaced capitals") << repeated("< TABLE border=1><tr><td>", 5) << false;
        // Each piece closes the table it opens, so depth never passes one, however many pieces
        // follow.
        QTest::newRow("300 tables in a row") << repeated("<table><tr><td>x</td></tr></table>", 150) << true;
        // Ten closes before any open must not push depth below zero. The five opens that follow
        // still reach depth five and fail.
        QTest::newRow("stray closes lend no depth") << repeated("</table>", 10) + repeated("<table>", 5) << false;
        // Names that merely begin with "table" add no depth.
        QTest::newRow("other names") << repeated("<tablet><tables>", 20) << true;
        QTest::newRow("a font of 2000 px") << R"(<span style="font-size:2000px">A</span>)" << true;
        QTest::newRow("a font of 100 000 px") << R"(<span style="font-size:100000px">A</span>)" << false;
        QTest::newRow("a font of 1600 pt") << R"(<span style="FONT-SIZE: 1600.5pt">A</span>)" << false;
        QTest::newRow("a font of 200 em") << R"(<p style='line-height:1; font-size:200em'>A</p>)" << false;
        QTest::newRow("a font of 20000 %") << R"(<span style="font-size:20000%">A</span>)" << false;
        QTest::newRow("an image 30000 wide") << R"(<img src="bild.png" width="30000" height="30">)" << false;
        QTest::newRow("an image 200 wide") << R"(<img src="bild.png" width=200 height=100>)" << true;
        QTest::newRow("a table's padding") << R"(<table cellpadding="50000"><tr><td>x</td></tr></table>)" << false;
        QTest::newRow("a number beyond int") << R"(<hr width="99999999999999999999">)" << false;
        QTest::newRow("numbers elsewhere") << R"(<a href="http://192.0.2.1/123456789">Link 100000</a>)" << true;
        // One '>' ends both "< y" and "<img width=30000", so the width is read as a tag attribute.
        QTest::newRow("tags sharing one \">\"") << "x < y <img width=30000>" << false;
        // With no '>' anywhere, the 16000 words are never read as attributes. The 1000 '<' stay
        // exactly at the tag bound.
        QTest::newRow("tags sharing no \">\"") << repeated("<", 1000) + repeated("width ", 16000) << true;
        QTest::newRow("size=7000 of a font tag") << R"(<font size="7000">B</font>)" << false;
    }

    void bounds()
    {
        QFETCH(QString, text);
        QFETCH(bool, within);
        QCOMPARE(tavrik::richTextWithinBounds(text), within);
        // Within the bounds the text passes through untouched; over them it is converted, so it
        // differs.
        QCOMPARE(tavrik::boundedRichText(text) == text, within);
    }

    void overTheBoundsEveryCharacterShows()
    {
        // 300 nested tables are far past the depth bound. The tail adds a newline, an ampersand,
        // markup and a character outside the BMP, and each must survive the conversion.
        const QString text = repeated("<table><tr><td>", 300) + "\n& <b>Ende</b> \U0001F600";
        QTextDocument shown;
        shown.setHtml(tavrik::boundedRichText(text));
        // The document reports line breaks as QChar::LineSeparator. Mapping them back to '\n' lets
        // the shown text compare with the input character for character.
        QCOMPARE(shown.toPlainText().replace(QChar::LineSeparator, u'\n'), text);
    }
};

QTEST_MAIN(TestRichTextBound)
#include "tst_richtextbound.moc"
