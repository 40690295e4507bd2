#pragma once

// The Python source (interpreter_guard.py, compiled into the program) that
// keeps the panel's signals blocked in the interpreter's threads and off
// vfork() in subprocess. The interpreter host runs it as the interpreter
// starts, before the controller, in a namespace of its own.
const char* interpreterGuardSource();
