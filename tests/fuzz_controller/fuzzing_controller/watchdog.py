"""The watchdog: once a second, how the panel answers, what it holds and logs.

Every second it asks for a dialog and measures the time until the panel
reports it open (the dialog-state report the controller receives), then
closes it; it reads the resident memory (every ten seconds also what
malloc holds in use and keeps free, and Python's block count, which tell a
fragmented heap from memory in use) and counts the lines the log got
since the last second: the panel's own entries, the controller's ([Py]) and
what the controller printed to standard error. Each second becomes one line
of watch.jsonl in $FUZZ_OUT, which the driver reads while the run goes on.

Every QUIET_EVERY seconds it holds the steps for a quiet point (see quiet)
and writes the resident memory read there beside the second.

Once Ready has come it first measures, with the steps held, the panel's
round trip at rest (REST_PROBES probes one after the other, their median
as "rest_rtt", ms) and how much a loaded machine slows a thread of the
program ("rest_slowdown", see slowdown), beside the first second. The
driver's hang bound grows with the slowdown: the round trip at rest, about
a millisecond, hardly shows a load that slows a long answer threefold.

The dialogs carry ids of their own (from PROBE_ID_BASE up), which the steps
never use, so the report of a probe is told from every other.

The panel waits for the controller where it hands a value from QML to an
entry function, and every call into the controller waits while a thread of
the controller holds the interpreter lock. The controller's own time while
a probe waited (inside its entry functions or holding the lock, each moment
once; see the runner's clock) is written beside the round trip or the
pending wait ("controller", ms; "held", the lock's part), with the number of
calls the panel made into the entry functions meanwhile ("entry_calls"),
and the driver counts only the rest against the panel.
"""

import ctypes
import os
import statistics
import sys
import threading
import time
import traceback

from tavrik.gui import Gui, GuiEnum, PageEnum

from . import quiet
from .clock import between, fields
from .logtail import LogTail
from .record import now, open_output

PROBE_ID_BASE = 900_000_000
PROBE_DESCRIPTION = "fuzz-watchdog"
# A probe pending this long has the Python threads' stacks written (the
# driver's hang limit; the driver takes the program's own from gdb).
STACKS_AFTER_MS = 2000.0
# The C heap's figures are read every this many seconds.
HEAP_EVERY = 10
# Probes at rest after Ready, and how often the watchdog tries to hold the
# steps for them (each try waits up to quiet.HOLD_WAIT) before it measures
# with them running.
REST_PROBES = 5
REST_TRIES = 5
# The machine's slowdown, measured beside them: pieces of work, CPU seconds each.
REST_PIECES = 5
REST_PIECE_S = 0.05


class _MallInfo2(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in
                ("arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks", "fsmblks", "uordblks", "fordblks",
                 "keepcost")]


def _mallinfo2():
    try:
        function = ctypes.CDLL(None).mallinfo2
    except (OSError, AttributeError):
        return None
    function.restype = _MallInfo2
    return function


_MALLINFO2 = _mallinfo2()


def heap_mib():
    """What the C heap holds (malloc's blocks in use, mmapped ones included)
    and what it keeps free, in MiB: tells memory in use from memory the
    allocator did not give back."""
    if _MALLINFO2 is None:
        return None
    info = _MALLINFO2()
    return round((info.uordblks + info.hblkhd) / 2**20, 1), round(info.fordblks / 2**20, 1)


def resident_mib():
    try:
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def slowdown(pieces=REST_PIECES, piece_s=REST_PIECE_S):
    """How much longer than its CPU time a piece of work takes on this
    thread: 1 on an idle machine, more where the thread waits for a CPU, as
    the panel's threads then wait. The least of a few pieces: a lasting
    load slows each, a short burst elsewhere only some."""
    ratios = []
    for _ in range(pieces):
        wall, cpu = time.monotonic(), time.thread_time()
        while time.thread_time() - cpu < piece_s:
            sum(range(1000))
        ratios.append((time.monotonic() - wall) / max(time.thread_time() - cpu, 1e-6))
    return min(ratios)


