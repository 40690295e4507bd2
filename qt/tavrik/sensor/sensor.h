#pragma once

#include "core/backend.h"

#include <QtQml/qqmlregistration.h>

// The machine's inputs and sensors.
class Sensor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Sensor)

private:
    Sensor() = default;
};
