/*
 * Bounds texts from outside before the panel lays them out, limiting runs of combining marks and
 * overall length. StackedMarks classifies each code point with stackingOf and counts marks in a
 * row, keeping that count across calls. Its kept builds a copy only from the first dropped mark
 * on. cutText, exceedsLimit and withoutStackedMarks each run a fresh StackedMarks over one text.
 * The boundedForShow overloads check first and rebuild a list, map or variant only when something
 * inside would change.
 */
#include "core/textcut.h"

#include <algorithm>

namespace tavrik {

namespace {

enum class Stacking {
    Mark,
    Passed, // a format character: neither counts nor ends a row of marks
    Base,
};

Stacking stackingOf(char32_t c)
{
    // Below U+0300 only the soft hyphen counts as format; everything else there is a base, and no
    // property lookup is made.
    if (c < 0x300)
        return c == 0xad ? Stacking::Passed : Stacking::Base;
    if (QChar::combiningClass(c) != 0 || QChar::isMark(c))
        return Stacking::Mark;
    // The ranges take in every code point inside them, whatever category Qt gives it, so these are
    // passed even where they are not Other_Format.
    if (QChar::category(c) == QChar::Other_Format || (c >= 0x2060 && c <= 0x206f) || (c >= 0xfff0 && c <= 0xfff8)
        || (c >= 0xe0000 && c <= 0xe0fff))
        return Stacking::Passed;
    return Stacking::Base;
}

} // namespace

bool StackedMarks::keeps(char32_t c)
{
    switch (stackingOf(c)) {
    case Stacking::Mark:
        // A mark past the limit is dropped and the count stays at the limit, so every further mark
        // is dropped until a base character resets it; e.g. with 35 marks in a row, marks 31 to 35
        // go.
        if (m_inRow >= combiningMarkLimit)
            return false;
        ++m_inRow;
        return true;
    case Stacking::Passed: return true;
    case Stacking::Base: break;
    }
    m_inRow = 0;
    return true;
}

QStringView StackedMarks::kept(QStringView text, QString& storage, qsizetype room)
{
    bool copying = false;
    qsizetype kept = 0;
    qsizetype i = 0;
    while (i < text.size() && kept < room) {
        qsizetype width = 1;
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (keeps(c)) {
            // Until the first drop the result is a prefix of text and nothing is copied; storage
            // is overwritten at that point, so whatever it held before is lost.
            if (copying)
                storage.append(text.mid(i, width));
            kept += width;
        } else if (!copying) {
            copying = true;
            storage = text.left(i).toString();
        }
        i += width;
    }
    return copying ? QStringView(storage) : text.left(i);
}

QString withoutStackedMarks(const QString& text)
{
    QString unstacked;
    const QStringView kept = StackedMarks().kept(text, unstacked);
    // Equal sizes mean nothing was dropped, so the caller's string is returned shared.
    return kept.size() == text.size() ? text : unstacked;
}

QString cutText(const QString& text, qsizetype limit)
{
    QString unstacked;
    // Reading at most one unit past the limit is enough to tell whether a cut is needed: e.g.
    // limit 10 and 15 plain characters give room 11 and 11 kept units, so the text becomes its
    // first 10 units plus an ellipsis.
    const QStringView kept = StackedMarks().kept(text, unstacked, std::min(limit, text.size()) + 1);
    if (kept.size() <= limit)
        return kept.size() == text.size() ? text : kept.toString();
    // Stepping back one unit keeps a surrogate pair whole, so the cut text may hold limit - 1
    // units before the ellipsis.
    const qsizetype cut = limit > 0 && kept.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    return kept.left(cut).toString() + QChar(0x2026);
}

bool exceedsLimit(const QString& text, qsizetype limit)
{
    // A longer text always changes: cutText either cuts it or returns fewer units after dropping
    // marks.
    if (text.size() > limit)
        return true;
    StackedMarks marks;
    QString unused;
    return marks.kept(text, unused).size() != text.size();
}

QString boundedForShow(const QString& text) { return cutText(text); }

namespace {

// `list` with each element bounded (an element that needs no cut is shared,
// not copied).
template <typename List>
List boundedElements(const List& list)
{
    List result = list;
    for (qsizetype i = 0; i < list.size(); ++i)
        result[i] = boundedForShow(list.at(i));
    return result;
}

// Whether `value` holds a text over the limit anywhere inside.
bool holdsLongText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return exceedsLimit(value.toString());
    case QMetaType::QStringList:
        for (const QString& text : value.toStringList()) {
            if (exceedsLimit(text))
                return true;
        }
        return false;
    case QMetaType::QVariantList:
        for (const QVariant& element : value.toList()) {
            if (holdsLongText(element))
                return true;
        }
        return false;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (exceedsLimit(it.key()) || holdsLongText(it.value()))
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace

QStringList boundedForShow(const QStringList& texts)
{
    for (const QString& text : texts) {
        if (exceedsLimit(text))
            return boundedElements(texts);
    }
    return texts;
}

QVariantList boundedForShow(const QVariantList& list)
{
    for (const QVariant& element : list) {
        if (holdsLongText(element))
            return boundedElements(list);
    }
    return list;
}

QVariantMap boundedForShow(const QVariantMap& map)
{
    bool cut = false;
    for (auto it = map.cbegin(); it != map.cend() && !cut; ++it)
        cut = exceedsLimit(it.key()) || holdsLongText(it.value());
    if (!cut)
        return map;
    QVariantMap result;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.insert(cutText(it.key()), boundedForShow(it.value()));
    return result;
}

QList<QVariantMap> boundedForShow(const QList<QVariantMap>& maps)
{
    for (const QVariantMap& map : maps) {
        if (holdsLongText(QVariant(map)))
            return boundedElements(maps);
    }
    return maps;
}

QVariant boundedForShow(const QVariant& value)
{
    if (!holdsLongText(value))
        return value;
    switch (value.typeId()) {
    case QMetaType::QString:
        return cutText(value.toString());
    case QMetaType::QStringList:
        return boundedForShow(value.toStringList());
    case QMetaType::QVariantList:
        return boundedForShow(value.toList());
    case QMetaType::QVariantMap:
        return boundedForShow(value.toMap());
    default:
        return value;
    }
}

} // namespace tavrik
