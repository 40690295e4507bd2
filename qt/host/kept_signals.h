#pragma once

// The signals that end the panel stay its own. What the controller does with
// Python's `signal` module (ignoring SIGTERM, a clean-up handler of its own)
// goes into Python's table of handlers as usual, but the process's action for
// these signals, handler and flags, is put back at once: they still end the
// program as closing its window does, and the controller's handler never runs.

#include <csignal>

inline constexpr int panelSignals[] = {SIGTERM, SIGINT, SIGHUP};
// "SIGTERM", "SIGINT", "SIGHUP"; "?" for any other.
const char* panelSignalName(int signal);

// With the interpreter lock held, before the controller is imported: wraps
// `_signal.signal` (which `signal.signal` calls each time) and `siginterrupt`.
// The first call that changes a handler of the panel's signals is logged.
// Throws error_already_set when `_signal` or `signal` cannot be imported.
void keepPanelSignals();
