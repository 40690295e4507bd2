#pragma once

#include "core/backend.h"

#include <QtQml/qqmlregistration.h>

// The machine variant.
class Config : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Config)

private:
    Config() = default;
};
