#include "tavrik/gui/richtextbound.h"

#include <QRegularExpression>

#include <algorithm>

namespace tavrik {
namespace {

qsizetype skipSpaces(const QString& text, qsizetype i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

bool isTableName(const QString& text, qsizetype i)
{
    static const QLatin1String table("table");
    if (text.size() - i < table.size() || QStringView(text).mid(i, table.size()).compare(table, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype after = i + table.size();
    return after == text.size() || !text.at(after).isLetterOrNumber();
}

// A size a tag gives: an attribute or style property named like a size,
// its number and unit.
bool sizeOverTheLimit(QStringView tag)
{
    static const QRegularExpression size(
        QStringLiteral(R"((?:size|width|height|padding|spacing|margin|indent|border)[\w-]*\s*[:=]\s*["']?\s*)"
                       R"((\d+)(?:\.\d*)?\s*(px|pt|em|ex|%)?)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = size.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QStringView digits = match.capturedView(1);
        if (digits.size() > 9)
            return true;
        const QStringView unit = match.capturedView(2);
        double pixels = digits.toDouble();
        if (unit.compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0)
            pixels *= 4.0 / 3.0;
        else if (unit.compare(QLatin1String("em"), Qt::CaseInsensitive) == 0
                 || unit.compare(QLatin1String("ex"), Qt::CaseInsensitive) == 0)
            pixels *= 16;
        else if (unit == u'%')
            pixels *= 16.0 / 100.0;
        if (pixels > richTextSizeLimit)
            return true;
    }
    return false;
}

} // namespace

// Qt's import takes every "<" for the start of a tag; a table's name may
// follow blanks and a "/". Counting a little more than Qt would only errs to
// plain text.
bool richTextWithinBounds(const QString& text)
{
    int tags = 0;
    int depth = 0;
    // Tags without a ">" between them end at the same one: the first of them
    // holds the text of the others, so each stretch is read for sizes once.
    qsizetype end = -1;
    for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
        if (++tags > richTextTagLimit)
            return false;
        if (i >= end) {
            end = text.indexOf(u'>', i + 1);
            if (end < 0)
                end = text.size();
            if (sizeOverTheLimit(QStringView(text).mid(i + 1, end - i - 1)))
                return false;
        }
        qsizetype name = skipSpaces(text, i + 1);
        const bool closing = name < text.size() && text.at(name) == u'/';
        if (closing)
            name = skipSpaces(text, name + 1);
        if (isTableName(text, name)) {
            depth = closing ? std::max(0, depth - 1) : depth + 1;
            if (depth > richTextTableDepthLimit)
                return false;
        }
    }
    return true;
}

QString boundedRichText(const QString& text)
{
    if (richTextWithinBounds(text))
        return text;
    return text.toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
}

} // namespace tavrik
