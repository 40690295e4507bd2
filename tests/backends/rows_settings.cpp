/*
 * Turns each entry of TAVRIK_SETTINGS_TABLE into rows for the Settings singleton under the Python
 * object tavrik.settings.SettingsValues. A Ranged entry gives three rows: the writable minimum,
 * maximum and value. Switch and Offset entries give one row with a Python _default name. A Name
 * entry gives one row whose default twin has no Python name. The dispatch macro picks the helper
 * by pasting the entry's kind onto TAVRIK_SETTING_ROWS_.
 */
#include "propertyrows.h"

#include "tavrik/settings/settings.h"

namespace {

const QByteArray settingsPath = "tavrik.settings.SettingsValues";

template <typename T>
void addRanged(BackendRows& rows, Settings* s, const char* qmlName, const char* pythonName, T minimum,
               T maximum, T defaultValue, bool (Settings::*setMin)(const T&), bool (Settings::*setMax)(const T&),
               bool (Settings::*set)(T))
{
    const QByteArray q(qmlName), py(pythonName);
    // Limits take any value; the value itself is moved to a limit, so it stays inside.
    rows.properties.append({s, "Settings", q + "Min", settingsPath, py + "_min", minimum, T(minimum - 1),
                            writer(s, setMin)});
    rows.properties.append({s, "Settings", q + "Max", settingsPath, py + "_max", maximum, T(maximum + 1),
                            writer(s, setMax)});
    // The value moves to the far limit, so it stays in range and still differs: for a range 0..10
    // with default 10 it goes to 0, and with default 5 it goes to 10.
    rows.properties.append({s, "Settings", q, settingsPath, py, defaultValue,
                            defaultValue == maximum ? minimum : maximum, writer(s, set), true, py + "_default"});
}

template <typename T>
void addPlain(BackendRows& rows, Settings* s, const char* qmlName, const char* pythonName, const T& defaultValue,
              bool (Settings::*set)(const T&), bool pythonHasDefault)
{
    const QByteArray py(pythonName);
    rows.properties.append({s, "Settings", qmlName, settingsPath, py, defaultValue, differentValue(defaultValue),
                            writer(s, set), true, pythonHasDefault ? py + "_default" : QByteArray()});
}

} // namespace

TAVRIK_PROPERTY_ROWS(settingsRows)
{
    Settings* s = Settings::instance();
    BackendRows rows;
#define TAVRIK_SETTING_ROWS(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum,       \
                            defaultValue)                                                                        \
    TAVRIK_SETTING_ROWS_##kind(type, qmlName, EnumName, pythonName, minimum, maximum, defaultValue)
#define TAVRIK_SETTING_ROWS_Ranged(type, qmlName, EnumName, pythonName, minimum, maximum, defaultValue)           \
    addRanged<type>(rows, s, #qmlName, #pythonName, minimum, maximum, defaultValue, &Settings::set##EnumName##Min, \
                    &Settings::set##EnumName##Max, &Settings::set##EnumName);
#define TAVRIK_SETTING_ROWS_Switch(type, qmlName, EnumName, pythonName, minimum, maximum, defaultValue)           \
    addPlain<type>(rows, s, #qmlName, #pythonName, defaultValue, &Settings::set##EnumName, true);
#define TAVRIK_SETTING_ROWS_Offset TAVRIK_SETTING_ROWS_Switch
#define TAVRIK_SETTING_ROWS_Name(type, qmlName, EnumName, pythonName, minimum, maximum, defaultValue)             \
    addPlain<type>(rows, s, #qmlName, #pythonName, QStringLiteral(defaultValue), &Settings::set##EnumName, false);
    // Each table entry expands through TAVRIK_SETTING_ROWS, which drops enumValue and dictPos;
    // Name entries turn their default into a QString literal.
    TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_ROWS)
    return rows;
}
