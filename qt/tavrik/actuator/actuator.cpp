/*
 * Builds a table of the 13 outputs indexed by enum value, then sends operator requests out as
 * toggle(), sets the blocked flag across all outputs, and hands the manual-operation list to the
 * model. A list set from another thread waits under the mutex, and a later one replaces it before
 * it is shown.
 */
#include "tavrik/actuator/actuator.h"

#include <QtQml/qqml.h>

Actuator::Actuator()
{
// Indexed by enum value, not table order: the steam valve comes before the heater in the table,
// but Heat1 is 11 and MvSteam is 12.
#define TAVRIK_OUTPUT_BY_ENUM(property, pythonName, id, name, logName, type)                                     \
    m_doutsByEnum[ActuatorEnums::id] = &m_##property;
    TAVRIK_OUTPUTS_TABLE(TAVRIK_OUTPUT_BY_ENUM)
#undef TAVRIK_OUTPUT_BY_ENUM

    // toggle is queued to the Python worker thread.
    qRegisterMetaType<ActuatorEnums::ActuatorEnum>("ActuatorEnums::ActuatorEnum");
    qmlRegisterUncreatableMetaObject(ActuatorEnums::staticMetaObject, "tavrik.actuator", 1, 0, "ActuatorEnums",
                                     QStringLiteral("Error: only enums"));
}

void Actuator::toggleManualHeating()
{
    Q_EMIT toggle(ActuatorEnums::ToggleManualHeating);
}

DOut* Actuator::dout_from_enum(ActuatorEnums::ActuatorEnum id) const
{
    // -1 and ToggleManualHeating (13) fall outside 0..12 and give null.
    if (int(id) < 0 || int(id) >= ActuatorEnums::outputCount)
        return nullptr;
    return m_doutsByEnum[size_t(id)];
}

std::unordered_set<DOut*> Actuator::active_douts() const
{
    std::unordered_set<DOut*> active;
    // The table sets all 13 entries, so no entry is null.
    for (DOut* dout : m_doutsByEnum) {
        if (dout->state())
            active.insert(dout);
    }
    return active;
}

void Actuator::setBlockedWhere(const OutputSet& ids, bool blockedIfListed)
{
    // Example: ids {Pumpe} with blockedIfListed false unblocks the pump and blocks the other 12.
    for (DOut* dout : m_doutsByEnum)
        dout->setBlocked(ids.count(dout->id()) ? blockedIfListed : !blockedIfListed);
}

void Actuator::block_all_except_of(const OutputSet& except)
{
    setBlockedWhere(except, false);
}

void Actuator::unblock_all_except_of(const OutputSet& except)
{
    setBlockedWhere(except, true);
}

void Actuator::set_dout_model(const QList<DOut*>& douts)
{
    if (tavrik::handover::onOwnThread(&m_doutModel)) {
        Q_EMIT m_doutModel._setDoutsSignal(douts);
        return;
    }
    // A list replaces the whole model: one still waiting for the GUI thread is superseded.
    QMutexLocker lock(&m_mutex);
    // Only the first pending list posts a delivery; later ones replace it, and that one delivery
    // shows the newest.
    const bool posted = m_pendingDoutModel.has_value();
    m_pendingDoutModel = douts;
    if (!posted)
        tavrik::handover::deliver(this, [this] { showPendingDoutModel(); });
}

void Actuator::showPendingDoutModel()
{
    QList<DOut*> douts;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_pendingDoutModel)
            return;
        // Taken under the lock but emitted after it is released, so the slot never runs while the
        // mutex is held.
        douts = std::move(*m_pendingDoutModel);
        m_pendingDoutModel.reset();
    }
    Q_EMIT m_doutModel._setDoutsSignal(douts);
}
