#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the panel lays out of a text from outside is bounded: Qt shapes and
// wraps every character of a text on the GUI thread, so a text of millions of
// characters stops the panel for seconds.
namespace tavrik {

// The most characters of a plain text from the controller that a page shows.
inline constexpr qsizetype plainTextLimit = 10'000;

// `text` when it has at most `limit` characters; otherwise its first `limit`
// and "…", never between the two halves of a surrogate pair.
QString cutText(const QString& text, qsizetype limit = plainTextLimit);

// Whether cutText would change `text`.
inline bool exceedsLimit(const QString& text, qsizetype limit = plainTextLimit) { return text.size() > limit; }

// A value with every text in it cut to plainTextLimit: a text, each text of
// a list, and the texts inside lists and maps at any depth. Anything else is
// returned as it is. Nothing is copied where nothing is cut.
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
