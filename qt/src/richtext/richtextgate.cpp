#include "richtext/richtextgate.h"

#include "core/textcut.h"
#include "richtext/htmltokens.h"
#include "richtext/richtextvalues.h"
#include "richtext/textimages.h"

#include <QSet>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cmath>

namespace tavrik::richtext {
namespace {

enum class Kind {
    Inline,
    Block,   // a paragraph of its own
    Break,   // br
    Rule,    // hr
    Image,   // img
    List,    // ul, ol
    Item,    // li
    Quote,   // blockquote: indents like a list
    Table,
    Section, // thead, tbody, tfoot
    Row,
    Cell,
    Pre,
};

enum AttributeFlag : unsigned {
    Style = 1u << 0,
    Align = 1u << 1,
    FontColor = 1u << 2,
    FontSize = 1u << 3,
    BackgroundColor = 1u << 4,
    Border = 1u << 5,
    CellPadding = 1u << 6,
    CellSpacing = 1u << 7,
    Width = 1u << 8,
    ColumnSpan = 1u << 9,
    RowSpan = 1u << 10,
    VerticalAlign = 1u << 11,
    ListType = 1u << 12,
    Start = 1u << 13,
};

struct Element
{
    const char* name;
    Kind kind;
    unsigned attributes;
};

constexpr unsigned cellAttributes = Style | Align | BackgroundColor | Width | ColumnSpan | RowSpan | VerticalAlign;

// What a controller formats with and Qt's rich text draws.
constexpr Element elements[] = {
    {"b", Kind::Inline, Style},
    {"strong", Kind::Inline, Style},
    {"i", Kind::Inline, Style},
    {"em", Kind::Inline, Style},
    {"u", Kind::Inline, Style},
    {"s", Kind::Inline, Style},
    {"strike", Kind::Inline, Style},
    {"del", Kind::Inline, Style},
    {"span", Kind::Inline, Style},
    {"font", Kind::Inline, Style | FontColor | FontSize},
    {"sub", Kind::Inline, Style},
    {"sup", Kind::Inline, Style},
    {"code", Kind::Inline, Style},
    {"tt", Kind::Inline, Style},
    {"small", Kind::Inline, Style},
    {"big", Kind::Inline, Style},
    {"br", Kind::Break, 0},
    {"hr", Kind::Rule, 0},
    {"img", Kind::Image, Align},
    {"p", Kind::Block, Style | Align},
    {"div", Kind::Block, Style | Align},
    {"center", Kind::Block, Style},
    {"h1", Kind::Block, Style | Align},
    {"h2", Kind::Block, Style | Align},
    {"h3", Kind::Block, Style | Align},
    {"h4", Kind::Block, Style | Align},
    {"h5", Kind::Block, Style | Align},
    {"h6", Kind::Block, Style | Align},
    {"pre", Kind::Pre, Style},
    {"blockquote", Kind::Quote, Style},
    {"ul", Kind::List, Style | ListType},
    {"ol", Kind::List, Style | ListType | Start},
    {"li", Kind::Item, Style},
    {"table", Kind::Table, Style | Align | BackgroundColor | Border | CellPadding | CellSpacing | Width},
    {"thead", Kind::Section, 0},
    {"tbody", Kind::Section, 0},
    {"tfoot", Kind::Section, 0},
    {"tr", Kind::Row, Style | Align | BackgroundColor | VerticalAlign},
    {"td", Kind::Cell, cellAttributes},
    {"th", Kind::Cell, cellAttributes},
};

const Element* elementNamed(const QString& name)
{
    for (const Element& element : elements) {
        if (name == QLatin1String(element.name))
            return &element;
    }
    return nullptr;
}

// Elements whose content is no text to show: they go with it.
bool dropsContent(const QString& name)
{
    static const QSet<QString> names{
        QStringLiteral("script"),  QStringLiteral("style"),    QStringLiteral("title"),    QStringLiteral("head"),
        QStringLiteral("textarea"), QStringLiteral("xmp"),     QStringLiteral("iframe"),   QStringLiteral("noscript"),
        QStringLiteral("noembed"), QStringLiteral("noframes"), QStringLiteral("object"),   QStringLiteral("template"),
        QStringLiteral("svg"),     QStringLiteral("math"),     QStringLiteral("select"),
    };
    return names.contains(name);
}

bool isVoid(Kind kind) { return kind == Kind::Break || kind == Kind::Rule || kind == Kind::Image; }

bool startsLine(Kind kind)
{
    switch (kind) {
    case Kind::Block:
    case Kind::Break:
    case Kind::Rule:
    case Kind::Item:
    case Kind::Row:
    case Kind::Pre:
        return true;
    default:
        return false;
    }
}

QString escapedText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'&': out += QLatin1String("&amp;"); break;
        default: out += c;
        }
    }
    return out;
}

