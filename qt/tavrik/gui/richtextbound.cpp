#include "tavrik/gui/richtextbound.h"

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

} // namespace

// Qt's import takes every "<" for the start of a tag; a table's name may
// follow blanks and a "/". Counting a little more than Qt would only errs to
// plain text.
bool richTextWithinBounds(const QString& text)
{
    int tags = 0;
    int depth = 0;
    for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
        if (++tags > richTextTagLimit)
            return false;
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
