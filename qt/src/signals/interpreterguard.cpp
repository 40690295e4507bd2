#include "signals/interpreterguard.h"

// Written by CMake from interpreter_guard.py.
#include "signals/interpreter_guard_py.h"

const char* interpreterGuardSource() { return interpreterGuardPy; }
