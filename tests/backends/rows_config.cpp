/*
 * Registers Config rows, each with a constant twin property + "Default" whose Python name is the
 * attribute name plus _default. The two enum rows name their second value because differentValue
 * has no enum rule.
 */
#include "propertyrows.h"

#include "tavrik/config/config.h"

TAVRIK_PROPERTY_ROWS(configRows)
{
    Config* c = Config::instance();
    BackendRows rows;
    const auto add = [&](const char* property, const char* pythonName, const QVariant& initial, Writer write,
                         QVariant other = QVariant()) {
        // The trailing true and name set hasDefault, so the test also reads the twin and expects
        // it to keep the initial value.
        rows.properties.append({c, "Config", property, "tavrik.config.Config", pythonName, initial,
                                other.isValid() ? other : differentValue(initial), std::move(write), true,
                                QByteArray(pythonName) + "_default"});
    };
    add("machineVersion", "machine_version", QVariant::fromValue(Config::MachineVersion2024),
        writer(c, &Config::setMachineVersion), QVariant::fromValue(Config::MachineVersionLegacy));
    add("displayType", "display_type", QVariant::fromValue(Config::DisplayType_8_WSSKU_23741),
        writer(c, &Config::setDisplayType), QVariant::fromValue(Config::DisplayType_7_WSSKU_14628));
    add("hasLevelSwitch", "has_level_switch", true, writer(c, &Config::setHasLevelSwitch));
    add("hasSteamValve", "has_steam_valve", false, writer(c, &Config::setHasSteamValve));
    add("steamPressureSterilization", "steam_pressure_sterilization", false,
        writer(c, &Config::setSteamPressureSterilization));
    return rows;
}
