#pragma once

#include "core/backend.h"

#include <QtQml/qqmlregistration.h>

// GPIO edge events on a thread of their own.
class GPIO : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(GPIO)

private:
    GPIO() = default;
};
