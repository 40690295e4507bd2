/*
 * Tests the rich-text gate through Qt Test's data-driven slots: each *_data slot adds rows and its
 * partner slot fetches them and checks what gated(), gatedAuto() or escaped() returns. The rows
 * cover markup kept and rewritten into one form, markup dropped, text escaped, combining marks
 * capped, sizes clamped and the gate's bounds on characters, tags, lines, cells and nesting. The
 * bounds come from the gate's own constants, so the rows follow them if they change. shown()
 * renders through QTextDocument so that visible text can be compared where exact markup is not the
 * point. The last test reruns this executable in a child process to see a debug assertion fire on
 * a forbidden thread.
 */
#include "core/textcut.h"
#include "richtext/richtextgate.h"

#include <QProcess>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

using namespace tavrik::richtext;

// What passes the gate: the markup a controller formats with, written again
// in one plain form; everything else dropped; the whole bounded.
class TestRichTextGate : public QObject
{
    Q_OBJECT

    static QString repeated(const QString& piece, int count) { return piece.repeated(count); }
    // `count` combining marks (acute accents unless another is named).
    static QString marks(int count, char32_t mark = 0x301) { return QString::fromUcs4(&mark, 1).repeated(count); }

    // What Qt's rich text shows of a text, line breaks as "\n".
    static QString shown(const QString& html)
    {
        QTextDocument document;
        document.setHtml(html);
        // A break inside a block may come out as QChar::LineSeparator; mapping it to "\n" makes it
        // read the same as a break between blocks.
        return document.toPlainText().replace(QChar::LineSeparator, u'\n');
    }

private Q_SLOTS:
    void rewritten_data()
    {
        // The input, and the exact string gated() must return for it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gated");

        // What the panel and its controllers write comes through as it is.
        QTest::newRow("plain") << "Tank 2 leer" << "Tank 2 leer";
        QTest::newRow("line break and bold") << "Zeile 1<br>Zeile <b>2</b>" << "Zeile 1<br>Zeile <b>2</b>";
        // Colour names become hex: "red" is written "#ff0000", as in every colour row below.
        QTest::newRow("font colour") << R"(<font color="red">rot</font>)" << R"(<font color="#ff0000">rot</font>)";
        // Declarations that are kept are written without a space after the colon and without the
        // trailing semicolon.
        QTest::newRow("style") << R"(<span style="color:red; font-weight:bold;">x</span>)"
                               << R"(<span style="color:#ff0000; font-weight:bold">x</span>)";
        // References already in the text are neither decoded nor escaped a second time.
        QTest::newRow("escaped text stays escaped") << "&lt;b&gt; &amp; &quot;" << "&lt;b&gt; &amp; &quot;";
        // Decimal and hex references to real code points pass as written.
        QTest::newRow("numeric references") << "&#228;&#x1F600;" << "&#228;&#x1F600;";
        QTest::newRow("heading, list, table")
            << "<h3>Ü</h3><ul><li>a</li><li>b</li></ul><table border=1><tr><td>1</td><th>2</th></tr></table>"
            << R"(<h3>Ü</h3><ul><li>a</li><li>b</li></ul><table border="1"><tr><td>1</td><th>2</th></tr></table>)";
        QTest::newRow("sub, sup, pre, hr") << "H<sub>2</sub>O x<sup>2</sup><pre> a  b</pre><hr>"
                                           << "H<sub>2</sub>O x<sup>2</sup><pre> a  b</pre><hr>";
        // Tag and attribute names go to lower case, the space before ">" is dropped and single
        // quotes become double.
        QTest::newRow("capitals and spacing") << "<B >x</B ><FONT COLOR='Red'>y</FONT>"
                                              << R"(<b>x</b><font color="#ff0000">y</font>)";

        // Text that is no markup is escaped.
        QTest::newRow("a lone <") << "a < b > c" << "a &lt; b &gt; c";
        // "&x" ends in no ";", so it is no reference and its "&" becomes "&amp;".
        QTest::newRow("a lone &") << "Salz & Pfeffer &x" << "Salz &amp; Pfeffer &amp;x";
        // Without its ";" this is text, so it shows as the four characters "&amp".
        QTest::newRow("a reference without ;") << "&amp" << "&amp;amp";
        // 1114112 is one past U+10FFFF and 0xD800 is a surrogate; neither names a character, so
        // each "&" is escaped.
        QTest::newRow("a reference beyond Unicode") << "&#1114112;&#xD800;" << "&amp;#1114112;&amp;#xD800;";
        // The quote never closes, so no tag is found: both "<" and ">" are escaped and the quote
        // is kept as text.
        QTest::newRow("a tag that never ends") << "<b x=\"1>y" << "&lt;b x=\"1&gt;y";

        // At most 30 combining marks in a row, however they are written.
        QTest::newRow("30 marks") << "a" + marks(30) << "a" + marks(30);
        // The 31st mark is dropped.
        QTest::newRow("31 marks") << "a" + marks(31) << "a" + marks(30);
        // Marks outside the BMP take two UTF-16 units each, yet the cap still counts 30 marks.
        QTest::newRow("marks outside the BMP") << "a" + marks(31, 0x1d165) << "a" + marks(30, 0x1d165);
        // A row of marks runs on across tags: 20 inside <b> and 20 inside <i> make 40, so the
        // second group keeps 10.
        QTest::newRow("marks across tags") << "a<b>" + marks(20) + "</b><i>" + marks(20) + "</i>"
                                           << "a<b>" + marks(20) + "</b><i>" + marks(10) + "</i>";
        // References count as marks: 20 decimal, 5 literal and 20 hex make 45, and the hex group
        // is cut to 5 to reach 30.
        QTest::newRow("marks by reference") << "a" + repeated("&#769;", 20) + marks(5) + repeated("&#x301;", 20)
                                            << "a" + repeated("&#769;", 20) + marks(5) + repeated("&#x301;", 5);
        // A joiner written as &zwnj; is no base character, so the count goes on: 20 plus 20 is cut
        // to 20 plus 10.
        QTest::newRow("a joiner by name does not end a row") << "a" + marks(20) + "&zwnj;" + marks(20)
                                                             << "a" + marks(20) + "&zwnj;" + marks(10);
        // A base character, even one written as "&amp;", starts a new row, so each group of 30 is
        // kept whole.
        QTest::newRow("separate rows each kept") << "a" + marks(30) + "b" + marks(30) + "&amp;" + marks(30)
                                                 << "a" + marks(30) + "b" + marks(30) + "&amp;" + marks(30);

        // Dropped: with their content where it is none to show.
        QTest::newRow("style block") << "<style>p { font-size: 20000px }</style><p>x</p>" << "<p>x</p>";
        QTest::newRow("style block in capitals") << "<STYLE>p{}</STYLE >a" << "a";
        // A style block that never ends takes the rest of the text with it.
        QTest::newRow("style block not ended") << "a<style>p{}" << "a";
        QTest::newRow("script") << "<script>alert(1)</script>b" << "b";
        QTest::newRow("head and title") << "<html><head><title>T</title></head><body>b</body></html>" << "b";
        // A comment's content goes too, markup inside it included.
        QTest::newRow("comment") << "a<!-- <img src=x> -->b" << "ab";
        QTest::newRow("comment not ended") << "a<!-- b" << "a";
        QTest::newRow("doctype and processing instruction") << "<!DOCTYPE html><?xml x?>a" << "a";
        // Unknown tags, <a> among them, lose the tag but keep its text.
        QTest::newRow("unknown tag keeps its text") << "<blink>a</blink><a href=\"http://x\">b</a>" << "ab";
        // Only known attributes stay; the event handler and the class go.
        QTest::newRow("unknown attributes") << R"(<p onclick="x" class="c" align="center">a</p>)"
                                            << R"(<p align="center">a</p>)";
        // Properties are filtered one by one: position and background-image go, and the colour is
        // kept as hex.
        QTest::newRow("unknown style properties") << R"(<span style="position:fixed; background-image:url(/x.png); color:blue">a</span>)"
                                                  << R"(<span style="color:#0000ff">a</span>)";
        // A style with nothing left loses the attribute, but the element stays.
        QTest::newRow("style that says nothing") << R"(<span style="margin:9999px">a</span>)" << "<span>a</span>";
        // A colour that does not parse drops the attribute and keeps the tag.
        QTest::newRow("a colour that is none") << R"(<font color="javascript:x">a</font>)" << "<font>a</font>";
        // End tags with no matching open element are dropped.
        QTest::newRow("a stray end tag") << "a</b></table>b" << "ab";
        // Ending <b> first ends the <i> opened inside it.
        QTest::newRow("an end tag closes what is inside") << "<b><i>x</b>y" << "<b><i>x</i></b>y";
        // At the end of the text, open elements are closed innermost first.
        QTest::newRow("open elements are closed") << "<ul><li><b>x" << "<ul><li><b>x</b></li></ul>";
        QTest::newRow("a paragraph ends where the next starts") << "a<p>b<p>c" << "a<p>b</p><p>c</p>";
        QTest::newRow("an item ends where the next starts") << "<ul><li>a<li>b</ul>" << "<ul><li>a</li><li>b</li></ul>";
        QTest::newRow("a cell ends where the next starts") << "<table><tr><td>a<td>b<tr><td>c</table>"
                                                             << "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>";
        // An item outside a list loses its tag and keeps its text.
        QTest::newRow("an item outside a list") << "<li>a" << "a";
        // A cell outside a row is dropped in the same way, even inside a table.
        QTest::newRow("a cell outside a row") << "<td>a</td><table><td>b</td></table>" << "a<table>b</table>";

        // Sizes are clamped.
        QTest::newRow("font size in pixels") << R"(<span style="font-size:20000px">A</span>)"
                                             << R"(<span style="font-size:96px">A</span>)";
        // The property name matches in any case; 1600.5pt is clamped to 72pt.
        QTest::newRow("font size in points") << R"(<span style="FONT-SIZE: 1600.5pt">A</span>)"
                                             << R"(<span style="font-size:72pt">A</span>)";
        // Em sizes are capped at 6em, and percentages are raised to at least 37.5%.
        QTest::newRow("font size in em and %") << R"(<p style="font-size:200em">A</p><p style="font-size:1%">B</p>)"
                                               << R"(<p style="font-size:6em">A</p><p style="font-size:37.5%">B</p>)";
        // References are decoded before clamping: "&#53;" is "5", so the size reads 5000px and
        // becomes 96px.
        QTest::newRow("font size by reference") << R"(<span style="font-size:&#53;000px">A</span>)"
                                                << R"(<span style="font-size:96px">A</span>)";
        // A sign, a CSS comment or a CSS escape leaves the size unreadable: the property goes and
        // the span stays.
        QTest::newRow("font size with a sign") << R"(<span style="font-size:+5000px">A</span>)" << "<span>A</span>";
        QTest::newRow("font size with a comment") << R"(<span style="font-size:5/**/000px">A</span>)" << "<span>A</span>";
        QTest::newRow("font size with an escape") << R"(<span style="font-size:5\30 00px">A</span>)" << "<span>A</span>";
        QTest::newRow("font size keyword") << R"(<span style="font-size:x-large">A</span>)"
                                           << R"(<span style="font-size:x-large">A</span>)";
        // A font tag's size is clamped to 7, and a relative one to +4.
        QTest::newRow("size of a font tag") << R"(<font size="7000">B</font><font size="+9">C</font>)"
                                            << R"(<font size="7">B</font><font size="+4">C</font>)";
        // Qt draws a bullet in the colour the text before it ended in: that
        // text ends in a character of the item's colour, outside its spans.
        QTest::newRow("bullets after coloured words")
            << R"(<ul><li>Lauge: <span style="color:#2e7d32"><b>gut</b></span></li><li>Dauer: <i>71 s</i></li></ul>)"
            << R"(<ul><li>Lauge: <span style="color:#2e7d32"><b>gut</b></span>&#8203;</li><li>Dauer: <i>71 s</i></li></ul>)";
        // Here the colour the text ends in is the list's red, so the zero-width space after the
        // blue span ends the item in red.
        QTest::newRow("bullets in a coloured list")
            << R"(<font color="red"><ul><li>a <span style="color:blue">b</span></li><li>c</li></ul></font>)"
            << R"(<font color="#ff0000"><ul><li>a <span style="color:#0000ff">b</span>&#8203;</li><li>c</li></ul></font>)";
        // The zero-width space ends the text before the list in the outer colour, so the first
        // bullet does not take red.
        QTest::newRow("a first bullet after coloured words")
            << R"(Text <font color="red">rot</font><ul><li>a</li></ul>)"
            << R"(Text <font color="#ff0000">rot</font>&#8203;<ul><li>a</li></ul>)";
        // A width too big for an int is clamped all the same, to 2000; padding and colspan are
        // clamped to 16.
        QTest::newRow("a table's spacing") << R"(<table cellpadding="50000" width="99999999999999999999"><tr><td colspan=900>x</td></tr></table>)"
                                           << R"(<table cellpadding="16" width="2000"><tr><td colspan="16">x</td></tr></table>)";
    }