QString escapedAttribute(const QString& value) { return escapedText(value).replace(u'"', QLatin1String("&quot;")); }

class Rewriter
{
public:
    QString rich(QStringView input);
    QString plain(QStringView input);

private:
    void text(QStringView run);
    void reference(QStringView reference);
    void startTag(const html::Token& token);
    void endTag(const QString& name);
    // Ends the text here with "…": a bound is reached.
    void cut();
    // Closes the open elements from the top down to and including `index`.
    void closeDownTo(qsizetype index);
    // The innermost open element of a kind in `kinds`, looked for from the
    // top down to the first of a kind in `boundaries`; -1 if none.
    qsizetype innermost(std::initializer_list<Kind> kinds, std::initializer_list<Kind> boundaries = {}) const;
    int openCount(Kind kind) const;
    bool placeable(Kind kind) const;
    void closeImplied(Kind kind);
    // The allowed attributes as written; `colour` gets the text colour the
    // element sets, if any. An item's colour is left out: openItem gives it.
    QString attributes(const Element& element, const QList<html::Attribute>& attributes, QString* colour);
    std::optional<QString> image(const QList<html::Attribute>& attributes);
    void opened(const Element* element, const QString& ownColour);
    // The colour Qt draws text in where the open elements are: the innermost
    // one set, or none (the text item's own).
    QString colourHere() const { return m_colours.isEmpty() ? QString() : m_colours.last(); }
    // Writes a tag that ends the text block before it.
    void writeBlockTag(const QString& tag);
    // An item starts: its bullet takes its own colour.
    void openItem(const QString& ownColour);
    // Text Qt draws (not only blanks, which it drops between blocks) was written.
    void wroteText(QStringView text);

    QString m_out;
    StackedMarks m_marks;
    QList<const Element*> m_open;
    QList<QString> m_colours; // by m_open: the colour each one's content is drawn in
    // Qt draws a list item's bullet in the colour of the last text before it,
    // not in the item's own. The colour of the last text written; where the
    // last text block ended (the position in m_out, -1 before any) and the
    // colour drawn there.
    QString m_lastColour;
    qsizetype m_blockEnd = -1;
    QString m_blockEndColour;
    bool m_contentSinceBlockTag = false;
    qsizetype m_shown = 0;
    int m_tags = 0;
    int m_lines = 0;
    int m_cells = 0;
    // The pictures' share of the text's budget: every occurrence as drawn and decoded.
    qint64 m_pixels = 0;
    qint64 m_pictureBytes = 0;
    bool m_picturesFull = false;
    // Tables and lists left out for their depth: their parts go with them.
    int m_droppedTables = 0;
    int m_droppedLists = 0;
    bool m_full = false;
};

QString Rewriter::rich(QStringView input)
{
    html::Tokenizer tokens(input);
    while (!m_full) {
        const html::Token token = tokens.next();
        if (token.kind == html::Token::End)
            break;
        switch (token.kind) {
        case html::Token::Text: text(token.text); break;
        case html::Token::Reference: reference(token.text); break;
        case html::Token::StartTag:
            if (dropsContent(token.name))
                tokens.skipPast(token.name);
            else
                startTag(token);
            break;
        case html::Token::EndTag: endTag(token.name); break;
        case html::Token::Ignored:
        case html::Token::End: break;
        }
    }
    closeDownTo(0);
    return m_out;
}

QString Rewriter::plain(QStringView input)
{
    // Escaped only: a line break stays as written, which rich text shows as a space.
    text(input);
    return m_out;
}

