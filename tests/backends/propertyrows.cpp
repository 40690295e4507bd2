/*
 * Holds the registry of row sources, joins their property rows and derives a second value of the
 * same type.
 */
#include "propertyrows.h"

#include <QString>

QList<RowSource>& rowSources()
{
    // A function-local static exists before any static registration uses it.
    static QList<RowSource> sources;
    return sources;
}

QList<PropertyRow> allPropertyRows()
{
    QList<PropertyRow> rows;
    for (RowSource source : rowSources())
        rows += source().properties;
    return rows;
}

QVariant differentValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return !value.toBool();
    case QMetaType::Int: return value.toInt() + 1;
    case QMetaType::Double: return value.toDouble() + 0.5;
    case QMetaType::QString: return value.toString() + QStringLiteral("x");
    default: break;
    }
    Q_ASSERT_X(false, "differentValue", "type without a rule; give the row its value");
    return QVariant();
}