    void rewritten()
    {
        // Every output is checked a second time, as input: gating it again must change nothing.
        QFETCH(QString, text);
        QFETCH(QString, gated);
        QCOMPARE(tavrik::richtext::gated(text), gated);
        // Its own form passes unchanged.
        QCOMPARE(tavrik::richtext::gated(gated), gated);
    }

    // An item's own colour goes on a span inside it, so that its text block
    // ends in no colour and the next bullet can take the text's; the bullet
    // before it takes the colour through the text before it.
    void itemsOfTheirOwnColour()
    {
        // The red first item ends in a red zero-width span, so b's bullet is red; b's text goes in
        // a red span followed by an uncoloured zero-width space, so c's bullet is not red. Bold
        // stays on the li.
        QCOMPARE(tavrik::richtext::gated(R"(<ul><li>a</li><li style="color:red; font-weight:bold">b</li><li>c</li></ul>)"),
                 QStringLiteral(R"(<ul><li>a<span style="color:#ff0000">&#8203;</span></li><li style="font-weight:bold">)"
                                R"(<span style="color:#ff0000">b</span>&#8203;</li><li>c</li></ul>)"));
    }

    // A bound reached cuts the text there with "…"; what was open is closed.
    void bounds_data()
    {
        // Only the output's start and end are checked, since the middle can be very long.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gatedStart");
        QTest::addColumn<QString>("gatedEnd");

        // x fills characterLimit exactly, so x plus "y" is one character over.
        const QString x = QString(characterLimit, u'x');
        QTest::newRow("characters") << x + "y" << x.left(20) << "x…";
        QTest::newRow("characters, within") << x << x.left(20) << "xx";
        // "&amp;" counts as one, so it and limit−1 x's fill the bound and "&lt;" falls after the
        // cut.
        QTest::newRow("a reference counts one") << "&amp;" + x.mid(1) + "&lt;" << "&amp;xx" << "x…";
        // The surrogate pair would cross the bound, so it goes whole and the text ends in "x…".
        QTest::newRow("never inside a surrogate pair") << x.left(characterLimit - 1) + QString::fromUtf8("\U0001F600")
                                                    << "xx" << "x…";
        // With one tag pair too many, the last <b> is left out and the open one is closed before
        // the ellipsis.
        QTest::newRow("tags") << repeated("<b>x</b>", tagLimit + 1) << "<b>x</b>" << "x</b>…";
        QTest::newRow("tags, within") << repeated("<b>x</b>", tagLimit) << "<b>x</b>" << "<b>x</b>";
        // Each <br> counts as a line.
        QTest::newRow("lines") << repeated("a<br>", lineLimit + 1) << "a<br>a" << "a…";
        // Inside <pre>, each "\n" counts as a line, and </pre> is still closed after the ellipsis.
        QTest::newRow("lines of pre") << "<pre>" + repeated("a\n", lineLimit + 5) + "</pre>" << "<pre>a\na"
                                      << "a…</pre>";
        QTest::newRow("cells") << "<table><tr>" + repeated("<td>c</td>", cellLimit + 1) + "</tr></table>"
                               << "<table><tr><td>c</td>" << "<td>c</td>…</tr></table>";
        // The output stops at tagLimit however long the input is.
        QTest::newRow("a million tags") << repeated("<b>x</b>", 1'000'000) << "<b>x</b>" << "x</b>…";
        // Each read once: these took the gate minutes when every "&" or "<"
        // looked for its end in the whole rest of the text.
        QTest::newRow("a million &") << repeated("&", 1'000'000) << "&amp;&amp;" << "&amp;…";
        // Each "<a" never closes, so each is escaped as text.
        QTest::newRow("a million tags that never end") << repeated("<a", 1'000'000) << "&lt;a&lt;a" << "&lt;a…";
        // The attribute's quote never closes, so the tag becomes text and the &s are escaped up to
        // the bound.
        QTest::newRow("a million in a style") << "<b style=\"" + repeated("&", 1'000'000) + "\">x</b>"
                                              << "&lt;b style" << "&amp;…";
    }

    void bounds()
    {
        QFETCH(QString, text);
        QFETCH(QString, gatedStart);
        QFETCH(QString, gatedEnd);
        const QString gated = tavrik::richtext::gated(text);
        QVERIFY2(gated.startsWith(gatedStart), qPrintable(gated.left(100)));
        QVERIFY2(gated.endsWith(gatedEnd), qPrintable(gated.right(100)));
        // Whatever the cut, the output never ends in a lone high surrogate.
        QVERIFY(!gated.at(gated.size() - 1).isHighSurrogate());
    }

    // Nesting beyond its bound loses the deeper elements, not their text.
    void nesting_data()
    {
        // A row repeats open `limit` times, then "x", then close the same number of times.
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("limit");
        QTest::newRow("tables") << "<table><tr><td>" << "</td></tr></table>" << tableDepthLimit;
        QTest::newRow("lists") << "<ul><li>" << "</li></ul>" << indentDepthLimit;
        QTest::newRow("quotes") << "<blockquote>" << "</blockquote>" << indentDepthLimit;
        QTest::newRow("spans") << "<span>" << "</span>" << nestingLimit;
    }

    void nesting()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, limit);
        // At the bound the text passes unchanged; three levels past it the three innermost
        // elements go and "x" stays.
        QCOMPARE(gated(repeated(open, limit) + "x" + repeated(close, limit)), repeated(open, limit) + "x" + repeated(close, limit));
        QCOMPARE(gated(repeated(open, limit + 3) + "x" + repeated(close, limit + 3)),
                 repeated(open, limit) + "x" + repeated(close, limit));
    }