void Rewriter::text(QStringView given)
{
    QString unstacked;
    const QStringView run = m_marks.kept(given, unstacked, characterLimit - m_shown + 1);
    const bool inPre = openCount(Kind::Pre) > 0;
    qsizetype take = std::min(run.size(), characterLimit - m_shown);
    bool full = take < run.size();
    if (inPre) {
        // Each line of a pre is a paragraph of its own.
        for (qsizetype i = run.indexOf(u'\n'); i >= 0 && i < take; i = run.indexOf(u'\n', i + 1)) {
            if (++m_lines > lineLimit) {
                take = i;
                full = true;
                break;
            }
        }
    }
    if (take > 0 && take < run.size() && run.at(take - 1).isHighSurrogate())
        --take;
    m_out += escapedText(run.left(take));
    m_shown += take;
    wroteText(run.left(take));
    if (full)
        cut();
}

void Rewriter::reference(QStringView reference)
{
    if (m_shown >= characterLimit) {
        cut();
        return;
    }
    // A name the gate does not know neither counts nor ends a row of marks:
    // none of the names Qt knows stands for a mark.
    const char32_t character = html::referencedCharacter(reference.mid(1, reference.size() - 2));
    if (character != 0 && !m_marks.keeps(character))
        return;
    ++m_shown;
    m_out += reference;
    m_lastColour = colourHere();
    m_contentSinceBlockTag = true;
}

void Rewriter::cut()
{
    m_out += QChar(0x2026);
    m_full = true;
}

qsizetype Rewriter::innermost(std::initializer_list<Kind> kinds, std::initializer_list<Kind> boundaries) const
{
    for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
        const Kind kind = m_open.at(i)->kind;
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            return i;
        if (std::find(boundaries.begin(), boundaries.end(), kind) != boundaries.end())
            return -1;
    }
    return -1;
}

int Rewriter::openCount(Kind kind) const
{
    return int(std::count_if(m_open.cbegin(), m_open.cend(), [kind](const Element* open) { return open->kind == kind; }));
}

void Rewriter::closeDownTo(qsizetype index)
{
    while (m_open.size() > std::max<qsizetype>(index, 0)) {
        const Element* element = m_open.last();
        const QString tag = QLatin1String("</") + QLatin1String(element->name) + u'>';
        if (element->kind == Kind::Inline)
            m_out += tag;
        else
            writeBlockTag(tag);
        m_open.removeLast();
        m_colours.removeLast();
    }
}

void Rewriter::writeBlockTag(const QString& tag)
{
    if (m_contentSinceBlockTag) {
        m_blockEnd = m_out.size();
        m_blockEndColour = colourHere();
        m_contentSinceBlockTag = false;
    }
    m_out += tag;
}

void Rewriter::opened(const Element* element, const QString& ownColour)
{
    m_open.append(element);
    m_colours.append(ownColour.isEmpty() ? colourHere() : ownColour);
}

void Rewriter::wroteText(QStringView text)
{
    if (text.trimmed().isEmpty())
        return;
    m_lastColour = colourHere();
    m_contentSinceBlockTag = true;
}

// The bullet is drawn in the colour the text before it ended in: that text
// gets a last, empty-looking character in the item's colour, written where
// its block ended, outside the coloured spans within it. Where that block
// itself is drawn in a colour and the item in none (the text item's own,
// which markup cannot name), the bullet keeps the block's colour. An item's
// own colour is set on a span within it, so that its block ends uncoloured.
void Rewriter::openItem(const QString& ownColour)
{
    const QString itemColour = ownColour.isEmpty() ? colourHere() : ownColour;
    if (m_blockEnd >= 0 && m_lastColour != itemColour && (m_blockEndColour == itemColour || !itemColour.isEmpty())) {
        const QString marker = itemColour == m_blockEndColour
                                   ? QStringLiteral("&#8203;")
                                   : QStringLiteral("<span style=\"color:%1\">&#8203;</span>").arg(itemColour);
        m_out.insert(m_blockEnd, marker);
        m_lastColour = itemColour;
    }
    static const Element span{"span", Kind::Inline, Style};
    if (!ownColour.isEmpty()) {
        m_out += QStringLiteral("<span style=\"color:%1\">").arg(ownColour);
        opened(&span, ownColour);
    }
}

