#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class DOut;

// The outputs the manual-operation page shows, in display order; the model
// does not own them. Changed only on its own thread: the signals below queue
// a change made elsewhere.
class DOutModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    static constexpr int DOutRole = Qt::UserRole + 1;

    explicit DOutModel(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void _addDoutSignal(DOut* dout);
    void _addDoutsSignal(QList<DOut*> douts);
    void _setDoutsSignal(QList<DOut*> douts);

public Q_SLOTS:
    void addDOut(DOut* dout);
    void addDOuts(QList<DOut*> douts);
    void setDOuts(QList<DOut*> douts);

private:
    QList<DOut*> m_douts;
};
