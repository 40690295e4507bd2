/*
 * Splits HTML text into tokens for the rich-text gate. Tokenizer::next looks at the character at
 * m_position: "<" tries readTag, "&" tries readReference, and where either refuses, that character
 * starts a text run up to the next "<" or "&". Attribute values are decoded by decodedValue
 * through referencedCharacter, and skipPast jumps over content the caller does not want read. A
 * Token's text is a view into the input, so the input must outlive the tokens.
 */
#include "richtext/htmltokens.h"

namespace tavrik::html {
namespace {

// The longest reference looked for, "&" and ";" included: a longer run is no
// reference, so a text of a million "&" is read once, not a million times.
constexpr qsizetype referenceLengthLimit = 34;

// Where the ";" of a reference starting at `at` ("&") is, or -1.
qsizetype referenceEnd(QStringView text, qsizetype at)
{
    // At most 33 characters after the "&" are searched. For "&amp;" at 0, mid(1, 33) finds ";" at
    // 3, giving 4.
    const qsizetype end = text.mid(at + 1, referenceLengthLimit - 1).indexOf(u';');
    return end < 0 ? -1 : at + 1 + end;
}

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool isAsciiAlnum(QChar c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9'); }

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

bool isScalarValue(char32_t code) { return code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

// The scalar value of a numeric reference ("#228", "#xE4"), or 0.
char32_t numericValue(QStringView reference)
{
    // A numeric reference needs "#" and at least one more character.
    if (reference.size() < 2 || reference.front() != u'#')
        return 0;
    const bool hex = reference.at(1) == u'x' || reference.at(1) == u'X';
    const QStringView digits = reference.mid(hex ? 2 : 1);
    // Six hex or seven decimal digits suffice for 0x10FFFF (1114111). Longer runs are refused
    // before toUInt, so it cannot overflow.
    if (digits.isEmpty() || digits.size() > (hex ? 6 : 7))
        return 0;
    bool ok = false;
    const uint value = digits.toUInt(&ok, hex ? 16 : 10);
    // toUInt takes a sign or blanks, a reference does not.
    if (!ok || !isAsciiAlnum(digits.front()))
        return 0;
    // Zero, surrogates and values past 0x10FFFF all give 0, which doubles as "no character".
    return isScalarValue(value) ? value : 0;
}

} // namespace

bool isWellFormedReference(QStringView reference)
{
    if (reference.isEmpty())
        return false;
    if (reference.front() == u'#')
        return numericValue(reference) != 0;
    // A name fits the 34-character limit with "&" and ";". Unknown names such as "copy" pass here,
    // so they become Reference tokens although referencedCharacter gives 0 for them.
    if (reference.size() > 32 || !isAsciiLetter(reference.front()))
        return false;
    for (const QChar c : reference) {
        if (!isAsciiAlnum(c))
            return false;
    }
    return true;
}

char32_t referencedCharacter(QStringView reference)
{
    if (reference.startsWith(u'#'))
        return numericValue(reference);
    static const struct
    {
        const char16_t* name;
        char32_t code;
    } named[] = {{u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0xA0}};
    for (const auto& entry : named) {
        if (reference == QStringView(entry.name))
            return entry.code;
    }
    return 0;
}

namespace {

// `value` with its character references decoded where they are known.
QString decodedValue(QStringView value)
{
    if (!value.contains(u'&'))
        return value.toString();
    QString decoded;
    decoded.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == u'&') {
            const qsizetype end = referenceEnd(value, i);
            // end == i + 1 is "&;", an empty reference, which stays text.
            if (end > i + 1) {
                const char32_t code = referencedCharacter(value.mid(i + 1, end - i - 1));
                // An unknown or invalid reference keeps its "&", and the scan goes on after it, so
                // "&foo;" is copied as written.
                if (code != 0) {
                    // A code above 0xFFFF becomes a surrogate pair.
                    decoded += QString::fromUcs4(&code, 1);
                    i = end;
                    continue;
                }
            }
        }
        decoded += value.at(i);
    }
    return decoded;
}

} // namespace

Token Tokenizer::next()
{
    Token token;
    // Past the input the token keeps its default kind, End.
    if (m_position >= m_input.size())
        return token;
    const QChar first = m_input.at(m_position);
    if (first == u'<' && readTag(token))
        return token;
    if (first == u'&' && readReference(token))
        return token;
    // Text up to the next "<" or "&"; one that starts no markup is text alone.
    qsizetype end = m_position + 1;
    while (end < m_input.size() && m_input.at(end) != u'<' && m_input.at(end) != u'&')
        ++end;
    token.kind = Token::Text;
    token.text = m_input.mid(m_position, end - m_position);
    m_position = end;
    return token;
}

bool Tokenizer::readReference(Token& token)
{
    const qsizetype end = referenceEnd(m_input, m_position);
    if (end < 0 || !isWellFormedReference(m_input.mid(m_position + 1, end - m_position - 1)))
        return false;
    token.kind = Token::Reference;
    // The token text includes the "&" and the ";".
    token.text = m_input.mid(m_position, end - m_position + 1);
    m_position = end + 1;
    return true;
}

bool Tokenizer::readTag(Token& token)
{
    // Only tagLengthLimit + 1 characters are looked at. A tag whose ">" lies beyond them is
    // refused and read as text.
    const QStringView rest = m_input.mid(m_position, std::min(m_input.size() - m_position, tagLengthLimit + 1));
    if (rest.size() < 2)
        return false;
    // Comments end at "-->", doctypes and processing instructions at ">".
    if (rest.startsWith(u"<!--")) {
        // Unlike the other tags, a comment's end is searched in the whole input. An unclosed
        // comment ignores everything after it.
        const qsizetype end = m_input.indexOf(u"-->", m_position + 4);
        token.kind = Token::Ignored;
        m_position = end < 0 ? m_input.size() : end + 3;
        return true;
    }
    if (rest.at(1) == u'!' || rest.at(1) == u'?') {
        const qsizetype end = rest.indexOf(u'>');
        if (end < 0)
            return false;
        token.kind = Token::Ignored;
        m_position += end + 1;
        return true;
    }
    const bool closing = rest.at(1) == u'/';
    qsizetype i = closing ? 2 : 1;
    // "</>" and "< a" are not tags.
    if (i >= rest.size() || !isAsciiLetter(rest.at(i)))
        return false;
    const qsizetype nameStart = i;
    while (i < rest.size() && isAsciiAlnum(rest.at(i)))
        ++i;
    token.name = rest.mid(nameStart, i - nameStart).toString().toLower();

    QList<Attribute> attributes;
    while (true) {
        // Slashes count as separators, so "<br/>" and "<br />" both read as start tag br.
        while (i < rest.size() && (isSpace(rest.at(i)) || rest.at(i) == u'/'))
            ++i;
        // The limited view ran out before ">": the whole tag is refused.
        if (i >= rest.size())
            return false;
        if (rest.at(i) == u'>')
            break;
        const qsizetype attributeStart = i;
        // An attribute name ends at a blank, "=", ">" or "/". "<a =x>" gives an empty name, whose
        // value is read and then dropped below.
        while (i < rest.size() && !isSpace(rest.at(i)) && rest.at(i) != u'=' && rest.at(i) != u'>'
               && rest.at(i) != u'/')
            ++i;
        const QStringView name = rest.mid(attributeStart, i - attributeStart);
        while (i < rest.size() && isSpace(rest.at(i)))
            ++i;
        QStringView value;
        if (i < rest.size() && rest.at(i) == u'=') {
            ++i;
            while (i < rest.size() && isSpace(rest.at(i)))
                ++i;
            if (i >= rest.size())
                return false;
            const QChar quote = rest.at(i);
            if (quote == u'"' || quote == u'\'') {
                // A quoted value may contain ">"; its closing quote must still lie within the
                // view.
                const qsizetype end = rest.indexOf(quote, i + 1);
                if (end < 0)
                    return false;
                value = rest.mid(i + 1, end - i - 1);
                i = end + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < rest.size() && !isSpace(rest.at(i)) && rest.at(i) != u'>')
                    ++i;
                value = rest.mid(valueStart, i - valueStart);
            }
        }
        // Attributes past attributeLimit are still parsed, so the position stays right, but not
        // kept. Duplicate names are kept in order.
        if (!name.isEmpty() && attributes.size() < attributeLimit)
            attributes.append({name.toString().toLower(), decodedValue(value)});
    }
    token.kind = closing ? Token::EndTag : Token::StartTag;
    // An end tag's attributes are parsed but discarded.
    if (!closing)
        token.attributes = std::move(attributes);
    // i indexes the ">" within rest, which starts at m_position.
    m_position += i + 1;
    return true;
}

void Tokenizer::skipPast(const QString& endTagName)
{
    const QString endTag = QStringLiteral("</") + endTagName;
    qsizetype at = m_position;
    while (true) {
        at = m_input.indexOf(endTag, at, Qt::CaseInsensitive);
        if (at < 0) {
            m_position = m_input.size();
            return;
        }
        const qsizetype after = at + endTag.size();
        // "</styles" is not the end of a style block.
        if (after >= m_input.size() || !isAsciiAlnum(m_input.at(after))) {
            // The ">" is searched without limit. Without one, the rest of the input is skipped.
            const qsizetype close = m_input.indexOf(u'>', after);
            m_position = close < 0 ? m_input.size() : close + 1;
            return;
        }
        at = after;
    }
}

} // namespace tavrik::html