// What an opening tag ends by itself, as HTML has it: a paragraph ends where
// a block starts, an item where the next starts, a row or cell likewise.
void Rewriter::closeImplied(Kind kind)
{
    qsizetype index = -1;
    switch (kind) {
    case Kind::Item: index = innermost({Kind::Item}, {Kind::List}); break;
    case Kind::Row: index = innermost({Kind::Row}, {Kind::Table, Kind::Section}); break;
    case Kind::Cell: index = innermost({Kind::Cell}, {Kind::Row, Kind::Table, Kind::Section}); break;
    case Kind::Section: index = innermost({Kind::Section}, {Kind::Table}); break;
    case Kind::Block:
    case Kind::Pre:
    case Kind::List:
    case Kind::Quote:
    case Kind::Table:
    case Kind::Rule:
        if (!m_open.isEmpty() && QLatin1String(m_open.last()->name) == QLatin1String("p"))
            index = m_open.size() - 1;
        break;
    default: break;
    }
    if (index >= 0)
        closeDownTo(index);
}

// Whether an element of `kind` may open here: items inside lists, table
// parts inside their table, and every nesting within its bound.
bool Rewriter::placeable(Kind kind) const
{
    if (!isVoid(kind) && m_open.size() >= nestingLimit)
        return false;
    const auto tablePart = {Kind::Table, Kind::Section, Kind::Row, Kind::Cell};
    switch (kind) {
    case Kind::Item: return innermost({Kind::List}, {Kind::Cell}) >= 0;
    case Kind::Section: return innermost(tablePart) >= 0 && m_open.at(innermost(tablePart))->kind == Kind::Table;
    case Kind::Row: {
        const qsizetype part = innermost(tablePart);
        return part >= 0 && (m_open.at(part)->kind == Kind::Table || m_open.at(part)->kind == Kind::Section);
    }
    case Kind::Cell: {
        const qsizetype part = innermost(tablePart);
        return part >= 0 && m_open.at(part)->kind == Kind::Row;
    }
    case Kind::Table: return openCount(Kind::Table) < tableDepthLimit;
    case Kind::List:
    case Kind::Quote: return openCount(Kind::List) + openCount(Kind::Quote) < indentDepthLimit;
    default: return true;
    }
}

void Rewriter::startTag(const html::Token& token)
{
    const Element* element = elementNamed(token.name);
    if (!element)
        return;
    const Kind kind = element->kind;
    if ((m_droppedTables > 0 && (kind == Kind::Section || kind == Kind::Row || kind == Kind::Cell))
        || (m_droppedLists > 0 && kind == Kind::Item))
        return;
    closeImplied(kind);
    if (!placeable(kind)) {
        if (kind == Kind::Table)
            ++m_droppedTables;
        else if (kind == Kind::List)
            ++m_droppedLists;
        return;
    }
    const bool shows = kind == Kind::Image || kind == Kind::Break;
    if (m_tags >= tagLimit || (shows && m_shown >= characterLimit)) {
        cut();
        return;
    }
    QString written = QLatin1Char('<') + QLatin1String(element->name);
    if (kind == Kind::Image) {
        const std::optional<QString> source = image(token.attributes);
        if (!source)
            return;
        written += *source;
    }
    if ((startsLine(kind) && ++m_lines > lineLimit) || (kind == Kind::Cell && ++m_cells > cellLimit)) {
        cut();
        return;
    }
    QString ownColour;
    written += attributes(*element, token.attributes, &ownColour) + u'>';
    if (kind == Kind::Inline || kind == Kind::Image || kind == Kind::Break)
        m_out += written;
    else
        writeBlockTag(written);
    ++m_tags;
    if (shows) {
        ++m_shown;
        m_contentSinceBlockTag = true;
        // A line break is a character drawn in the colour here; a picture sets none.
        if (kind == Kind::Break)
            m_lastColour = colourHere();
    }
    if (!isVoid(kind))
        opened(element, kind == Kind::Item ? QString() : ownColour);
    if (kind == Kind::Item)
        openItem(ownColour);
}

