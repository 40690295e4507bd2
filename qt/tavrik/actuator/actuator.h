#pragma once

#include "core/backend.h"

#include <QtQml/qqmlregistration.h>

// The machine's digital outputs.
class Actuator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Actuator)

private:
    Actuator() = default;
};
