/*
 * Builds the tavrik.settings Python module from the X-macro TAVRIK_SETTINGS_TABLE, expanding every
 * row once per use: as properties of SettingsClass, as a default entry, as limit key names and as
 * a SettingsEnum member. Each row's kind (Ranged, Switch, Offset or Name) picks by token pasting
 * which helper macro expands, so the table alone decides which properties, limits and enum members
 * a setting gets. Property docs come from settingMeanings by Python name. get_default_values and
 * get_min_max_keys return objects cached as module attributes, and SettingsKeys offers three
 * setting names as static text properties.
 */
#include "py/binding.h"
#include "py/module_cache.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/settings/settings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <array>
#include <vector>

namespace py = pybind11;
using tavrik::py_binding::StrObjectDict;
using tavrik::py_binding::StrSet;

namespace {

// Holds no data: SettingsKeys only names the keys of the offsets.
struct keys2
{
};

using SettingsClass = py::class_<Settings, std::unique_ptr<Settings, py::nodelete>>;

// What each setting is, by its Python name: the meaning its Python property
// and its change request show.
struct SettingMeaning
{
    // Compared with the stringized pythonName of a table row, so it must be spelt exactly as the
    // row spells it.
    const char* key;
    const char* meaning;
};

// meaningOf searches this table linearly. A setting missing here gets an empty doc string, and a
// row here that the table lacks is never read.
const SettingMeaning settingMeanings[] = {
    {"intense_factor",
     "\"Reinigungsprozess\": the factor that lengthens the caustic and acid circulation of an intense cleaning"},
    {"intense_cleaning",
     "\"Intensivreinigung durchführen\" (\"Automatik\", \"Reinigungsprozess\"): the next run is an intense cleaning"},
    {"threshold_p_blow",
     "a pressure threshold of the blow-out for the controller; no page shows it"},
    {"threshold_lw_empty",
     "the conductivity in mS/cm below which the medium counts as air; no page shows it"},
    {"threshold_lw_water",
     "\"Reinigungsprozess\": the conductivity in mS/cm from which the medium counts as water (the page keeps it "
     "0.05 below threshold_lw_electrolyte)"},
    {"threshold_lw_electrolyte",
     "\"Reinigungsprozess\": the conductivity in mS/cm from which the medium counts as caustic or acid"},
    {"secs_blow_min",
     "\"Reinigungsprozess\": seconds of blowing out before the measured conductivity counts"},
    {"secs_pump",
     "\"Reinigungsprozess\": seconds of rinsing per pass"},
    {"secs_blow_after_pump",
     "\"Reinigungsprozess\": seconds of blowing out per pass after rinsing"},
    {"leakage_p_fill",
     "\"Reinigungsprozess\", leak test: the pressure in bar to reach"},
    {"leakage_p_inc_rate",
     "\"Reinigungsprozess\", leak test: the least pressure rise in bar/s"},
    {"leakage_p_hold_secs",
     "\"Reinigungsprozess\", leak test: seconds the pressure is held"},
    {"leakage_p_max_loss",
     "\"Reinigungsprozess\", leak test: the largest pressure loss in bar while holding"},
    {"blow_after_empty_secs",
     "\"Reinigungsprozess\": seconds of further blowing out with air once the keg is empty"},
    {"lauge_kreis_secs",
     "\"Reinigungsprozess\": seconds the caustic circulates through the keg"},
    {"saure_kreis_secs",
     "\"Reinigungsprozess\": seconds the acid circulates through the keg"},
    {"do_steam_step",
     "\"Dampfsterilisation durchführen\" (\"Automatik\", \"Reinigungsprozess\"; shown with a steam valve)"},
    {"steam_sterilization_secs",
     "\"Reinigungsprozess\": seconds of steam sterilisation"},
    {"steam_co2_blow_secs",
     "\"Reinigungsprozess\": seconds of continuous CO2 blow-out after sterilising"},
    {"co2_blow_after_empty_secs",
     "\"Reinigungsprozess\": seconds of further pulsed CO2 blow-out once the keg is empty"},
    {"vorspannen_p",
     "the pressure in bar of the final CO2 pressurising (\"Reinigungsprozess\"; \"Vorspanndruck\" on \"Automatik\")"},
    {"hot_kreis_fill_secs_legacy",
     "\"Reinigungsprozess\", Legacy machine only: filling seconds of the hot-water circuit rinse"},
    {"hot_kreis_clean_secs_legacy",
     "\"Reinigungsprozess\", Legacy machine only: circulating seconds of the hot-water circuit rinse"},
    {"cold_kreis_fill_secs_legacy",
     "\"Reinigungsprozess\", Legacy machine only: filling seconds of the cold-water circuit rinse"},
    {"cold_kreis_clean_secs_legacy",
     "\"Reinigungsprozess\", Legacy machine only: circulating seconds of the cold-water circuit rinse"},
    {"lw_test_hold_secs",
     "\"Leitwertprüfung\": seconds the setpoint must be held to complete a conductivity test"},
    {"lw_saure_min",
     "the acid's least conductivity in mS/cm (\"Minimum\" of the acid box, \"Automatik\" and \"Leitwertprüfung\")"},
    {"lw_saure_sp",
     "the acid's conductivity setpoint in mS/cm when refreshed (\"Sollwert\"; the pages keep it above lw_saure_min)"},
    {"lw_saure_name",
     "the product name of the acid (left tank), shown in its box"},
    {"lw_lauge_min",
     "the caustic's least conductivity in mS/cm (\"Minimum\" of the caustic box)"},
    {"lw_lauge_sp",
     "the caustic's conductivity setpoint in mS/cm when refreshed (\"Sollwert\"; kept above lw_lauge_min)"},
    {"lw_lauge_name",
     "the product name of the caustic (right tank), shown in its box"},
    {"test_leakage_p",
     "\"Sonstige Einstellungen\": a leak test at the start of the automatic run"},
    {"test_lw_water_cold",
     "\"Sonstige Einstellungen\": check for cold water while rinsing"},
    {"test_lw_water_hot",
     "\"Sonstige Einstellungen\": check for hot water while rinsing"},
    {"test_lw_kreis_saure",
     "\"Sonstige Einstellungen\": check for acid during the acid circulation"},
    {"test_lw_kreis_lauge",
     "\"Sonstige Einstellungen\": check for caustic during the caustic circulation"},
    {"test_lauge_level",
     "\"Sonstige Einstellungen\" (with a level switch): check the caustic tank's level for the heater; manual "
     "operation then shows the level"},
    {"p_offset",
     "the pressure offset in bar that set_p_and_apply_offset subtracts; \"Aktueller Offset\" shows it"},
    {"lw_offset",
     "the conductivity offset in mS/cm that set_lw_and_apply_offset and the pulse evaluation subtract"},
    {"use_co2_after_saure",
     "use CO2 after the acid; for the controller, no page shows it"},
};

// The meaning of a setting; empty for one that has none (the API reference's
// test refuses that).
std::string meaningOf(const char* key)
{
    // The first matching row wins, so if a key appears twice, the later meaning is never shown.
    for (const SettingMeaning& row : settingMeanings)
        if (std::strcmp(row.key, key) == 0)
            return row.meaning;
    return {};
}


// One row of the table as Python properties.
#define TAVRIK_SETTING_PY(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum,        \
                          defaultValue)                                                                          \
    TAVRIK_SETTING_PY_##kind(qmlName, EnumName, pythonName)
