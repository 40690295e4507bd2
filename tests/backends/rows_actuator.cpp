/*
 * Registers the Actuator rows: the manual-heating switch and the DOut model as a constant. For
 * each entry of knownOutputs it adds the output as a constant of the Actuator, plus five writable
 * fields of that DOut, labelled and pathed under the output's own name.
 */
#include "propertyrows.h"

#include "tavrik/actuator/actuator.h"

#include "support/knownoutputs.h"

TAVRIK_PROPERTY_ROWS(actuatorRows)
{
    Actuator* a = Actuator::instance();
    BackendRows rows;
    rows.properties.append({a, "Actuator", "manualHeatingEnabled", "tavrik.actuator.Actuator",
                            "manual_heating_enabled", false, true, writer(a, &Actuator::setManualHeatingEnabled)});
    // The model is the Actuator's child object.
    rows.constants.append(
        {a, "Actuator", "doutModel", QVariant::fromValue(a->findChild<DOutModel*>(QString(), Qt::FindDirectChildrenOnly))});

    for (const KnownOutput& known : knownOutputs) {
        // known.id indexes all_douts(), so each known output's object is found by its id.
        DOut* d = a->all_douts()[size_t(known.id)];
        rows.constants.append({a, "Actuator", known.property, QVariant::fromValue(d)});
        const QByteArray label = QByteArray("Actuator.") + known.property;
        const QByteArray path = QByteArray("tavrik.actuator.Actuator.") + known.pythonName;
        const auto add = [&](const char* prop, const char* py, const QVariant& initial, Writer write) {
            // differentValue derives each field's second value, e.g. num -1 becomes 0 and state
            // false becomes true.
            rows.properties.append({d, label, prop, path, py, initial, differentValue(initial), std::move(write)});
        };
        add("name", "name", QString::fromUtf8(known.name), writer(d, &DOut::setName));
        add("logName", "log_name", QString::fromUtf8(known.logName), writer(d, &DOut::setLogName));
        add("state", "state", false, writer(d, &DOut::setState));
        add("blocked", "blocked", false, writer(d, &DOut::setBlocked));
        add("num", "num", -1, writer(d, &DOut::setNum));
    }
    return rows;
}
