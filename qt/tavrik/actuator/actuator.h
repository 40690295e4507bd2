#pragma once

#include "core/backend.h"
#include "tavrik/actuator/actuatorenums.h"
#include "tavrik/actuator/dout.h"
#include "tavrik/actuator/doutmodel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>
#include <unordered_set>

// The 13 outputs in the order they are built (the steam valve before the heater):
// X(property, python_name, ActuatorEnum, display name, log name, DOutTypeEnum)
#define TAVRIK_OUTPUTS_TABLE(X)                                                                                  \
    X(mvLaugeIn, mv_lauge_in, MvLaugeIn, "Lauge IN", "l_in", TypeMv)                                             \
    X(mvSaureIn, mv_saure_in, MvSaureIn, "Säure IN", "s_in", TypeMv)                                             \
    X(mvKalt, mv_kalt, MvKalt, "Wasser kalt", "kalt", TypeMv)                                                    \
    X(mvHeiss, mv_heiss, MvHeiss, "Wasser Heiß", "heiss", TypeMv)                                                \
    X(mvKreis, mv_kreis, MvKreis, "Kreislauf", "kreis", TypeMv)                                                  \
    X(mvSaureOut, mv_saure_out, MvSaureOut, "Säure OUT", "s_out", TypeMv)                                        \
    X(mvLaugeOut, mv_lauge_out, MvLaugeOut, "Lauge OUT", "l_out", TypeMv)                                        \
    X(mvLuft, mv_luft, MvLuft, "Luft", "luft", TypeMv)                                                           \
    X(mvCo2, mv_co2, MvCo2, "CO2", "co2", TypeMv)                                                                \
    X(mvKanal, mv_kanal, MvKanal, "Kanal", "kanal", TypePv3)                                                     \
    X(pumpe, pumpe, Pumpe, "Pumpe", "pumpe", TypePump)                                                           \
    X(mvSteam, mv_steam, MvSteam, "Dampf", "steam", TypeMv)                                                      \
    X(heat1, heat_1, Heat1, "Heizung", "", TypeHeating)

#define TAVRIK_OUTPUT_PROPERTY(property, pythonName, id, name, logName, type)                                    \
    TAVRIK_CONSTANT(DOut*, property, const_cast<DOut*>(&m_##property))
#define TAVRIK_OUTPUT_MEMBER(property, pythonName, id, name, logName, type)                                      \
    DOut m_##property{DOut::type, ActuatorEnums::id, QStringLiteral(name), QStringLiteral(logName), this};

// The machine's digital outputs. The program never switches one itself: the
// controller writes each state, and every operator request leaves as toggle().
// Python class ActuatorClass, attribute Actuator: the outputs by python name,
// all_douts, active_douts, manual_heating_enabled, dout_from_enum,
// block_all_except_of, unblock_all_except_of, add_blocked, remove_blocked,
// set_dout_model.
class Actuator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON_REMEMBERING_ENGINE(Actuator)

    TAVRIK_OUTPUTS_TABLE(TAVRIK_OUTPUT_PROPERTY)
    TAVRIK_CONSTANT(DOutModel*, doutModel, const_cast<DOutModel*>(&m_doutModel))
    TAVRIK_PROPERTY(bool, manualHeatingEnabled, setManualHeatingEnabled, false)

public:
    using OutputSet = std::unordered_set<ActuatorEnums::ActuatorEnum>;

    // Asks the controller to switch manual heating.
    Q_INVOKABLE void toggleManualHeating();

    // The output of an enum value; null for ToggleManualHeating and any other value.
    DOut* dout_from_enum(ActuatorEnums::ActuatorEnum id) const;
    // The 13 outputs in enum order (the heater at 11, the steam valve at 12).
    const std::array<DOut*, ActuatorEnums::outputCount>& all_douts() const { return m_doutsByEnum; }
    std::unordered_set<DOut*> active_douts() const;
    // Unblocks the outputs in the set and blocks every other one.
    void block_all_except_of(const OutputSet& except);
    // Blocks the outputs in the set and unblocks every other one.
    void unblock_all_except_of(const OutputSet& except);
    // Shows these outputs on the manual-operation page; applied on the model's thread.
    void set_dout_model(const QList<DOut*>& douts);

Q_SIGNALS:
    // The operator asks for output `id` (or manual heating) to be switched.
    void toggle(ActuatorEnums::ActuatorEnum id);

private:
    Actuator();
    void setBlockedWhere(const OutputSet& ids, bool blockedIfListed);
    void showPendingDoutModel();

    TAVRIK_OUTPUTS_TABLE(TAVRIK_OUTPUT_MEMBER)
    std::array<DOut*, ActuatorEnums::outputCount> m_doutsByEnum{};
    DOutModel m_doutModel{this};
    // The last list set from another thread and not yet shown.
    std::optional<QList<DOut*>> m_pendingDoutModel;
};
