"""What counts as a fault, judged from the watchdog's seconds and the program's end.

crash   the program ended on a signal, or a sanitizer reported
hang    a dialog took longer than the bound to open (HANG_MS times the
        machine's slowdown, at least HANG_MS and at most HANG_MAX_MS: a
        loaded machine slows every answer, a slow path in the panel only
        some; the slowdown is the larger of the one the watchdog measured at
        rest in the same run and the one the driver measures while it runs,
        see machine()), not counting the controller's
        own time meanwhile, for which the panel waits by design: its entry
        functions running or a thread of it holding the interpreter lock
        (each moment once, as the watchdog writes it: "controller"), and
        ENTRY_CALL_MS for each call into an entry function (the hand-over to
        the interpreter's thread and back, which the controller's busy
        threads slow); nor a wait that lasted until the program ended by a
        poweroff or reboot (the stop before the command waits for the
        controller, within its own bound); no Ready; the watchdog fell silent
growth  the resident memory read at two quiet points in a row (the steps
        held, the start state written back, the panel settled: see
        fuzzing_controller.quiet) more than GROWTH_MIB over its level, the first such
        reading after the first minute. What the panel shows holds memory
        while it is shown; a leak stays when it is gone, while the garbage
        of the QML engine's JavaScript heap (large lists converted for the
        pages) goes only at its next collection, which the panel's memory
        trim asks for within about 20 s: so two readings
flood   the panel itself (not the controller's [Py] lines, not its prints)
        logged more than FLOOD_LINES lines in a second
exit    the program ended with another code than 0, on SIGTERM or before
        it, or SIGTERM did not end it within the stop's bound (STOP_BOUND for
        the controller and STOP_MARGIN for the rest of the shutdown)
"""

import os
import re
import time
from dataclasses import dataclass

HANG_MS = 2000.0
# Once after Ready, with the steps held, the watchdog measures how much
# longer than its CPU time a piece of work takes on a thread of the program
# ("rest_slowdown": 1 on an idle machine, about 3 with a dozen busy loops
# on 8 cores). The driver measures its own the same way every second while
# the run goes on, as other work on the machine comes and goes (machine()).
# The cap keeps a start that was itself slow from hiding hangs.
HANG_MAX_MS = 5 * HANG_MS
# What one call into an entry function costs the waiting panel besides the
# time inside it (measured: 0.6 ms a call over 9000 dialog reports).
ENTRY_CALL_MS = 1.0
FLOOD_LINES = 1000
GROWTH_MIB = 64.0
GROWTH_AFTER = 60.0
# Seconds the interpreter's stop may wait for the controller, as the program
# declares it, and room for the rest of the shutdown on a busy machine.
def _program_stop_bound():
    header = os.path.join(os.path.dirname(__file__), "..", "..", "..", "qt", "host", "hoststop.h")
    with open(header, encoding="utf-8") as source:
        found = re.search(r"std::chrono::seconds\s+bound\{(\d+)\}", source.read())
    if not found:
        raise RuntimeError(f"no stop bound in {header}")
    return float(found.group(1))


STOP_BOUND = _program_stop_bound()
STOP_MARGIN = 10.0
# The watchdog writes every second, except during a quiet point (at most
# about 30 s when the panel answers slowly).
SILENT_SECONDS = 40.0


# What a seed's replay is shortened for when it showed several.
SEVERITY = ["crash", "exit", "hang", "flood", "growth"]


