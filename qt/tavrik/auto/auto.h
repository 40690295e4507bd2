#pragma once

#include "core/backend.h"

#include <QtQml/qqmlregistration.h>

// State of the automatic cleaning run.
class Auto : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Auto_)
    TAVRIK_SINGLETON(Auto)

private:
    Auto() = default;
};
