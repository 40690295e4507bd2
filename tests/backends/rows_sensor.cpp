/*
 * Builds the rows for the Sensor singleton: four measured values that Python only reads, the two
 * sensor types and the defect flag. For the start, stop and level inputs and the two analog
 * inputs, it adds a constant for the object plus rows for its fields. The DIn and AIn helpers
 * build each label and Python path from the property or Python name, e.g. Sensor.start under
 * tavrik.sensor.Sensor.start.
 */
#include "propertyrows.h"

#include "tavrik/sensor/sensor.h"

TAVRIK_PROPERTY_ROWS(sensorRows)
{
    Sensor* s = Sensor::instance();
    BackendRows rows;
    const QByteArray path = "tavrik.sensor.Sensor";
    const auto add = [&](const char* property, const char* pythonName, const QVariant& initial, Writer write,
                         QVariant other = QVariant()) {
        rows.properties.append({s, "Sensor", property, path, pythonName, initial,
                                other.isValid() ? other : differentValue(initial), std::move(write)});
    };
    // Python reads these four; the controller writes them through the offset functions.
    add("leitwert", "leitwert", 0.0, writer(s, &Sensor::setLeitwert));
    add("druck", "druck", 0.0, writer(s, &Sensor::setDruck));
    add("rawLeitwert", "raw_leitwert", 0.0, writer(s, &Sensor::setRawLeitwert));
    add("rawDruck", "raw_druck", 0.0, writer(s, &Sensor::setRawDruck));
    // Marks the last four rows, the measured values, as read-only for Python; this must run before
    // any further add, or it would mark the wrong rows.
    for (qsizetype i = rows.properties.size() - 4; i < rows.properties.size(); ++i)
        rows.properties[i].pythonReadOnly = true;
    // Enum rows name their second value, since differentValue has no enum rule.
    add("lwType", "lw_type", QVariant::fromValue(SensorEnums::ILFS_02_TK2), writer(s, &Sensor::setLwType),
        QVariant::fromValue(SensorEnums::Seli_SLI_03));
    add("pType", "p_type", QVariant::fromValue(SensorEnums::SMC_PSE564_02), writer(s, &Sensor::setPType),
        QVariant::fromValue(SensorEnums::Gems_3500R0006G01B000));
    add("lwSensorDefective", "lw_sensor_defective", false, writer(s, &Sensor::setLwSensorDefective));

    const auto addDin = [&](const char* property, DIn* d, const char* name) {
        rows.constants.append({s, "Sensor", property, QVariant::fromValue(d)});
        const QByteArray label = QByteArray("Sensor.") + property;
        const QByteArray dinPath = path + "." + property;
        const auto addField = [&](const char* field, const QVariant& initial, Writer write) {
            rows.properties.append({d, label, field, dinPath, field, initial, differentValue(initial), std::move(write)});
        };
        addField("name", QString::fromLatin1(name), writer(d, &DIn::setName));
        addField("state", false, writer(d, &DIn::setState));
        addField("num", -1, writer(d, &DIn::setNum));
    };
    // The name passed is each input's expected starting name, which for these DIns equals the
    // property.
    addDin("start", s->start(), "start");
    addDin("stop", s->stop(), "stop");
    addDin("level", s->level(), "level");

    const auto addAin = [&](const char* property, const char* pythonName, AIn* a, const char* name, int num) {
        rows.constants.append({s, "Sensor", property, QVariant::fromValue(a)});
        const QByteArray label = QByteArray("Sensor.") + property;
        const QByteArray ainPath = path + "." + pythonName;
        const auto addField = [&](const char* field, const QVariant& initial, Writer write) {
            rows.properties.append({a, label, field, ainPath, field, initial, differentValue(initial), std::move(write)});
        };
        addField("name", QString::fromLatin1(name), writer(a, &AIn::setName));
        addField("value", 0.0, writer(a, &AIn::setValue));
        // num starts at the index the input was given, 0 for aIn1 and 1 for aIn2, and the row
        // moves it up by one.
        addField("num", num, writer(a, &AIn::setNum));
    };
    addAin("aIn1", "ain1", s->aIn1(), "A-In-1", 0);
    addAin("aIn2", "ain2", s->aIn2(), "A-In-2", 1);
    return rows;
}
