#pragma once

// The controller package's entry functions: the start looks them up, the
// routes call them.

#include <pybind11/pybind11.h>

// X(field, name) for every entry function, in the order of their look-up: the
// worker's field and the function's name in the controller package.
#define TAVRIK_ENTRY_FUNCTIONS(X)                                                                      \
    X(actuatorToggle, actuator_toggle_from_cpp)                                                        \
    X(autoValue, auto_value_from_cpp)                                                                  \
    X(chartAction, chart_action_from_cpp)                                                              \
    X(guiValue, gui_value_from_cpp)                                                                    \
    X(sensorValue, sensor_value_from_cpp)                                                              \
    X(shellAction, shell_action_from_cpp)                                                              \
    X(simulatorValue, simulator_value_from_cpp)                                                        \
    X(settings, settings_from_cpp)                                                                     \
    X(wifiAction, wifi_action_from_cpp)

// The functions found; empty where the look-up failed.
struct EntryFunctions
{
#define TAVRIK_ENTRY_FIELD(field, name) pybind11::object field;
    TAVRIK_ENTRY_FUNCTIONS(TAVRIK_ENTRY_FIELD)
#undef TAVRIK_ENTRY_FIELD
};

using EntryField = pybind11::object EntryFunctions::*;

struct EntryFunction
{
    EntryField field;
    const char* name;
};

// In the order of their look-up.
inline constexpr EntryFunction entryFunctions[] = {
#define TAVRIK_ENTRY_ROW(field, name) {&EntryFunctions::field, #name},
    TAVRIK_ENTRY_FUNCTIONS(TAVRIK_ENTRY_ROW)
#undef TAVRIK_ENTRY_ROW
};

// The controller's name of the function held in `field`.
constexpr const char* entryFunctionName(EntryField field)
{
    for (const EntryFunction& function : entryFunctions) {
        if (function.field == field)
            return function.name;
    }
    return nullptr;
}
