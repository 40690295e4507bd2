#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <limits>

// What the panel lays out of a text from outside is bounded: Qt shapes and
// wraps every character of a text on the GUI thread, so a text of millions of
// characters stops the panel for seconds.
namespace tavrik {

// The most characters of a plain text from the controller that a page shows.
inline constexpr qsizetype plainTextLimit = 10'000;

// The most combining marks in a row that a text from outside keeps
// (Unicode's stream-safe limit); the further ones are dropped. A letter with
// thousands of marks is one cluster, whose shaping and layout cost grows far
// faster than its length. A mark is a character of a combining class other
// than 0 or of a mark category (Mn, Mc, Me). Format characters between marks
// (soft hyphen, joiners, direction marks, tags, the code points reserved as
// ignorable) neither count nor end the row: the shaper passes over them, and
// marks after them still stack on the same letter.
inline constexpr int combiningMarkLimit = 30;

// The combining marks in a row, counted over the pieces of one text (the
// character data between a rich text's tags).
class StackedMarks
{
public:
    // Whether the text's next character is kept.
    bool keeps(char32_t c);
    // `text` without the marks it drops, or only its start: reading stops
    // once `room` UTF-16 units are kept. The result is a part of `text`, or
    // of `storage` where marks were dropped.
    QStringView kept(QStringView text, QString& storage, qsizetype room = std::numeric_limits<qsizetype>::max());

private:
    int m_inRow = 0;
};

// `text` without the combining marks beyond the limit in a row.
QString withoutStackedMarks(const QString& text);

// `text` when it has at most `limit` characters once the combining marks
// beyond the limit in a row are dropped; otherwise its first `limit` of
// those and "…", never between the two halves of a surrogate pair.
QString cutText(const QString& text, qsizetype limit = plainTextLimit);

// Whether cutText would change `text`.
bool exceedsLimit(const QString& text, qsizetype limit = plainTextLimit);

// A value with every text in it cut as cutText cuts to plainTextLimit: a
// text, each text of a list, and the texts inside lists and maps at any
// depth. Anything else is returned as it is. Nothing is copied where nothing
// is cut.
QString boundedForShow(const QString& text);
QStringList boundedForShow(const QStringList& texts);
QVariant boundedForShow(const QVariant& value);
QVariantMap boundedForShow(const QVariantMap& map);
QVariantList boundedForShow(const QVariantList& list);
QList<QVariantMap> boundedForShow(const QList<QVariantMap>& maps);
template <typename T>
const T& boundedForShow(const T& value)
{
    return value;
}

} // namespace tavrik
