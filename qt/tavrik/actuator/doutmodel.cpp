/*
 * A list model of DOut pointers it does not own, with the single role "dout". Its three signals
 * reach the slots with AutoConnection: emitted on the model's thread they run at once, emitted
 * elsewhere they are queued to it.
 */
#include "tavrik/actuator/doutmodel.h"

#include "tavrik/actuator/dout.h"

DOutModel::DOutModel(QObject* parent) : QAbstractListModel(parent)
{
    connect(this, &DOutModel::_addDoutSignal, this, &DOutModel::addDOut, Qt::AutoConnection);
    connect(this, &DOutModel::_addDoutsSignal, this, &DOutModel::addDOuts, Qt::AutoConnection);
    connect(this, &DOutModel::_setDoutsSignal, this, &DOutModel::setDOuts, Qt::AutoConnection);
}

int DOutModel::rowCount(const QModelIndex&) const
{
    return int(m_douts.size());
}

QVariant DOutModel::data(const QModelIndex& index, int role) const
{
    // Other roles and rows out of range give an invalid QVariant.
    if (role != DOutRole || index.row() < 0 || index.row() >= m_douts.size())
        return QVariant();
    return QVariant::fromValue(m_douts.at(index.row()));
}

QHash<int, QByteArray> DOutModel::roleNames() const
{
    return {{DOutRole, QByteArrayLiteral("dout")}};
}

void DOutModel::addDOut(DOut* dout)
{
    const int row = int(m_douts.size());
    beginInsertRows(QModelIndex(), row, row);
    m_douts.append(dout);
    endInsertRows();
}

void DOutModel::addDOuts(QList<DOut*> douts)
{
    // An empty list is skipped, since beginInsertRows with last below first is not valid.
    if (douts.isEmpty())
        return;
    const int first = int(m_douts.size());
    beginInsertRows(QModelIndex(), first, first + int(douts.size()) - 1);
    m_douts.append(douts);
    endInsertRows();
}

void DOutModel::setDOuts(QList<DOut*> douts)
{
    // Replacing is a removal and then an insertion, each skipped when empty: 3 rows replaced by 2
    // remove rows 0..2, then insert 0..1.
    if (!m_douts.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, int(m_douts.size()) - 1);
        m_douts.clear();
        endRemoveRows();
    }
    if (!douts.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, int(douts.size()) - 1);
        m_douts = std::move(douts);
        endInsertRows();
    }
}