class Watchdog:
    def __init__(self, snapshot, controller_totals=lambda: (0.0, 0.0, 0), gate=None):
        self.snapshot = snapshot  # the runner's counters, read once a second
        # The controller's own seconds so far, those holding the lock, and the calls into its entry functions.
        self.controller_totals = controller_totals
        self.gate = gate  # holds the steps at a quiet point
        self.start_state = None  # what a quiet point writes back, read at init
        self.pages_shown = False  # each page once, at the first quiet point
        self.number = 0  # of the next probe
        # The panel's last dialog report, and whether it had a dialog open.
        self.reported = threading.Event()
        self.dialog_open = False
        self.clock_at_post = (0.0, 0.0, 0)
        self.clock_at_open = (0.0, 0.0, 0)
        # The controller's seconds holding the interpreter lock at the last record.
        self.held_at_record = 0.0
        self.ready = threading.Event()
        self.opened = threading.Event()
        self.expected = None
        self.opened_at = None
        self.out = open_output("watch.jsonl")
        self.tail = LogTail(os.environ.get("FUZZ_PANEL_LOG"))
        self.stacks_written = False
        self.records = 0
        self.rest_tries = 0

    def observe(self, key, value):
        """Called first in every gui_value_from_cpp; never raises."""
        try:
            if key == GuiEnum.Ready:
                # The steps wait for the round trip at rest (the threads
                # from Ready start right after this).
                if self.gate is not None and not self.ready.is_set():
                    self.gate.close(0)
                self.ready.set()
            elif key == GuiEnum.DialogData and isinstance(value, dict):
                current = value.get("current")
                if "current" in value:
                    self.dialog_open = current is not None
                    self.reported.set()
                if isinstance(current, (list, tuple)) and current and current[0] == self.expected:
                    self.opened_at = time.monotonic()
                    self.clock_at_open = self.controller_totals()
                    self.opened.set()
        except Exception:
            pass

    def start(self):
        threading.Thread(target=self._run, name="fuzz-watchdog", daemon=True).start()

    def _probe(self):
        number = self.number
        self.number += 1
        self.expected = PROBE_ID_BASE + number
        self.opened.clear()
        self.clock_at_post = self.controller_totals()
        Gui.question("Wächter", f"Antwortzeit {number}", {"id": self.expected, "description": PROBE_DESCRIPTION,
                                                          "yes": "OK"})
        return time.monotonic()

    def _run(self):
        posted = None  # when the open probe was posted
        tick = time.monotonic()
        next_quiet = None
        quiet_reading = {}
        while True:
            tick += 1.0
            rtt = None
            own = None
            if self.ready.is_set() and self.rest_tries is not None:
                quiet_reading = {**quiet_reading, **self._rest()}
                tick = time.monotonic()
            if posted is None and self.ready.is_set() and self.rest_tries is None:
                try:
                    posted = self._probe()
                except Exception:
                    posted = None
            if posted is not None and self.opened.wait(max(0.0, tick - time.monotonic())):
                rtt = (self.opened_at - posted) * 1000.0
                own = between(self.clock_at_post, self.clock_at_open)
                self._close_probe()
                posted = None
            time.sleep(max(0.0, tick - time.monotonic()))
            if posted is not None and not self.stacks_written and time.monotonic() - posted > STACKS_AFTER_MS / 1000:
                self._write_stacks()
            if posted is not None:
                own = between(self.clock_at_post, self.controller_totals())
            self._write(rtt, posted, own, quiet_reading)
            quiet_reading = {}
            if self.ready.is_set() and next_quiet is None:
                next_quiet = time.monotonic() + quiet.QUIET_EVERY
            if posted is None and next_quiet is not None and time.monotonic() >= next_quiet \
                    and self.gate is not None and self.start_state is not None:
                try:
                    quiet_reading = self._quiet_point()
                except Exception as error:  # the watchdog goes on whatever a quiet point meets
                    quiet_reading = {"quiet_skipped": repr(error)[:200]}
                next_quiet = time.monotonic() + quiet.QUIET_EVERY
                tick = time.monotonic()

    def _rest(self):
        """The panel's round trip at rest, once: the median of REST_PROBES
        probes while the steps are held (the gate closed at Ready). When
        the steps under way have not ended within REST_TRIES tries, it is
        measured with them running."""
        self.rest_tries += 1
        held = self.gate is None or self.gate.close(quiet.HOLD_WAIT)
        if not held and self.rest_tries < REST_TRIES:
            return {}  # the gate stays closed for the next try
        times = []
        try:
            for _ in range(REST_PROBES):
                # From before the call: the report may come before it returns.
                before = time.monotonic()
                try:
                    self._probe()
                except Exception:
                    break
                if not self.opened.wait(quiet.SETTLE_WAIT):
                    self._close_probe()
                    break
                times.append((self.opened_at - before) * 1000.0)
                self.reported.clear()
                self._close_probe()
                self.reported.wait(quiet.SETTLE_WAIT)
            # Still held: the steps' threads would take the GIL from the pieces.
            factor = slowdown() if times else None
        finally:
            if self.gate is not None:
                self.gate.open()
        self.rest_tries = None
        if not times:
            return {"rest_skipped": True}
        return {"rest_rtt": round(statistics.median(times), 1), "rest_held": held,
                "rest_slowdown": round(factor, 2)}

    def _close_probe(self):
        try:
            Gui.close_dialog(self.expected, False)
        except Exception:
            pass

    def _quiet_point(self):
        """Holds the steps, restores the start state and reads the memory
        once the panel has shown it; what it read goes into the next record."""
        started = time.monotonic()
        if not self.gate.close(quiet.HOLD_WAIT):
            self.gate.open()
            return {"quiet_skipped": "steps under way"}
        # The record's own count is taken after the quiet point, when steps may have run again.
        held_after = self.snapshot()["steps"]
        try:
            self.start_state.restore()
            if not self.pages_shown:
                self._show_every_page()
                self.start_state.restore()
            # The first answer comes after everything posted before it, and
            # tells whether dialogs remain; the last after what closing them let go.
            settled = self._answered()
            self._close_dialogs()
            settled = self._answered() and settled
            quiet.trim()
            reading = {"quiet": resident_mib(), "quiet_settled": settled, "quiet_after_steps": held_after,
                       "quiet_dialog_open": self.dialog_open, "quiet_unrestored": self.start_state.unrestored()}
            heap = heap_mib()
            if heap is not None:
                reading["quiet_heap"] = heap[0]
        finally:
            self.gate.open()
        reading["quiet_s"] = round(time.monotonic() - started, 1)
        return reading

    def _show_every_page(self):
        """A page is made when first shown and then kept: every reading
        after the first holds them all, whichever the steps had chosen."""
        self.pages_shown = True
        deadline = time.monotonic() + quiet.PAGES_TIME
        for page in PageEnum.__members__.values():
            if time.monotonic() > deadline:
                return
            try:
                Gui.page = page
            except Exception:
                continue
            self._answered()

    def _close_dialogs(self):
        """Closes the current dialog while the panel reports one open."""
        deadline = time.monotonic() + quiet.CLOSE_TIME
        while self.dialog_open and time.monotonic() < deadline:
            self.reported.clear()
            try:
                Gui.close_current_dialog(False)
            except Exception:
                return
            if not self.reported.wait(1.0):
                return

    def _answered(self):
        """A probe opened and closed again, both reported."""
        try:
            self._probe()
        except Exception:
            return False
        opened = self.opened.wait(quiet.SETTLE_WAIT)
        self.reported.clear()
        self._close_probe()
        return opened and self.reported.wait(quiet.SETTLE_WAIT)

    def _write_stacks(self):
        """Where each Python thread is while a probe waits: read from this
        thread, between bytecodes, which is safe where a signal is not."""
        self.stacks_written = True
        folder = os.environ.get("FUZZ_OUT")
        if not folder:
            return
        names = {thread.ident: thread.name for thread in threading.enumerate()}
        try:
            with open(os.path.join(folder, "pystacks.txt"), "a") as out:
                out.write(f"--- a probe pending for over {STACKS_AFTER_MS:.0f} ms, at {now():.1f} s\n")
                for ident, frame in sys._current_frames().items():
                    out.write(f"\nThread {names.get(ident, ident)}:\n")
                    out.writelines(traceback.format_stack(frame))
        except Exception:
            pass

    def _write(self, rtt, posted, own, quiet_reading):
        counts, shapes = self.tail.read()
        record = {"t": round(now(), 3), "ready": self.ready.is_set(), "rss": resident_mib(), **counts,
                  **quiet_reading}
        # Every HEAP_EVERY seconds: malloc walks its free blocks to count them.
        if self.records % HEAP_EVERY == 0:
            heap = heap_mib()
            if heap is not None:
                record["heap"], record["heap_free"] = heap
            # pymalloc's blocks: what the controller's Python objects hold.
            record["py_blocks"] = sys.getallocatedblocks()
        self.records += 1
        if rtt is not None:
            record["rtt"] = round(rtt, 1)
        if posted is not None:
            record["pending"] = round((time.monotonic() - posted) * 1000.0, 1)
        record.update(fields(own))
        # The lock held since the last record: this thread cannot write while
        # it is held, so a hold lands whole in the record after it.
        held = self.controller_totals()[1]
        if held - self.held_at_record >= 0.00005:
            record["held"] = round((held - self.held_at_record) * 1000.0, 1)
        self.held_at_record = held
        if shapes:
            shape, count = shapes.most_common(1)[0]
            record["top"] = [shape.decode("utf-8", "replace"), count]
        record.update(self.snapshot())
        self.out.write(record)
