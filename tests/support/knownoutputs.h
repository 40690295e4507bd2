#pragma once

// The 13 outputs as the panel, the controller and the process chart know them,
// written out here instead of taken from the program's own table.

#include <array>

struct KnownOutput
{
    const char* property;   // Qt property of Actuator
    const char* pythonName; // attribute of tavrik.actuator.Actuator
    int id;                 // ActuatorEnum value
    const char* name;       // display name (UTF-8)
    const char* logName;    // the controller's short name; empty for the heater
    const char* type;       // DOutTypeEnum key without its "Type" prefix
};

// In the order the outputs are built: the steam valve before the heater.
inline constexpr std::array<KnownOutput, 13> knownOutputs{{
    {"mvLaugeIn", "mv_lauge_in", 0, "Lauge IN", "l_in", "Mv"},
    {"mvSaureIn", "mv_saure_in", 1, "Säure IN", "s_in", "Mv"},
    {"mvKalt", "mv_kalt", 2, "Wasser kalt", "kalt", "Mv"},
    {"mvHeiss", "mv_heiss", 3, "Wasser Heiß", "heiss", "Mv"},
    {"mvKreis", "mv_kreis", 4, "Kreislauf", "kreis", "Mv"},
    {"mvSaureOut", "mv_saure_out", 5, "Säure OUT", "s_out", "Mv"},
    {"mvLaugeOut", "mv_lauge_out", 6, "Lauge OUT", "l_out", "Mv"},
    {"mvLuft", "mv_luft", 7, "Luft", "luft", "Mv"},
    {"mvCo2", "mv_co2", 8, "CO2", "co2", "Mv"},
    {"mvKanal", "mv_kanal", 9, "Kanal", "kanal", "Pv3"},
    {"pumpe", "pumpe", 10, "Pumpe", "pumpe", "Pump"},
    {"mvSteam", "mv_steam", 12, "Dampf", "steam", "Mv"},
    {"heat1", "heat_1", 11, "Heizung", "", "Heating"},
}};
