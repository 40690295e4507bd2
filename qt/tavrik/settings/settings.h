#pragma once

#include "core/backend.h"
#include "tavrik/settings/settingstable.h"

#include <QJSValue>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One row of the table as members: a ranged setting has its limits before it,
// every setting its constant default after it.
#define TAVRIK_SETTING_MEMBERS(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum,   \
                               defaultValue)                                                                     \
    TAVRIK_SETTING_MEMBERS_##kind(type, qmlName, EnumName, minimum, maximum, defaultValue)
#define TAVRIK_SETTING_MEMBERS_Ranged(type, qmlName, EnumName, minimum, maximum, defaultValue)                    \
    TAVRIK_PROPERTY(type, qmlName##Min, set##EnumName##Min, minimum)                                             \
    TAVRIK_PROPERTY(type, qmlName##Max, set##EnumName##Max, maximum)                                             \
    TAVRIK_CLAMPED_PROPERTY_WITH_DEFAULT(type, qmlName, set##EnumName, defaultValue)
#define TAVRIK_SETTING_MEMBERS_Switch(type, qmlName, EnumName, minimum, maximum, defaultValue)                    \
    TAVRIK_PROPERTY_WITH_DEFAULT(type, qmlName, set##EnumName, defaultValue)
// An offset is subtracted from a measured value: it must be a finite number.
#define TAVRIK_SETTING_MEMBERS_Offset(type, qmlName, EnumName, minimum, maximum, defaultValue)                    \
    TAVRIK_FINITE_PROPERTY_WITH_DEFAULT(type, qmlName, set##EnumName, defaultValue)
#define TAVRIK_SETTING_MEMBERS_Name(type, qmlName, EnumName, minimum, maximum, defaultValue)                      \
    TAVRIK_PROPERTY_WITH_DEFAULT(type, qmlName, set##EnumName, QStringLiteral(defaultValue))

// One row of the table as an enum value; the offsets have none.
#define TAVRIK_SETTING_ENUM_VALUE(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum, \
                                  defaultValue)                                                                  \
    TAVRIK_SETTING_ENUM_VALUE_##kind(EnumName, enumValue)
#define TAVRIK_SETTING_ENUM_VALUE_Ranged(EnumName, enumValue) EnumName = enumValue,
#define TAVRIK_SETTING_ENUM_VALUE_Switch(EnumName, enumValue) EnumName = enumValue,
#define TAVRIK_SETTING_ENUM_VALUE_Name(EnumName, enumValue) EnumName = enumValue,
#define TAVRIK_SETTING_ENUM_VALUE_Offset(EnumName, enumValue)
#define TAVRIK_SETTING_COMMAND_VALUE(EnumName, enumValue) EnumName = enumValue,

// The cleaning settings with their limits and defaults. The controller writes
// them; the pages read them and send change requests through toPy.
class Settings : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TavrikSettings)
    TAVRIK_SINGLETON_REMEMBERING_ENGINE(Settings)

public:
    // Fixed to int: Python may make one of any number.
    enum SettingsEnum : int {
        SettingsEnumInvalid = 0,
        TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_ENUM_VALUE)
        TAVRIK_SETTINGS_COMMANDS(TAVRIK_SETTING_COMMAND_VALUE)
    };
    Q_ENUM(SettingsEnum)

    TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_MEMBERS)

Q_SIGNALS:
    // A change request of the pages; null for the offset commands.
    void toPy(Settings::SettingsEnum key, const QJSValue& value);

private:
    Settings();
};
