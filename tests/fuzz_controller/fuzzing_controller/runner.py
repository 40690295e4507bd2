"""Runs the steps: the threads, the entry functions and init of the controller.

A source gives the steps (drawn from a seed, or read from a replay); the
runner runs each thread's steps one after the other, records each before it
runs, and answers the panel's calls with the entry functions' behaviours:
return, raise, return a value of a wrong type, take up to a second, hold the
interpreter lock for up to a second, or make calls of their own.

The runner keeps the controller's own clock for the watchdog: the time in
which an entry function runs or a step holds the interpreter lock (see
hold_lock), each moment counted once. The panel waits for both by design.
"""

import collections
import faulthandler
import os
import threading
import time
import types

import _std_redirects
import tavrik

from . import prelude, quiet, steps, surface
from .clock import ControllerClock
from .record import now, open_output, short
from .watchdog import Watchdog

# The modules a step names: tavrik, _std_redirects and every submodule the
# program made, by name (tavrik.gui as gui), the submodules in alphabetical order.
MODULES = {"tavrik": tavrik, "_std_redirects": _std_redirects}
MODULES.update(sorted((name, value) for name, value in vars(tavrik).items() if isinstance(value, types.ModuleType)))

# An entry function takes at most one second, and one slow call in five
# seconds at most: a controller that keeps the panel waiting longer is not
# what the watchdog is there to find. The same holds for holding the
# interpreter lock.
SLOW_GAP = 5.0


def _dump_stacks_on_crash():
    """The Python threads' stacks go to pystacks.txt on a crash (the watchdog adds them on a hang)."""
    folder = os.environ.get("FUZZ_OUT")
    if not folder:
        return
    stacks = open(os.path.join(folder, "pystacks.txt"), "a")  # open as long as the process lives
    faulthandler.enable(file=stacks, all_threads=True)


class Stats:
    """Per thread: steps run, calls made, steps that raised; and where each thread is."""

    def __init__(self):
        self.threads = {}
        self.errors = collections.Counter()

    def thread(self, name):
        return self.threads.setdefault(name, {"steps": 0, "calls": 0, "raised": 0, "at": -1})

    def snapshot(self):
        threads = dict(self.threads)
        return {"steps": sum(t["steps"] for t in threads.values()),
                "calls": sum(t["calls"] for t in threads.values()),
                "raised": sum(t["raised"] for t in threads.values()),
                "at": {name: t["at"] for name, t in threads.items()},
                "errors": dict(self.errors.most_common(8))}


class GeneratedSource:
    """Steps drawn from a seed, without end."""

    def __init__(self, seed, signatures):
        listed = surface.load(signatures)
        constructors = {}
        for qualname, info in listed.classes.items():
            if any(m.kind == "init" and any(p.default == "*" for p in m.params) for m in info.members):
                module = MODULES.get(info.module.rsplit(".", 1)[-1])
                cls = getattr(module, info.name, None)
                if cls is not None:
                    constructors[qualname] = surface.overloads(cls)
        self.seed = seed
        self.maker = steps.StepMaker(listed, seed, constructors)

    def plan(self):
        return self.maker.plan()

    def step(self, thread, index):
        return self.maker.step(thread, index)

    def behaviour(self, entry, index):
        return self.maker.behaviour(entry, index)


