#include "core/textcut.h"

namespace tavrik {

QString cutText(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    const qsizetype cut = limit > 0 && text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    return text.left(cut) + QChar(0x2026);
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
