"""The controller's own clock: the time in which the panel waits for the
controller by design.

The panel waits where it hands a value from QML to an entry function, and
every call into the controller waits while a thread of the controller holds
the interpreter lock. So the clock runs while an entry function runs or a
step holds the lock (see hold_lock), each moment counted once, and counts the
calls into the entry functions. The watchdog reads it beside each probe;
the driver counts only the rest of a wait against the panel.
"""

import ctypes
import threading
import time

# A C function called with the interpreter lock held (ctypes.PyDLL keeps it,
# as a C extension's long loop does): libc's usleep.
_USLEEP_HELD = ctypes.PyDLL(None).usleep
_USLEEP_HELD.argtypes = [ctypes.c_uint]


class ControllerClock:
    def __init__(self):
        self._lock = threading.Lock()
        self.calls = 0  # into the entry functions
        self._busy = 0  # activities running now
        self._busy_done = 0.0
        self._busy_since = None
        self._held_done = 0.0
        self._held_since = None

    def totals(self):
        """Seconds so far, those holding the interpreter lock, and the calls."""
        with self._lock:
            now = time.monotonic()
            busy = self._busy_done + (now - self._busy_since if self._busy_since is not None else 0.0)
            held = self._held_done + (now - self._held_since if self._held_since is not None else 0.0)
            return busy, held, self.calls

    def _step(self, step, held=False):
        with self._lock:
            now = time.monotonic()
            if step > 0 and self._busy == 0:
                self._busy_since = now
            self._busy += step
            if step < 0 and self._busy == 0:
                self._busy_done += now - self._busy_since
                self._busy_since = None
            if held and step > 0:
                self._held_since = now
            elif held:
                self._held_done += now - self._held_since
                self._held_since = None

    def entered(self):
        """An entry function was called."""
        with self._lock:
            self.calls += 1
        self._step(+1)

    def left(self):
        self._step(-1)

    def hold_lock(self, seconds):
        """Holds the interpreter lock for `seconds` in a C function; one hold at a time."""
        self._step(+1, held=True)
        try:
            _USLEEP_HELD(int(seconds * 1e6))
        finally:
            self._step(-1, held=True)


def between(before, after):
    """The controller's own milliseconds, those holding the lock, and the calls
    into the entry functions, from one reading of the clock to another."""
    return (after[0] - before[0]) * 1000.0, (after[1] - before[1]) * 1000.0, after[2] - before[2]


def fields(own):
    """What a watchdog's second carries of the controller's time while a probe
    waited: also when the panel made no call meanwhile, as it may wait for
    one that began before the probe, or for the lock."""
    if not own or (own[0] < 0.05 and not own[2]):
        return {}
    return {"controller": round(own[0], 1), "entry_calls": own[2]}