void Rewriter::endTag(const QString& name)
{
    const Element* element = elementNamed(name);
    if (!element || isVoid(element->kind))
        return;
    const Kind kind = element->kind;
    if (m_droppedTables > 0 && (kind == Kind::Section || kind == Kind::Row || kind == Kind::Cell))
        return;
    if (m_droppedLists > 0 && kind == Kind::Item)
        return;
    if (kind == Kind::Table && m_droppedTables > 0) {
        --m_droppedTables;
        return;
    }
    if (kind == Kind::List && m_droppedLists > 0) {
        --m_droppedLists;
        return;
    }
    for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
        if (m_open.at(i) == element) {
            closeDownTo(i);
            return;
        }
    }
}

QString Rewriter::attributes(const Element& element, const QList<html::Attribute>& given, QString* colour)
{
    QString written;
    QSet<QString> seen;
    for (const html::Attribute& attribute : given) {
        if (seen.contains(attribute.name))
            continue;
        const QString& name = attribute.name;
        const QStringView value = attribute.value;
        const auto allows = [&](unsigned flag) { return (element.attributes & flag) != 0; };
        std::optional<QString> kept;
        if (name == QLatin1String("style") && allows(Style)) {
            QStringList declarations = style(value).split(QLatin1String("; "), Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < declarations.size(); ++i) {
                if (declarations.at(i).startsWith(QLatin1String("color:"))) {
                    *colour = declarations.at(i).mid(6);
                    if (element.kind == Kind::Item)
                        declarations.removeAt(i);
                    break;
                }
            }
            if (!declarations.isEmpty())
                kept = declarations.join(QLatin1String("; "));
        } else if (name == QLatin1String("align") && allows(Align)) {
            kept = oneOf(value, element.kind == Kind::Image ? u"left|right|middle|top|bottom" : u"left|right|center|justify");
        } else if (name == QLatin1String("color") && allows(FontColor)) {
            kept = color(value);
            if (kept && colour->isEmpty())
                *colour = *kept;
        } else if (name == QLatin1String("size") && allows(FontSize)) {
            kept = fontTagSize(value);
        } else if (name == QLatin1String("bgcolor") && allows(BackgroundColor)) {
            kept = color(value);
        } else if (name == QLatin1String("border") && allows(Border)) {
            kept = clampedInteger(value, 0, 8);
        } else if ((name == QLatin1String("cellpadding") && allows(CellPadding))
                   || (name == QLatin1String("cellspacing") && allows(CellSpacing))) {
            kept = clampedInteger(value, 0, 16);
        } else if (name == QLatin1String("width") && allows(Width)) {
            kept = length(value, drawnLengthMax, true);
        } else if ((name == QLatin1String("colspan") && allows(ColumnSpan))
                   || (name == QLatin1String("rowspan") && allows(RowSpan))) {
            kept = clampedInteger(value, 1, 16);
        } else if (name == QLatin1String("valign") && allows(VerticalAlign)) {
            kept = oneOf(value, u"top|middle|bottom|baseline");
        } else if (name == QLatin1String("type") && allows(ListType)) {
            const QString type = value.trimmed().toString();
            if (QLatin1String(element.name) == QLatin1String("ol"))
                kept = QStringList{"1", "a", "A", "i", "I"}.contains(type) ? std::optional<QString>(type) : std::nullopt;
            else
                kept = oneOf(value, u"disc|circle|square");
        } else if (name == QLatin1String("start") && allows(Start)) {
            kept = clampedInteger(value, -1'000'000, 1'000'000);
        }
        if (!kept)
            continue;
        seen.insert(name);
        written += u' ' + name + QLatin1String("=\"") + escapedAttribute(*kept) + u'"';
    }
    return written;
}