class MachineLoad:
    """How much longer than its CPU time a piece of work takes in the driver
    (a process of its own, beside the program): one piece of PIECE_S CPU
    seconds at a time, and the median of the last WINDOW pieces, so that a
    load lasting some seconds counts and a burst of one piece does not."""

    PIECE_S = 0.02
    WINDOW = 7

    def __init__(self):
        self.ratios = []

    def measure(self):
        wall, cpu = time.monotonic(), time.process_time()
        while time.process_time() - cpu < self.PIECE_S:
            sum(range(1000))
        elapsed, used = time.monotonic() - wall, time.process_time() - cpu
        # A piece never takes less than its CPU time: a ratio below 1 is only
        # the two clocks read one after the other.
        self.ratios = (self.ratios + [max(1.0, elapsed / max(used, 1e-6))])[-self.WINDOW:]
        return self.slowdown()

    def slowdown(self):
        ordered = sorted(self.ratios)
        return ordered[len(ordered) // 2] if ordered else 1.0


@dataclass
class Fault:
    kind: str
    detail: str
    t: float = None  # the controller's clock (seconds since it was imported)

    def __str__(self):
        at = f" at {self.t:.1f} s" if self.t is not None else ""
        return f"{self.kind}{at}: {self.detail}"

    def calls_until(self):
        """The controller's clock up to which its calls may have led to this fault.

        A crash or a wrong end comes after every call recorded (the watchdog's
        last second may be up to a second older); the others at their second."""
        return None if self.kind in ("crash", "exit") else self.t

    def signature(self):
        """What tells this fault from others of its kind: a crash's signal, a flood's line, an end's code."""
        if self.kind == "crash":
            return self.kind, self.detail.split(" (")[0]  # the signal, and whether in the run or in its end
        if self.kind == "flood":
            return self.kind, self.detail.split("most often")[-1].split(": ", 1)[-1]
        if self.kind == "exit":
            return self.kind, re.sub(r"[\d.]+ s\b", "", self.detail)
        return self.kind, ""


class Judge:
    def __init__(self, sanitized=False, growth_after=GROWTH_AFTER):
        # Under a sanitizer the program runs several times slower and its
        # memory is the sanitizer's: timing gets room, growth is not judged.
        self.room = 5 if sanitized else 1  # timing room under a sanitizer
        self.hang_ms = HANG_MS * self.room
        self.rest_slowdown = None
        self.machine_slowdown = None
        self.judge_growth = not sanitized
        self.growth_after = growth_after
        self.faults = []
        self.hanging = False  # a dialog is overdue right now
        self.ready_t = None
        self.baseline = None
        self.over_before = False  # the last quiet reading was over the growth bound
        self.last = None
        self.figures = {"rtt_max": 0.0, "rtt_count": 0, "rss_first": None, "rss_max": 0.0, "panel_max": 0,
                        "panel_max_top": None, "records": 0}
        self._seen = set()

    def fault(self, kind, detail, t=None):
        # One fault of a kind per run is enough to tell; the first one says the most.
        if kind not in self._seen:
            self._seen.add(kind)
            self.faults.append(Fault(kind, detail, t))

    def add(self, record):
        figures = self.figures
        figures["records"] += 1
        t = record.get("t", 0.0)
        previous = self.last
        self.last = record
        if record.get("ready") and self.ready_t is None:
            self.ready_t = t
        if record.get("rest_rtt") is not None:
            self.figures["rest_rtt"] = record["rest_rtt"]
        if record.get("rest_slowdown") is not None and record.get("rest_held"):
            self.calibrate(record["rest_slowdown"])
        rss = record.get("rss")
        if rss is not None:
            if figures["rss_first"] is None and self.ready_t is not None:
                figures["rss_first"] = rss
            figures["rss_max"] = max(figures["rss_max"], rss)
        self._quiet_reading(record, t)
        rtt = record.get("rtt")
        if rtt is not None:
            figures["rtt_max"] = max(figures["rtt_max"], rtt)
            figures["rtt_count"] += 1
        own = (record.get("controller") or 0.0) + (record.get("entry_calls") or 0) * ENTRY_CALL_MS
        waited = max(rtt or 0.0, record.get("pending") or 0.0)
        self.hanging = (record.get("pending") or 0.0) - own > self.hang_ms
        if waited - own > self.hang_ms:
            inside = ""
            if own:
                held = record.get("held") or 0.0
                inside = (f", {own:.0f} ms of it the controller's own (in its entry functions"
                          f"{f' or holding the interpreter lock, {held:.0f} ms' if held else ''})")
            self.fault("hang", f"a dialog took {waited:.0f} ms to open (round trip{inside}; "
                               f"bound {self.hang_ms:.0f} ms)", t)
        interval = t - previous["t"] if previous else 1.0
        panel = record.get("panel", 0)
        rate = panel / max(interval, 1.0)
        if panel > figures["panel_max"]:
            figures["panel_max"] = panel
            figures["panel_max_top"] = record.get("top")
        if rate > FLOOD_LINES:
            top = record.get("top") or ["?", 0]
            self.fault("flood", f"the panel logged {panel} lines in {interval:.1f} s; most often "
                                f"({top[1]}x): {top[0]!r}", t)

    def calibrate(self, slowdown):
        """The hang bound on a machine that slows the program's threads `slowdown` times."""
        self.rest_slowdown = slowdown
        self.figures["rest_slowdown"] = slowdown
        self._bound()

    def machine(self, slowdown):
        """The slowdown the driver measures now, beside the program (see
        MachineLoad): a load that came after the measure at rest widens the
        bound while it lasts, one that went narrows it back to that measure."""
        self.machine_slowdown = slowdown
        self.figures["machine_slowdown_max"] = max(self.figures.get("machine_slowdown_max", 0.0), slowdown)
        self._bound()

    def _bound(self):
        slowdown = max(self.rest_slowdown or 1.0, self.machine_slowdown or 1.0)
        self.hang_ms = min(max(HANG_MS, HANG_MS * slowdown), HANG_MAX_MS) * self.room
        self.figures["hang_ms"] = max(self.figures.get("hang_ms", 0.0), self.hang_ms)

    def _quiet_reading(self, record, t):
        quiet = record.get("quiet")
        if quiet is None or not record.get("quiet_settled") or self.ready_t is None:
            return
        self.figures["quiet_max"] = max(self.figures.get("quiet_max", 0.0), quiet)
        if self.baseline is None:
            if t - self.ready_t >= self.growth_after:
                self.baseline = quiet
                self.figures["rss_baseline"] = quiet
            return
        over = quiet - self.baseline > GROWTH_MIB
        if self.judge_growth and over and self.over_before:
            self.fault("growth", f"resident memory {quiet:.0f} MiB at a quiet point and over "
                                 f"{self.baseline + GROWTH_MIB:.0f} MiB at the one before, its level "
                                 f"{self.baseline:.0f} MiB", t)
        self.over_before = over

    def ended_by_power_command(self):
        """The program ended by a poweroff or reboot the controller asked for.
        A probe still waiting then waited for the stop before the command,
        which has its own bound: its hang is no fault."""
        if not self.last or not self.last.get("pending"):
            return
        posted = self.last["t"] - self.last["pending"] / 1000.0
        self.faults = [f for f in self.faults if not (f.kind == "hang" and f.t is not None and f.t >= posted)]

    def summary(self):
        figures = dict(self.figures)
        if self.last:
            for key in ("steps", "calls", "raised", "errors"):
                figures[key] = self.last.get(key)
        return figures
