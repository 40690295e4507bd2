"""Quiet points: the steps held, the panel brought back to its start state,
its memory read.

What the panel holds follows what it shows: a hundred output buttons, a
sevenfold scale or a dialog of 100 000 characters each take tens of MiB for
as long as they are shown, and give them back when they go. What a leak
holds stays. So every QUIET_EVERY seconds the watchdog closes the gate (each
thread ends the step it is in and waits; the entry functions answer without
their behaviour), writes back every property value the controller read at
init, closes the dialogs, waits until the panel has shown all of that, has
malloc give its free pages back (as the panel's own trim does within ten
seconds) and reads the resident memory. The judge compares these readings.
"""

import ctypes
import os
import threading

QUIET_EVERY = float(os.environ.get("FUZZ_QUIET_EVERY", "20"))
# Bounds of a quiet point's parts, in seconds: the steps under way must end,
# the first shows every page, the dialogs close, the panel answer. Together
# they stay under the time after which the driver takes the watchdog for silent.
HOLD_WAIT = 3.0
PAGES_TIME = 6.0
CLOSE_TIME = 3.0
SETTLE_WAIT = 3.0


class Gate:
    """Lets steps run while open; closing it waits for those under way."""

    def __init__(self):
        self._cond = threading.Condition()
        self._closed = False
        self._busy = 0

    def enter(self, wait=True):
        """Before a step. While the gate is closed, waits for it to open, or
        with wait=False returns False at once (an entry function must answer)."""
        with self._cond:
            while self._closed:
                if not wait:
                    return False
                self._cond.wait()
            self._busy += 1
            return True

    def leave(self):
        with self._cond:
            self._busy -= 1
            self._cond.notify_all()

    def close(self, timeout):
        """True when every step under way ended within `timeout`."""
        with self._cond:
            self._closed = True
            return self._cond.wait_for(lambda: self._busy == 0, timeout)

    def open(self):
        with self._cond:
            self._closed = False
            self._cond.notify_all()


def _properties(obj):
    """The public properties of obj's class, each with whether it can be written."""
    cls = type(obj)
    for name in dir(cls):
        attribute = getattr(cls, name, None)
        if not name.startswith("_") and isinstance(attribute, property):
            yield name, attribute.fset is not None


def _ours(value):
    """An object of the tavrik modules (not a class)."""
    return not isinstance(value, type) and type(value).__module__.startswith("tavrik")


def _copy(value):
    if isinstance(value, list):
        return list(value)
    if isinstance(value, dict):
        return dict(value)
    return value


class StartState:
    """The values of every writable property of the modules' objects (and of
    the objects their read-only properties hold: outputs, inputs, chart
    lines), read once, written back on restore()."""

    def __init__(self, modules):
        self.values = []
        for module in modules:
            for name in dir(module):
                obj = getattr(module, name)
                if not name.startswith("_") and _ours(obj):
                    self._take(obj, depth=1)

    def _take(self, obj, depth):
        for name, writable in _properties(obj):
            try:
                value = getattr(obj, name)
            except Exception:
                continue
            if writable:
                self.values.append((obj, name, _copy(value)))
            elif depth > 0 and _ours(value):
                self._take(value, depth - 1)

    def restore(self):
        from tavrik.actuator import Actuator
        from tavrik.gui import Gui

        for obj, name, value in self.values:
            try:
                setattr(obj, name, _copy(value))
            except Exception:
                pass
        for call in (lambda: Gui.apply_items_scale_to_default(1.0),
                     lambda: Actuator.set_dout_model(list(Actuator.all_douts))):
            try:
                call()
            except Exception:
                pass

    def unrestored(self):
        """The properties of plain value that differ from their start value."""
        names = []
        for obj, name, value in self.values:
            if not _comparable(value):
                continue
            try:
                if getattr(obj, name) != value:
                    names.append(f"{type(obj).__name__}.{name}")
            except Exception:
                pass
        return names


def _comparable(value):
    """Plain values and enums (Python's and the module's, each with
    __members__) compare by value; the module's other objects by identity only."""
    if isinstance(value, (list, tuple)):
        return all(_comparable(item) for item in value)
    if isinstance(value, dict):
        return all(_comparable(k) and _comparable(v) for k, v in value.items())
    return value is None or isinstance(value, (str, int, float, bool)) or hasattr(type(value), "__members__")


def trim():
    """Has malloc give its free pages back."""
    try:
        ctypes.CDLL(None).malloc_trim(0)
    except (OSError, AttributeError):
        pass