class Runner:
    def __init__(self, source, seed):
        self.source = source
        self.seed = seed
        self.plan = source.plan()
        self.stats = Stats()
        self.out = open_output("calls.jsonl")
        self.gate = quiet.Gate()
        # The controller's own time, for the watchdog (see clock).
        self.clock = ControllerClock()
        self.watchdog = Watchdog(self.snapshot, self.clock.totals, self.gate)
        self.entry_calls = collections.Counter()
        self.slow_lock = threading.Lock()
        self.slow_until = {"slow": -SLOW_GAP, "hold_lock": -SLOW_GAP}
        self.started = set()
        self.namespace = {name: value for name, value in vars(prelude).items() if not name.startswith("_")}
        self.namespace.update(MODULES)
        self.namespace.update({"H": {}, "slow": self.slow, "hold_lock": self.hold_lock})

    @classmethod
    def from_environment(cls, source=None):
        seed = int(os.environ.get("FUZZ_SEED", "1"))
        if source is None:
            signatures = os.environ.get("FUZZ_SIGNATURES") or os.path.join(
                os.path.dirname(__file__), "..", "..", "py", "signatures")
            source = GeneratedSource(seed, signatures)
        return cls(source, seed)

    def snapshot(self):
        figures = self.stats.snapshot()
        finished = getattr(self.source, "finished", None)
        if finished is not None:
            figures["done"] = finished(self.stats)
        return figures

    # --- running steps -------------------------------------------------------

    def run(self, thread, index, step):
        """Runs one step; what it raises is counted, not passed on."""
        stats = self.stats.thread(thread)
        stats["at"] = index
        self.out.write({"th": thread, "i": index, "t": round(now(), 4), "p": round(step.pause, 4), "n": step.calls,
                        "src": step.src})
        try:
            exec(compile(step.src, f"<{thread} {index}>", "exec"), self.namespace)
        except BaseException as error:  # a step that raises is a step like any other
            stats["raised"] += 1
            self.stats.errors[type(error).__name__] += 1
        stats["steps"] += 1
        stats["calls"] += step.calls

    def _allowed(self, kind, seconds):
        """`seconds` (at most 1), or 0 when another call of this kind was less than SLOW_GAP ago."""
        with self.slow_lock:
            start = time.monotonic()
            if start < self.slow_until[kind] + SLOW_GAP:
                return 0.0
            seconds = max(0.0, min(seconds, 1.0))
            self.slow_until[kind] = start + seconds
            return seconds

    def slow(self, seconds):
        """Waits `seconds` (at most 1) unless another slow call was less than SLOW_GAP ago."""
        time.sleep(self._allowed("slow", seconds))

    def hold_lock(self, seconds):
        """Holds the interpreter lock for `seconds` (at most 1, one hold in
        SLOW_GAP seconds) in a C function, as a controller's long work in C
        does: no Python thread runs meanwhile, and every call of the panel
        into the controller waits. It runs on the controller's clock."""
        seconds = self._allowed("hold_lock", seconds)
        if seconds:
            self.clock.hold_lock(seconds)

    def _thread_main(self, name):
        index = 0
        while True:
            step = self.source.step(name, index)
            if step is None:
                return
            time.sleep(step.pause)
            self.gate.enter()
            try:
                self.run(name, index, step)
            finally:
                self.gate.leave()
            index += 1

    def start_threads(self, when):
        for name, start in self.plan.threads:
            if start == when and name not in self.started:
                self.started.add(name)
                threading.Thread(target=self._thread_main, args=(name,), name=f"fuzz-{name}",
                                 daemon=self.plan.daemon).start()

    # --- the controller's functions -----------------------------------------

    def init(self, debug):
        _dump_stacks_on_crash()
        self.out.write({"th": "plan", "seed": self.seed, "t": round(now(), 4), "threads": self.plan.threads,
                        "daemon": self.plan.daemon, "entries": self.plan.entries, "init_steps": self.plan.init_steps,
                        "pid": os.getpid()})
        self.watchdog.start_state = quiet.StartState(MODULES.values())
        self.watchdog.start()
        for index in range(self.plan.init_steps):
            step = self.source.step("init", index)
            if step is None:
                break
            self.run("init", index, step)
        self.start_threads("init")

    def _entry(self, name):
        def entry(*args):
            if name == "gui_value_from_cpp" and args:
                self.watchdog.observe(args[0], args[1] if len(args) > 1 else None)
                if self.watchdog.ready.is_set():
                    self.start_threads("ready")
            self.clock.entered()
            try:
                return self._behave(name, args)
            finally:
                self.clock.left()

        entry.__name__ = name
        return entry

    def _behave(self, name, args):
        """What the plan has the entry function do on this call."""
        index = self.entry_calls[name]
        self.entry_calls[name] += 1
        body = self.source.behaviour(name, index)
        if body is None or body == "return None":
            return None
        if not self.gate.enter(wait=False):
            return None  # a quiet point: the call keeps its number, without its behaviour
        try:
            return self._record_and_call(name, index, body, args)
        finally:
            self.gate.leave()

    def _record_and_call(self, name, index, body, args):
        thread = f"entry:{name}"
        stats = self.stats.thread(thread)
        stats["at"] = index
        self.out.write({"th": thread, "i": index, "t": round(now(), 4), "args": [short(a, 60) for a in args],
                        "src": body})
        stats["steps"] += 1
        stats["calls"] += 1
        return self._call_body(thread, index, body, args)

    def _call_body(self, thread, index, body, args):
        source = "def _behaviour(key=None, value=None, *rest):\n" + "\n".join(
            "    " + line for line in body.splitlines())
        scope = dict(self.namespace)
        exec(compile(source, f"<{thread} {index}>", "exec"), scope)
        return scope["_behaviour"](*args)

    def controller_functions(self):
        """init and the entry functions as the plan has them (an int, None, or left out)."""
        functions = {"init": self.init}
        for name, kind in self.plan.entries.items():
            if kind == "function":
                functions[name] = self._entry(name)
            elif kind == "none":
                functions[name] = None
            elif kind == "int":
                functions[name] = 42
        return functions

