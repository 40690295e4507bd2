#include "tavrik/shell/shownpackages.h"

#include <QByteArray>

namespace tavrik::shownpackages {

namespace {

// Characters String(value) may show before a cell's text is cut, with room
// to tell that more follows (the cut never splits a surrogate pair).
constexpr qsizetype cellBudget = cellTextLimit + 2;

bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

// Keys by which JavaScript reads an object as more than "[object Object]":
// array-like (length and indices, as the cells' list reading does) and the
// conversion to text.
bool readAsMore(const QString& key)
{
    if (key == QLatin1String("length") || key == QLatin1String("toString") || key == QLatin1String("valueOf"))
        return true;
    bool number = false;
    const qlonglong index = key.toLongLong(&number);
    return number && index >= 0 && index < cellListLimit && QString::number(index) == key;
}

QVariant shownPart(const QVariant& value, qsizetype& budget);

// An object: "[object Object]", unless a key makes it read as more. A cell's
// own value (`cell`) read as a list shows each of its first entries as a
// text of its own.
QVariantMap shownMap(const QVariantMap& map, qsizetype& budget, bool cell)
{
    QVariantMap kept;
    budget -= 1;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const bool more = readAsMore(it.key());
        if (budget <= 0 && !kept.isEmpty() && !more)
            continue;
        qsizetype own = cellBudget;
        kept.insert(it.key(), shownPart(it.value(), cell && more ? own : budget));
        --budget;
    }
    return kept;
}

// What of `value` shows within `budget` characters of String(value); takes
// what it keeps from `budget`.
QVariant shownPart(const QVariant& value, qsizetype& budget)
{
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        const QString kept = text.left(qMax<qsizetype>(budget, 0));
        budget -= kept.size();
        return kept;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        budget -= 1;
        return bytes.left(1);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // Array.prototype.join: a comma between entries.
        const QVariantList list = value.toList();
        QVariantList kept;
        for (qsizetype index = 0; index < list.size() && budget > 0; ++index) {
            if (index > 0)
                --budget;
            kept.append(shownPart(list.at(index), budget));
        }
        return kept;
    }
    case QMetaType::QVariantMap:
        return shownMap(value.toMap(), budget, false);
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        // Joined as an empty text.
        return value;
    default:
        // A number or other value shows at least one character.
        budget -= 1;
        return value;
    }
}

} // namespace

QStringList upgradableKeys()
{
    return {QStringLiteral("name"),    QStringLiteral("versionNew"), QStringLiteral("versionOld"),
            QStringLiteral("urgency"), QStringLiteral("lastChange"), QStringLiteral("changelogAvailable")};
}

QStringList installedKeys()
{
    return {QStringLiteral("name"), QStringLiteral("version"), QStringLiteral("arch"), QStringLiteral("description"),
            QStringLiteral("name2")};
}

QVariant shownCell(const QVariant& value)
{
    qsizetype budget = cellBudget;
    if (value.typeId() == QMetaType::QVariantMap)
        return shownMap(value.toMap(), budget, true);
    if (!isList(value))
        return shownPart(value, budget);
    // A list shows as one text (its entries joined) and as its first
    // cellListLimit entries, each a text of its own.
    const QVariantList list = value.toList();
    QVariantList kept;
    qsizetype joined = cellBudget;
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (index >= cellListLimit && joined <= 0)
            break;
        if (index > 0)
            --joined;
        qsizetype own = index < cellListLimit ? cellBudget : joined;
        const qsizetype before = own;
        kept.append(shownPart(list.at(index), own));
        joined -= before - own;
    }
    return kept;
}

QList<QVariantMap> shown(const QList<QVariantMap>& rows, const QStringList& keys)
{
    QList<QVariantMap> result;
    const qsizetype count = qMin(rows.size(), tableRowLimit);
    result.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        const QVariantMap& row = rows.at(index);
        QVariantMap kept;
        for (const QString& key : keys) {
            const auto found = row.constFind(key);
            if (found != row.cend())
                kept.insert(key, shownCell(found.value()));
        }
        result.append(kept);
    }
    return result;
}

} // namespace tavrik::shownpackages