// The source and size of an image as the text shows it, or nothing when it
// draws nothing. Its size is always given, so the text is laid out once; the
// source names the size it is decoded at.
std::optional<QString> Rewriter::image(const QList<html::Attribute>& given)
{
    const auto valueOf = [&](const char* name) -> std::optional<QString> {
        for (const html::Attribute& attribute : given) {
            if (attribute.name == QLatin1String(name))
                return attribute.value;
        }
        return std::nullopt;
    };
    const QString source = valueOf("src").value_or(QString()).trimmed();
    if (source.isEmpty() || m_picturesFull)
        return std::nullopt;
    std::optional<TextImages::Picture> picture;
    const QUrl url(source);
    if (source.startsWith(QLatin1String(":/")))
        picture = TextImages::instance().admitResource(source);
    else if (url.scheme() == QLatin1String("qrc"))
        picture = TextImages::instance().admitResource(u':' + url.path());
    else if (url.scheme() == QLatin1String("file") && (url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        picture = TextImages::instance().admitFile(url.toLocalFile());
    else if (source.startsWith(u'/'))
        picture = TextImages::instance().admitFile(source);
    else
        TextImages::logRefused(source, QStringLiteral("nur Bilder des Programms und lokale Dateien"));
    if (!picture)
        return std::nullopt;

    // The size it is shown at: as given (a missing side from the picture's
    // proportions), within drawnLengthMax on each side.
    const auto side = [&](const char* name) -> double {
        const std::optional<QString> given = valueOf(name);
        const std::optional<QString> pixels = given ? length(*given, drawnLengthMax, false) : std::nullopt;
        return pixels ? pixels->toDouble() : 0;
    };
    const double naturalWidth = std::max(1, picture->size.width());
    const double naturalHeight = std::max(1, picture->size.height());
    double width = side("width");
    double height = side("height");
    if (width <= 0 && height <= 0) {
        width = naturalWidth;
        height = naturalHeight;
    } else if (width <= 0) {
        width = height * naturalWidth / naturalHeight;
    } else if (height <= 0) {
        height = width * naturalHeight / naturalWidth;
    }
    const double scale = std::min(1.0, drawnLengthMax / std::max(width, height));
    const QSize shown(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));

    // Every occurrence counts, a repeat as much as the first: each is a
    // texture of its own. A picture whose reading alone is over draws
    // nothing; the first that does not fit beside the others ends the text's
    // pictures.
    const TextImages::Drawn drawn = TextImages::drawn(*picture, shown);
    if (drawn.peakBytes > TextImages::byteLimit) {
        TextImages::logRefused(source, QStringLiteral("braucht zum Lesen mehr als %1 MiB")
                                           .arg(TextImages::byteLimit / (1024 * 1024)));
        return std::nullopt;
    }
    const qint64 pixels = qint64(shown.width()) * shown.height();
    if (m_pixels + pixels > TextImages::pixelLimit || m_pictureBytes + drawn.peakBytes > TextImages::byteLimit) {
        m_picturesFull = true;
        TextImages::logRefused(source, QStringLiteral("die Bilder eines Textes zusammen über %1 Millionen Pixel "
                                                      "oder %2 MiB; weitere Bilder des Textes werden nicht gezeigt")
                                           .arg(TextImages::pixelLimit / 1'000'000)
                                           .arg(TextImages::byteLimit / (1024 * 1024)));
        return std::nullopt;
    }
    m_pixels += pixels;
    m_pictureBytes += drawn.bytes;
    return QStringLiteral(" src=\"%1\" width=\"%2\" height=\"%3\"")
        .arg(escapedAttribute(drawn.url))
        .arg(shown.width())
        .arg(shown.height());
}

} // namespace

namespace {

std::atomic<const QThread*> forbiddenThread{nullptr};

void assertAllowedThread()
{
    Q_ASSERT_X(QThread::currentThread() != forbiddenThread.load(), "tavrik::richtext",
               "the rich-text gate runs on the GUI thread, which must never open a file the controller names");
}

} // namespace

void forbidThread(const QThread* thread) { forbiddenThread = thread; }

QString gated(const QString& text)
{
    assertAllowedThread();
    return Rewriter().rich(text);
}

QString gatedAuto(const QString& text)
{
    assertAllowedThread();
    if (!Qt::mightBeRichText(text))
        return cutText(text);
    const QString rewritten = gated(text);
    // Still read as markup where the first tag went.
    return Qt::mightBeRichText(rewritten) ? rewritten : QLatin1String("<span>") + rewritten + QLatin1String("</span>");
}

QString escaped(const QString& plain) { return Rewriter().plain(plain); }

} // namespace tavrik::richtext
