#include "propertyrows.h"

#include "tavrik/actuator/actuator.h"

TAVRIK_PROPERTY_ROWS(actuatorRows)
{
    Actuator* a = Actuator::instance();
    BackendRows rows;
    rows.properties.append({a, "Actuator", "manualHeatingEnabled", "tavrik.actuator.Actuator",
                            "manual_heating_enabled", false, true, writer(a, &Actuator::setManualHeatingEnabled)});
    // The model is the Actuator's child object.
    rows.constants.append(
        {a, "Actuator", "doutModel", QVariant::fromValue(a->findChild<DOutModel*>(QString(), Qt::FindDirectChildrenOnly))});

#define TAVRIK_OUTPUT_ROWS(property, pythonName, id, name, logName, type)                                        \
    {                                                                                                            \
        DOut* d = a->all_douts()[ActuatorEnums::id];                                                             \
        rows.constants.append({a, "Actuator", #property, QVariant::fromValue(d)});                               \
        const QByteArray label = "Actuator." #property;                                                          \
        const QByteArray path = "tavrik.actuator.Actuator." #pythonName;                                         \
        const auto add = [&](const char* prop, const char* py, const QVariant& initial, Writer write) {         \
            rows.properties.append({d, label, prop, path, py, initial, differentValue(initial), std::move(write)}); \
        };                                                                                                       \
        add("name", "name", QStringLiteral(name), writer(d, &DOut::setName));                                   \
        add("logName", "log_name", QStringLiteral(logName), writer(d, &DOut::setLogName));                      \
        add("state", "state", false, writer(d, &DOut::setState));                                               \
        add("blocked", "blocked", false, writer(d, &DOut::setBlocked));                                         \
        add("num", "num", -1, writer(d, &DOut::setNum));                                                        \
    }
    TAVRIK_OUTPUTS_TABLE(TAVRIK_OUTPUT_ROWS)
#undef TAVRIK_OUTPUT_ROWS
    return rows;
}
