#pragma once

#include "core/backend.h"

#include <QtQml/qqmlregistration.h>

// The cleaning settings with their limits.
class Settings : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TavrikSettings)
    TAVRIK_SINGLETON(Settings)

private:
    Settings() = default;
};
