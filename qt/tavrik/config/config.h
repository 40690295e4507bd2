#pragma once

#include "core/backend.h"

#include <QtQml/qqmlregistration.h>

// The variant of the machine the panel runs on, as the controller reports it.
// Python names: machine_version, display_type, has_level_switch, has_steam_valve,
// steam_pressure_sterilization, each with a read-only `_default`.
class Config : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Config)

public:
    // Python: MachineVersion.Legacy, MachineVersion._2024
    enum MachineVersion : int { MachineVersionLegacy = 0, MachineVersion2024 = 1 };
    Q_ENUM(MachineVersion)

    // Python: DisplayType._7_WSSKU_14628, DisplayType._8_WSSKU_23741
    enum DisplayType : int { DisplayType_7_WSSKU_14628 = 0, DisplayType_8_WSSKU_23741 = 1 };
    Q_ENUM(DisplayType)

    TAVRIK_PROPERTY_WITH_DEFAULT(MachineVersion, machineVersion, setMachineVersion, MachineVersion2024)
    TAVRIK_PROPERTY_WITH_DEFAULT(DisplayType, displayType, setDisplayType, DisplayType_8_WSSKU_23741)
    TAVRIK_PROPERTY_WITH_DEFAULT(bool, hasLevelSwitch, setHasLevelSwitch, true)
    TAVRIK_PROPERTY_WITH_DEFAULT(bool, hasSteamValve, setHasSteamValve, false)
    TAVRIK_PROPERTY_WITH_DEFAULT(bool, steamPressureSterilization, setSteamPressureSterilization, false)

private:
    Config() = default;
};
