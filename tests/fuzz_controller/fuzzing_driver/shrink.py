"""Failing runs as replay controllers, shortened while they still fail.

The recorded steps up to the fault become a controller package that runs
them again (fuzzing_controller.replay). Shortening first keeps only the last steps
before the fault, then drops chunks of steps (ever smaller) as long as a run
of what is left fails the same way; each try is a run of the real program,
so it stops when its time is up and keeps the shortest replay that failed.
"""

import os
import shutil
import time

from . import session


def _kind(fault):
    # A crash is the same crash only on the same signal.
    if fault.kind == "crash":
        return fault.kind, fault.detail.split(" ")[2] if fault.detail.startswith("ended on") else fault.detail[:40]
    return fault.kind, None


def same_failure(expected, outcome):
    wanted = _kind(expected)
    return any(_kind(f) == wanted for f in outcome.faults)


class Items:
    """The recorded steps as (key, record), in the order they ran."""

    def __init__(self, calls, until=None):
        self.plan = next((c for c in calls if c.get("th") == "plan"), {})
        self.items = [c for c in calls if "src" in c and (until is None or c.get("t", 0.0) <= until + 0.5)]

    def replay_data(self, items):
        threads = {}
        init = []
        entries = {}
        for record in items:
            name = record["th"]
            if name == "init":
                init.append((record.get("p", 0.0), record.get("n", 1), record["src"]))
            elif name.startswith("entry:"):
                entries.setdefault(name[len("entry:"):], {})[record["i"]] = record["src"]
            else:
                threads.setdefault(name, []).append((record.get("p", 0.0), record.get("n", 1), record["src"]))
        starts = {name: start for name, start in self.plan.get("threads", [])}
        plan = {"daemon": self.plan.get("daemon", True), "entries": self.plan.get("entries", {}),
                "starts": {name: starts.get(name, "ready") for name in threads}}
        return plan, init, threads, entries


def write_controller(folder, seed, symptom, items, data, total):
    plan, init, threads, entries = data
    package = os.path.join(folder, "controller")
    os.makedirs(package, exist_ok=True)
    lines = [
        f'"""Replay of seed {seed}: {len(items)} of {total} recorded steps (SYMPTOM: what the run showed).',
        "",
        "Run it again with",
        "    python3 tests/fuzz_controller/fuzz_controller.py --replay <this folder>",
        '"""',
        "",
        "from fuzzing_controller.replay import ReplaySource",
        "from fuzzing_controller.runner import Runner",
        "",
        f"SEED = {seed!r}",
        f"SYMPTOM = {symptom!r}",
        "",
        f"PLAN = {plan!r}",
        "",
        "INIT = [",
        *(f"    {step!r}," for step in init),
        "]",
        "",
        "# thread -> [(pause before it, calls it makes, source)]",
        "THREADS = {",
    ]
    for name, steps in threads.items():
        lines.append(f"    {name!r}: [")
        lines.extend(f"        {step!r}," for step in steps)
        lines.append("    ],")
    lines += ["}", "", "# entry function -> {call number: body}", "ENTRIES = {"]
    for name, bodies in entries.items():
        lines.append(f"    {name!r}: {{")
        lines.extend(f"        {index!r}: {body!r}," for index, body in sorted(bodies.items()))
        lines.append("    },")
    lines += ["}", "",
              "globals().update(Runner.from_environment(ReplaySource(PLAN, INIT, THREADS, ENTRIES))"
              ".controller_functions())", ""]
    with open(os.path.join(package, "__init__.py"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


def replay_seconds(data):
    """How long the longest thread of a replay takes by its pauses, with room."""
    _, init, threads, _ = data
    longest = max([sum(p for p, _, _ in steps) for steps in threads.values()] + [0.0])
    return longest + 30.0


class Shrinker:
    def __init__(self, lavorix, seed, fault, calls, folder, budget, log=print):
        self.lavorix = lavorix
        self.seed = seed
        self.fault = fault
        self.recorded = Items(calls, fault.calls_until())
        self.folder = folder
        self.deadline = time.monotonic() + budget
        self.log = log
        self.tries = 0

    def fails(self, items):
        self.tries += 1
        data = self.recorded.replay_data(items)
        trial = os.path.join(self.folder, f"try-{self.tries}")
        write_controller(trial, self.seed, str(self.fault), items, data, len(self.recorded.items))
        outcome = session.run(self.lavorix, self.seed, replay_seconds(data),
                              [trial, session.FUZZ_DIR], replay=True, workdir=os.path.join(trial, "run"),
                              stacks=False, stop_on={self.fault.kind})
        failed = same_failure(self.fault, outcome)
        shutil.rmtree(trial, ignore_errors=True)
        self.log(f"    try {self.tries}: {len(items)} steps -> "
                 f"{'fails' if failed else 'passes'} ({'; '.join(map(str, outcome.faults)) or 'no fault'})")
        return failed

    def time_left(self):
        return time.monotonic() < self.deadline

    def shrink(self):
        """The shortest failing list of steps found, and whether any replay failed at all."""
        current = self.recorded.items
        if not current:
            return current, False
        if not self.fails(current):
            return current, False
        # The steps just before the fault first: the last 10, 30, 100, ...
        for keep in (10, 30, 100, 300, 1000, 3000):
            if keep >= len(current) or not self.time_left():
                break
            if self.fails(current[-keep:]):
                current = current[-keep:]
                break
        chunks = 2
        while len(current) > 1 and self.time_left():
            size = max(1, len(current) // chunks)
            removed = False
            for start in range(0, len(current), size):
                if not self.time_left():
                    break
                candidate = current[:start] + current[start + size:]
                if candidate and self.fails(candidate):
                    current = candidate
                    chunks = max(chunks - 1, 2)
                    removed = True
                    break
            if not removed:
                if size == 1:
                    break
                chunks = min(chunks * 2, len(current))
        return current, True

    def write(self, items, reproduced):
        final = os.path.join(self.folder, "replay")
        symptom = str(self.fault) + ("" if reproduced else " (the replay did not fail again)")
        write_controller(final, self.seed, symptom, items, self.recorded.replay_data(items),
                         len(self.recorded.items))
        return final
