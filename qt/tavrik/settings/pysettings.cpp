#include "py/binding.h"
#include "py/module_cache.h"
#include "py/submodules.h"
#include "py/types.h"
#include "tavrik/settings/settings.h"

#include <algorithm>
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

// One row of the table as Python properties.
#define TAVRIK_SETTING_PY(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum,        \
                          defaultValue)                                                                          \
    TAVRIK_SETTING_PY_##kind(qmlName, EnumName, pythonName)
#define TAVRIK_SETTING_PY_Ranged(qmlName, EnumName, pythonName)                                                   \
    cls.def_property(#pythonName, &Settings::qmlName, setter(&Settings::set##EnumName))                          \
        .def_property_readonly(#pythonName "_default", &Settings::qmlName##Default)                              \
        .def_property(#pythonName "_min", &Settings::qmlName##Min, setter(&Settings::set##EnumName##Min))        \
        .def_property(#pythonName "_max", &Settings::qmlName##Max, setter(&Settings::set##EnumName##Max));
#define TAVRIK_SETTING_PY_Switch(qmlName, EnumName, pythonName)                                                   \
    cls.def_property(#pythonName, &Settings::qmlName, setter(&Settings::set##EnumName))                          \
        .def_property_readonly(#pythonName "_default", &Settings::qmlName##Default);
#define TAVRIK_SETTING_PY_Offset TAVRIK_SETTING_PY_Switch
// The names' defaults reach Python only through get_default_values().
#define TAVRIK_SETTING_PY_Name(qmlName, EnumName, pythonName)                                                     \
    cls.def_property(#pythonName, &Settings::qmlName, setter(&Settings::set##EnumName));

struct DefaultEntry
{
    int position; // in the dictionary
    const char* key;
    py::object (*value)(const Settings&);
};

#define TAVRIK_SETTING_DEFAULT_ENTRY(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum,       \
                                     maximum, defaultValue)                                                      \
    DefaultEntry{dictPos, #pythonName, [](const Settings& s) { return py::cast(s.qmlName##Default()); }},

const DefaultEntry defaultEntries[] = {TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_DEFAULT_ENTRY)};

#define TAVRIK_SETTING_LIMIT_KEYS(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum, \
                                  defaultValue)                                                                  \
    TAVRIK_SETTING_LIMIT_KEYS_##kind(pythonName)
#define TAVRIK_SETTING_LIMIT_KEYS_Ranged(pythonName) #pythonName "_min", #pythonName "_max",
#define TAVRIK_SETTING_LIMIT_KEYS_Switch(pythonName)
#define TAVRIK_SETTING_LIMIT_KEYS_Offset(pythonName)
#define TAVRIK_SETTING_LIMIT_KEYS_Name(pythonName)

const char* const limitKeys[] = {TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_LIMIT_KEYS)};

struct EnumMember
{
    Settings::SettingsEnum value;
    const char* name;
};

// Every SettingsEnum member by its Python name (the offsets have none).
#define TAVRIK_SETTING_ENUM_MEMBER(kind, type, qmlName, EnumName, pythonName, enumValue, dictPos, minimum, maximum, \
                                   defaultValue)                                                                  \
    TAVRIK_SETTING_ENUM_MEMBER_##kind(EnumName, pythonName)
#define TAVRIK_SETTING_ENUM_MEMBER_Ranged(EnumName, pythonName) EnumMember{Settings::EnumName, #pythonName},
#define TAVRIK_SETTING_ENUM_MEMBER_Switch TAVRIK_SETTING_ENUM_MEMBER_Ranged
#define TAVRIK_SETTING_ENUM_MEMBER_Name TAVRIK_SETTING_ENUM_MEMBER_Ranged
#define TAVRIK_SETTING_ENUM_MEMBER_Offset(EnumName, pythonName)
#define TAVRIK_SETTING_COMMAND_MEMBER(EnumName, enumValue) EnumMember{Settings::EnumName, #EnumName},

// The members in the order Python lists them: by value, except that the
// caustic circulation test comes before the acid one.
std::vector<EnumMember> enumMembersInPythonOrder()
{
    std::vector<EnumMember> members{EnumMember{Settings::SettingsEnumInvalid, "Invalid"},
                                    TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_ENUM_MEMBER)
                                        TAVRIK_SETTINGS_COMMANDS(TAVRIK_SETTING_COMMAND_MEMBER)};
    const auto rank = [](const EnumMember& member) {
        return member.value == Settings::TestLwKreisLauge ? Settings::TestLwKreisSaure - 0.5 : double(member.value);
    };
    std::sort(members.begin(), members.end(),
              [&rank](const EnumMember& a, const EnumMember& b) { return rank(a) < rank(b); });
    return members;
}

// The same dictionary on every call; filled again only once the caller has emptied it.
StrObjectDict defaultValues(const Settings& settings)
{
    StrObjectDict values = cachedInModule("tavrik.settings", "_default_values", [] { return py::dict(); });
    if (values.empty()) {
        std::vector<DefaultEntry> entries(std::begin(defaultEntries), std::end(defaultEntries));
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

    // No constructor: the one instance is the module attribute SettingsValues.
    SettingsClass cls(module, "SettingsClass");
    TAVRIK_SETTINGS_TABLE(TAVRIK_SETTING_PY)
    cls.def("get_default_values", &defaultValues).def("get_min_max_keys", &minMaxKeys);

    module.attr("SettingsValues") = py::cast(Settings::instance(), py::return_value_policy::reference);

    py::enum_<Settings::SettingsEnum> settingsEnum(module, "SettingsEnum");
    for (const EnumMember& member : enumMembersInPythonOrder())
        settingsEnum.value(member.name, member.value);

    py::class_<keys2> keys(module, "SettingsKeys");
    for (const char* key : {"p_offset", "lw_offset", "use_co2_after_saure"})
        keys.def_property_readonly_static(key, [key](const py::object&) { return key; });
}
