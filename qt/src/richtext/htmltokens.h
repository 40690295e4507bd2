#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A lenient reader of HTML as controllers write it, for the rich-text gate:
// it never fails, and every character of the input ends up in exactly one
// token. What is not a well-formed tag, comment or character reference is
// text.
namespace tavrik::html {

struct Attribute
{
    QString name;  // lower case
    QString value; // character references decoded
};

struct Token
{
    enum Kind {
        Text,      // `text`: characters without markup ("<" or "&" alone included)
        Reference, // `text`: a character reference as written ("&amp;", "&#228;")
        StartTag,  // `name`, `attributes`
        EndTag,    // `name`
        Ignored,   // a comment, a doctype or a processing instruction
        End,
    };
    Kind kind = End;
    QStringView text;
    QString name;
    QList<Attribute> attributes;
};

class Tokenizer
{
public:
    // A tag that does not end within this many characters is text.
    static constexpr qsizetype tagLengthLimit = 8192;
    // Attributes of one tag beyond this many are passed over.
    static constexpr qsizetype attributeLimit = 32;

    explicit Tokenizer(QStringView input) : m_input(input) {}

    Token next();
    // Passes over everything up to and including the end tag `</name>`, or to
    // the end of the input.
    void skipPast(const QString& endTagName);

private:
    bool readTag(Token& token);
    bool readReference(Token& token);

    QStringView m_input;
    qsizetype m_position = 0;
};

// The code point of a character reference without its "&" and ";" ("#228",
// "#xE4", "amp"), or 0 where there is none. Of the named ones only those
// that markup itself needs are known: amp, lt, gt, quot, apos, nbsp.
char32_t referencedCharacter(QStringView reference);

// Whether `reference` (without "&" and ";") is a well-formed numeric
// reference to a Unicode scalar value or a named one.
bool isWellFormedReference(QStringView reference);

} // namespace tavrik::html
