"""A recorded run as a source of steps: a replay runs them again, in order
per thread, each after the pause it had; entry functions answer as they did
in the recorded call of the same number."""

from .steps import ENTRY_FUNCTIONS, Plan, Step


class ReplaySource:
    def __init__(self, plan, init, threads, entries):
        self._plan = plan
        self.init = init  # [(pause, calls, src)]
        self.threads = threads  # thread -> [(pause, calls, src)]
        self.entries = entries  # entry function -> {call number: body}

    def plan(self):
        entries = {name: "function" for name in ENTRY_FUNCTIONS}
        entries.update(self._plan.get("entries", {}))
        return Plan(threads=[(name, self._plan.get("starts", {}).get(name, "ready")) for name in self.threads],
                    daemon=self._plan.get("daemon", True), entries=entries, init_steps=len(self.init))

    def step(self, thread, index):
        steps = self.init if thread == "init" else self.threads.get(thread, [])
        if index >= len(steps):
            return None
        pause, calls, src = steps[index]
        return Step(src, calls, pause)

    def behaviour(self, entry, index):
        return self.entries.get(entry, {}).get(index)

    def finished(self, stats):
        return all(stats.thread(name)["steps"] >= len(steps) for name, steps in self.threads.items())