    // Every character the controller wrote still shows, markup applied.
    void textShows()
    {
        // Nested tables, a newline, a stray "&", an unknown <x>, an emoji and a numeric reference:
        // each must render as it did before gating.
        const QString text = "<table><tr><td>a<table><tr><td>b</table></table>\n& <b>Ende</b> <x> \U0001F600 &#228;";
        QCOMPARE(shown(gated(text)), shown(text));
    }

    // Qt's automatic choice between plain and rich text is kept: plain
    // stays plain (cut to the plain bound), markup goes through the gate and
    // stays markup.
    void automatic_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gated");
        // Plain text passes untouched, without even being escaped.
        QTest::newRow("plain") << "a < b & c" << "a < b & c";
        QTest::newRow("markup") << "<b>a</b> & c" << "<b>a</b> &amp; c";
        // Qt's own check reads this as plain, so gatedAuto leaves it as written.
        QTest::newRow("what Qt takes for plain") << "<blink>a</blink> &amp; c" << "<blink>a</blink> &amp; c";
        // Once the <a> is dropped, the rest is wrapped in a span so that Qt still reads it as rich
        // text.
        QTest::newRow("markup whose first tag goes") << "<a href='x'>a</a> &amp; c" << "<span>a &amp; c</span>";
        QTest::newRow("markup that is all style") << "<style>p{}</style>plain" << "<span>plain</span>";
        // Plain text is cut at tavrik::plainTextLimit and ends in the ellipsis.
        QTest::newRow("a long plain text") << QString(tavrik::plainTextLimit + 5, u'p')
                                           << QString(tavrik::plainTextLimit, u'p') + u'…';
    }

    void automatic()
    {
        QFETCH(QString, text);
        QFETCH(QString, gated);
        QCOMPARE(gatedAuto(text), gated);
    }

    // Plain text for a rich-text place: escaped only, so rich text shows it as
    // its characters, a line break as a space; bounded as a gated text.
    void escapedPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<QString>("shows");

        // Existing references are escaped as well, so "&amp;" shows literally.
        QTest::newRow("markup characters") << "a <b> & c" << "a &lt;b&gt; &amp; c" << "a <b> & c";
        QTest::newRow("markup and a reference") << "<img src=\"x\"> &amp;" << "&lt;img src=\"x\"&gt; &amp;amp;"
                                                << "<img src=\"x\"> &amp;";
        // Line breaks stay in the string; rich text shows each one as a space.
        QTest::newRow("line breaks") << "eth0\nWLAN\r\n<1>\n" << "eth0\nWLAN\r\n&lt;1&gt;\n" << "eth0 WLAN <1> ";
        // The line bound does not apply, since escaping makes no <br>.
        QTest::newRow("more lines than a gated text keeps") << repeated("z\n", lineLimit + 10)
                                                            << repeated("z\n", lineLimit + 10)
                                                            << repeated("z ", lineLimit + 10);
        // Marks are capped per row, and a line break starts a new row.
        QTest::newRow("marks across a line break") << "a" + marks(40) + "\nb" + marks(40)
                                                   << "a" + marks(30) + "\nb" + marks(30)
                                                   << "a" + marks(30) + " b" + marks(30);
        const QString x = QString(characterLimit, u'x');
        // The character bound still applies: the newline and "y" fall after the cut.
        QTest::newRow("cut") << x + "\ny" << x + "…" << x + "…";
    }

    void escapedPlainText()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QFETCH(QString, shows);
        QCOMPARE(tavrik::richtext::escaped(text), escaped);
        QCOMPARE(shown(escaped), shows);
    }

    // A debug build stops at the gate on the thread start-up forbids (the GUI
    // thread): the program checks itself, run once more with this alone.
    void forbiddenThreadAsserts()
    {
        // Child run: escaped() must pass on the forbidden thread and gated() must assert; reaching
        // QFAIL means it did not stop.
        if (qEnvironmentVariableIsSet("LAVORIX_GATE_ON_FORBIDDEN_THREAD")) {
            forbidThread(QThread::currentThread());
            escaped("escaping reads no file: allowed");
            gated("<b>x</b>");
            QFAIL("the gate ran on the forbidden thread");
        }
#ifdef QT_NO_DEBUG
        QSKIP("a build without assertions");
#else
        // Parent run: this same executable, with the variable set and only this test function
        // named.
        QProcess self;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LAVORIX_GATE_ON_FORBIDDEN_THREAD", "1");
        self.setProcessEnvironment(environment);
        // Qt Test writes the assertion into its log, on standard output.
        self.setProcessChannelMode(QProcess::MergedChannels);
        self.start(QCoreApplication::applicationFilePath(), {"forbiddenThreadAsserts"});
        // Waits up to 60 seconds for the child.
        QVERIFY(self.waitForFinished(60'000));
        // An assertion aborts the child, which Qt reports as a crash exit.
        QCOMPARE(self.exitStatus(), QProcess::CrashExit);
        QVERIFY2(self.readAll().contains("never open a file the controller names"),
                 "the assertion names why");
#endif
    }
};

QTEST_MAIN(TestRichTextGate)
#include "tst_richtextgate.moc"
