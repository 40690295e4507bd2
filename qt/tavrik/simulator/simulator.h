#pragma once

#include "core/backend.h"

#include <QtQml/qqmlregistration.h>

// Simulation mode.
class Simulator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Simulator)

private:
    Simulator() = default;
};
