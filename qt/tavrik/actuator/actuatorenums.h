#pragma once

#include <QObject>

// The machine's outputs by number, and the request to switch manual heating.
// Python: tavrik.actuator.ActuatorEnum with the same names and values.
namespace ActuatorEnums {
Q_NAMESPACE

// Fixed to int: an index from Python or QML may be any number, -1 included.
enum ActuatorEnum : int {
    MvLaugeIn = 0,
    MvSaureIn,
    MvKalt,
    MvHeiss,
    MvKreis,
    MvSaureOut,
    MvLaugeOut,
    MvLuft,
    MvCo2,
    MvKanal,
    Pumpe,
    Heat1,
    MvSteam,
    ToggleManualHeating,
};
Q_ENUM_NS(ActuatorEnum)

// Outputs are 0 to 12.
constexpr int outputCount = 13;

} // namespace ActuatorEnums
