#pragma once

#include "core/backend.h"

#include <QJSValue>
#include <QtQml/qqmlregistration.h>

// The process chart's curves and the list of stored charts.
class Chart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Chart)

public:
    enum ChartEnum { ChartInvalid = 0, ChartSave, ChartLoad, ChartDelete, ChartRename, ChartHand };
    Q_ENUM(ChartEnum)

Q_SIGNALS:
    // An operator action for the controller.
    void toPy(Chart::ChartEnum action, const QJSValue& value);

private:
    Chart() { qRegisterMetaType<Chart::ChartEnum>("Chart::ChartEnum"); }
};