// A Ranged row gets four properties: the value, a read-only _default, and writable _min and _max.
// Like every TAVRIK_SETTING_PY_* macro it names cls and setter, so it expands only inside
// initSettingsPyModule.
#define TAVRIK_SETTING_PY_Ranged(qmlName, EnumName, pythonName)                                                   \
    cls.def_property(#pythonName, &Settings::qmlName, setter(&Settings::set##EnumName),                          \
                     meaningOf(#pythonName).c_str())                                                             \
        .def_property_readonly(#pythonName "_default", &Settings::qmlName##Default,                              \
                               "the value of " #pythonName " at start; a settings page notes it while they differ")    \
        .def_property(#pythonName "_min", &Settings::qmlName##Min, setter(&Settings::set##EnumName##Min),        \
                      "the least value of " #pythonName ": a write below it is raised to it (logged)") \
        .def_property(#pythonName "_max", &Settings::qmlName##Max, setter(&Settings::set##EnumName##Max),        \
                      "the greatest value of " #pythonName ": a write above it is lowered to it (logged)");
// A Switch row gets only the value and its read-only _default, with no limits.
#define TAVRIK_SETTING_PY_Switch(qmlName, EnumName, pythonName)                                                   \
    cls.def_property(#pythonName, &Settings::qmlName, setter(&Settings::set##EnumName),                          \
                     meaningOf(#pythonName).c_str())                                                             \
        .def_property_readonly(#pythonName "_default", &Settings::qmlName##Default,                              \
                               "the value of " #pythonName " at start");
// An Offset row is bound exactly like a Switch row, so p_offset and lw_offset get a _default but
// no _min or _max.
#define TAVRIK_SETTING_PY_Offset TAVRIK_SETTING_PY_Switch
// The names' defaults reach Python only through get_default_values().
#define TAVRIK_SETTING_PY_Name(qmlName, EnumName, pythonName)                                                     \
    cls.def_property(#pythonName, &Settings::qmlName, setter(&Settings::set##EnumName),                          \
                     meaningOf(#pythonName).c_str());

// position orders the defaults dictionary, key is the Python name, and value reads that row's
// default from the Settings it is given.
struct DefaultEntry
{
    int position; // in the dictionary
    const char* key;
    py::object (*value)(const Settings&);
};

// The lambda captures nothing, so it converts to the plain function pointer that
// DefaultEntry::value holds.
#define TAVRIK_SETTING_DEFAULT_ENTRY(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum,       \
                                     maximum, defaultValue)                                                      \
    DefaultEntry{dictPos, #pythonName, [](const Settings& s) { return py::cast(s.qmlName##Default()); }},

// Holds one entry for each row of every kind, in table order; defaultValues sorts them by
// position.
const DefaultEntry defaultEntries[] = {TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_DEFAULT_ENTRY)};

#define TAVRIK_SETTING_LIMIT_KEYS(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum, \
                                  defaultValue)                                                                  \
    TAVRIK_SETTING_LIMIT_KEYS_##kind(pythonName)
// Only Ranged rows add names, two each: a row named x adds "x_min" and then "x_max" by literal
// concatenation.
#define TAVRIK_SETTING_LIMIT_KEYS_Ranged(pythonName) #pythonName "_min", #pythonName "_max",
#define TAVRIK_SETTING_LIMIT_KEYS_Switch(pythonName)
#define TAVRIK_SETTING_LIMIT_KEYS_Offset(pythonName)
#define TAVRIK_SETTING_LIMIT_KEYS_Name(pythonName)

const char* const limitKeys[] = {TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_LIMIT_KEYS)};

// A null payload marks Invalid or a command, and enumMeaning then describes the member by its
// value.
struct EnumMember
{
    Settings::SettingsEnum value;
    const char* name;
    const char* payload; // what the request carries
};

// Every SettingsEnum member by its Python name (the offsets have none).
#define TAVRIK_SETTING_ENUM_MEMBER(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum, \
                                   defaultValue)                                                                  \
    TAVRIK_SETTING_ENUM_MEMBER_##kind(EnumName, pythonName)
#define TAVRIK_SETTING_ENUM_MEMBER_Ranged(EnumName, pythonName)                                                   \
    EnumMember{Settings::EnumName, #pythonName, "the number asked for (a float)"},
#define TAVRIK_SETTING_ENUM_MEMBER_Switch(EnumName, pythonName)                                                   \
    EnumMember{Settings::EnumName, #pythonName, "True or False"},
#define TAVRIK_SETTING_ENUM_MEMBER_Name(EnumName, pythonName)                                                     \
    EnumMember{Settings::EnumName, #pythonName, "the text entered"},
#define TAVRIK_SETTING_ENUM_MEMBER_Offset(EnumName, pythonName)
// Commands carry no value, and their Python name is the C++ enumerator name itself.
#define TAVRIK_SETTING_COMMAND_MEMBER(EnumName, enumValue) EnumMember{Settings::EnumName, #EnumName, nullptr},

// The members in the order Python lists them: by value, except that the
// caustic circulation test comes before the acid one.
std::vector<EnumMember> enumMembersInPythonOrder()
{
    // Invalid comes first, then one member for each row that is not an Offset, then the commands.
    // The sort below replaces this order.
    std::vector<EnumMember> members{EnumMember{Settings::SettingsEnumInvalid, "Invalid", nullptr},
                                    TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_ENUM_MEMBER)
                                        TAVRIK_SETTINGS_COMMANDS(TAVRIK_SETTING_COMMAND_MEMBER)};
    const auto rank = [](const EnumMember& member) {
        // Ranking TestLwKreisLauge half a step below TestLwKreisSaure puts it just before that
        // member: were Saure 30, Lauge would rank 29.5 and sort between 29 and 30. The rank is a
        // double, so the half step survives.
        return member.value == Settings::TestLwKreisLauge ? Settings::TestLwKreisSaure - 0.5 : double(member.value);
    };
    // std::sort is not stable, so members sharing one value would come out in no fixed order.
    std::sort(members.begin(), members.end(),
              [&rank](const EnumMember& a, const EnumMember& b) { return rank(a) < rank(b); });
    return members;
}

// What a request asks for.
std::string enumMeaning(const EnumMember& member)
{
    // Members with a payload are value changes; the rest are commands, Invalid included.
    if (member.payload)
        return "change " + std::string(member.name) + "; value " + member.payload;
    switch (member.value) {
    case Settings::POffsetSet:
        return "\"Kalibrieren\" of the pressure sensor: take the reading at rest as p_offset; value None";
    case Settings::POffsetReset: return "\"Offset zurücksetzen\" of the pressure sensor; value None";
    case Settings::LwOffsetSet:
        return "\"Kalibrieren\" of the conductivity sensor: take the reading of the empty system as lw_offset; "
               "value None";
    case Settings::LwOffsetReset: return "\"Offset zurücksetzen\" of the conductivity sensor; value None";
    // Covers Invalid and any command not named above.
    default: return "never sent";
    }
}

// The same dictionary on every call; filled again only once the caller has emptied it.
StrObjectDict defaultValues(const Settings& settings)
{
    // The lambda runs only while the module has no _default_values attribute. values is that
    // cached dictionary, so filling it fills the one Python gets back.
    StrObjectDict values = cachedInModule("tavrik.settings", "_default_values", [] { return py::dict(); });
    // It is refilled only when empty, so a caller who deletes some keys but not all gets the
    // shorter dictionary back.
    if (values.empty()) {
        std::vector<DefaultEntry> entries(std::begin(defaultEntries), std::end(defaultEntries));
        // Entries are inserted by position, and Python dictionaries keep insertion order, so the
        // order follows dictPos rather than the table: positions 2, 0, 1 are inserted as 0, 1, 2.
        std::sort(entries.begin(), entries.end(),
                  [](const DefaultEntry& a, const DefaultEntry& b) { return a.position < b.position; });
        for (const DefaultEntry& entry : entries)
            values[py::str(entry.key)] = entry.value(settings);
    }
    return values;
}

// The same set on every call, never refilled.
StrSet minMaxKeys(const Settings&)
{
    // The unused Settings parameter lets this bind as a method, since pybind11 passes the
    // SettingsValues object as the first argument. The set is built once, on the first call.
    return cachedInModule("tavrik.settings", "_min_max_keys", [] {
        py::set keys;
        for (const char* key : limitKeys)
            keys.add(py::str(key));
        return keys;
    });
}

} // namespace

// tavrik.settings: the cleaning settings for the controller package.
void initSettingsPyModule(py::module_& module)
{
    using tavrik::py_binding::setter;

    module.doc() = "The cleaning settings with their limits and defaults; the controller stores them.";

    // No constructor: the one instance is the module attribute SettingsValues.
    SettingsClass cls(module, "SettingsClass",
                      "The settings the pages show. The pages only ask for changes (settings_from_cpp); a value "
                      "shows once the controller writes it here.");
    // Expands to one statement per row on cls, adding the properties in table order.
    TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_PY)
    cls.def("get_default_values", &defaultValues,
            "every setting's value at start by name (the same dict on every call, filled again once emptied)")
        .def("get_min_max_keys", &minMaxKeys, "the names of every _min and _max property (the same set on every call)");

    // By reference, so Python only points at the singleton and never frees it.
    module.attr("SettingsValues") = py::cast(Settings::instance(), py::return_value_policy::reference);

    py::enum_<Settings::SettingsEnum> settingsEnum(
        module, "SettingsEnum", "The settings pages' requests; settings_from_cpp gets one. Named as the settings.");
    // Each member's doc comes from enumMeaning; a Switch member, for example, reads "change
    // <name>; value True or False".
    for (const EnumMember& member : enumMembersInPythonOrder())
        settingsEnum.value(member.name, member.value, enumMeaning(member).c_str());

    py::class_<keys2> keys(module, "SettingsKeys", "The names of three settings, as text.");
    // Each key is a string literal, so the captured pointer stays valid for every later call. The
    // ignored argument is the class object that a static getter receives, so SettingsKeys.p_offset
    // is the text "p_offset".
    for (const char* key : {"p_offset", "lw_offset", "use_co2_after_saure"})
        // A static property keeps no doc string of its own: its getter carries it.
        keys.def_property_readonly_static(key, py::cpp_function([key](const py::object&) { return key; },
                                                                (std::string("the text \"") + key + "\"").c_str()));
}
