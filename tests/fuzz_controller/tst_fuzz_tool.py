#!/usr/bin/env python3
"""The fuzzer's own parts that run without the program: the listed surface,
the steps drawn from a seed, the log's counting, the judge and the
shortening of a failing replay."""

import ast
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from fuzzing_driver import judge, session, shrink  # noqa: E402
from fuzzing_controller import clock, logtail, quiet, steps, surface, values  # noqa: E402

SIGNATURES = os.path.join(os.path.dirname(HERE), "py", "signatures")
SEEDS = (1, 2, 3, 4711)


def _prelude_names():
    """What the prelude defines at its top level (it imports tavrik, so it is read, not imported)."""
    with open(os.path.join(HERE, "fuzzing_controller", "prelude.py"), encoding="utf-8") as prelude:
        tree = ast.parse(prelude.read())
    names = set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.Assign):
            names.update(t.id for t in node.targets if isinstance(t, ast.Name))
        elif isinstance(node, (ast.Import, ast.ImportFrom)):
            names.update((a.asname or a.name).split(".")[0] for a in node.names)
    return {n for n in names if not n.startswith("_")}


def _free_names(source):
    """The names a piece of source reads that it does not bind itself."""
    tree = ast.parse(source)
    bound = {n.id for n in ast.walk(tree) if isinstance(n, ast.Name) and isinstance(n.ctx, ast.Store)}
    bound |= {a.arg for n in ast.walk(tree) if isinstance(n, ast.Lambda) for a in n.args.args}
    return {n.id for n in ast.walk(tree) if isinstance(n, ast.Name) and isinstance(n.ctx, ast.Load)} - bound


class Surface(unittest.TestCase):
    def setUp(self):
        self.listed = surface.load(SIGNATURES)

    def test_every_listed_line_is_read(self):
        self.assertEqual(self.listed.unread, [])
        self.assertIn("tavrik.gui.PageEnum", self.listed.enums)
        self.assertEqual(self.listed.classes["tavrik.gui.GuiClass"].instance, "Gui")

    def test_types_are_parsed_into_trees(self):
        self.assertEqual(str(surface.parse_type("Annotated[list[tavrik.actuator.DOut], FixedSize(13)]")),
                         "Annotated[list[tavrik.actuator.DOut], FixedSize(13)]")
        question = next(m for m in self.listed.callables() if m.name == "question")
        self.assertEqual([(p.name, str(p.type)) for p in question.params],
                         [("title", "str"), ("text", "str"), ("options", "dict[str, typing.Any]")])
        toast = next(m for m in self.listed.callables() if m.name == "toast_notify")
        self.assertEqual([p.default for p in toast.params], [None, None, "ColorEnum.Transparent", "1000"])

    def test_the_steps_reach_every_listed_callable(self):
        maker = steps.StepMaker(self.listed, 1)
        listed = {f"{m.owner}.{m.name}" for m in self.listed.callables()} - steps.EXCLUDED
        self.assertEqual(sorted(listed - set(maker.by_name)), [])
        self.assertEqual(sorted(set(steps.FOCUS) - set(maker.by_name)), [])


class Steps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.listed = surface.load(SIGNATURES)
        cls.allowed = (_prelude_names() | set(cls.listed.modules) | {"H", "slow", "hold_lock", "key", "value"}
                       | set(dir(__builtins__)))

    def test_a_step_depends_on_its_seed_thread_and_number_only(self):
        first = steps.StepMaker(self.listed, 4711)
        second = steps.StepMaker(self.listed, 4711)
        late = [second.step("t1", i) for i in (300, 0, 299)]
        self.assertEqual([s.src for s in late], [first.step("t1", i).src for i in (300, 0, 299)])
        self.assertEqual(first.plan(), second.plan())
        self.assertEqual(first.behaviour("gui_value_from_cpp", 17), second.behaviour("gui_value_from_cpp", 17))
        other = steps.StepMaker(self.listed, 4712)
        self.assertNotEqual([first.step("t0", i).src for i in range(20)], [other.step("t0", i).src for i in range(20)])

    def test_every_step_compiles_and_names_only_what_the_controller_offers(self):
        for seed in SEEDS:
            maker = steps.StepMaker(self.listed, seed)
            sources = [maker.step(thread, i).src for thread in ("init", "t0", "t3") for i in range(700)]
            sources += ["def entry(key, value):\n" + "\n".join("    " + line for line in body.splitlines())
                        for body in (maker.behaviour(name, i) for name in steps.ENTRY_FUNCTIONS for i in range(80))]
            for source in sources:
                with self.subTest(seed=seed, source=source[:120]):
                    compile(source, "<step>", "exec")
                    self.assertEqual(_free_names(source) - self.allowed, set())

    def test_a_seed_reaches_every_submodule_with_wrong_types_and_hostile_values(self):
        maker = steps.StepMaker(self.listed, 2)
        sources = "\n".join(maker.step(f"t{t}", i).src for t in range(4) for i in range(2500))
        for module in sorted(set(self.listed.modules) - {"tavrik"} | {"tavrik.Logger"}):
            self.assertIn(module + ".", sources)
        for hostile in ("img(FIFO)", "nan", "2 ** 31", "deep_list(", "cyclic_", "100000", "Weird()",
                        "for _i in range(", "raise_and_forward(", "gui.PageEnum(", "drawn_small(PICTURE_4000, 48)",
                        "img(PICTURE_16BIT", "stacked_marks(9999", "forward_from_huge_frame(name_length=10_000_000)",
                        "forward_from_huge_frame(line_length=2_000_000)", 'signal_route("fresh_signal")',
                        'signal_route("index")', 'signal_route("faulthandler")', 'signal_route("libc")',
                        "ignore_children()", "enable_faulthandler()", "hold_lock("):
            self.assertIn(hostile, sources)
        bodies = "\n".join(maker.behaviour(name, i) for name in steps.ENTRY_FUNCTIONS for i in range(300))
        self.assertIn("hold_lock(", bodies)

    # What was added later takes the place of a few steps and values: the
    # rest of a seed is what it drew before, so a seed that failed still runs
    # the calls that made it fail.
    def test_the_new_draws_leave_the_other_steps_of_a_seed_as_they_were(self):
        def draws():
            maker = steps.StepMaker(self.listed, 93014)
            return ([maker.step(t, i).src for t in ("init", "t0", "t2") for i in range(1500)],
                    [maker.behaviour(name, i) for name in steps.ENTRY_FUNCTIONS for i in range(300)])

        with_new = draws()
        with mock.patch.multiple(steps, NEW_STEP_SHARE=0.0, HOLD_SHARE=0.0), \
                mock.patch.object(values, "NEW_TEXT_SHARE", 0.0):
            before = draws()
        new_names = ("hold_lock(", "signal_route(", "ignore_children(", "enable_faulthandler(",
                     "forward_from_huge_frame(", "drawn_small(", "PICTURE_16BIT", "stacked_marks(")
        for drawn, old in zip(with_new, before):
            self.assertFalse([src for src in old if any(name in src for name in new_names)])
            changed = [(a, b) for a, b in zip(drawn, old) if a != b]
            self.assertTrue(changed)
            self.assertLess(len(changed), len(old) // 10)
            for src, _ in changed:
                self.assertTrue(any(name in src for name in new_names), src)


class Log(unittest.TestCase):
    LINES = [
        b"[WARN ][2026-12-16 01:11:33][0:10:234] QFont::setPointSizeF: Point size <= 0 (0.000000)",
        b"[INFO ][2026-12-16 01:11:33][0:10:235][Py] controller says",
        b'[DEBUG][2026-12-16 01:11:33][0:10:235] onException: {"text":"the echo of a forwarded report"}',
        b"    the controller's second line",
        b"[CRIT ][2026-12-16 01:11:33][0:10:236] py::error_already_set: KeyError: 3",
        b"    At:",
        b"[CRIT ][2026-12-16 01:11:33][0:10:237] py::error_already_set: KeyError: 45",
        b"printed by the controller",
        b"    [CRIT ][2026-01-01 00:00:00][0:0:0] a printed line the program indented",
    ]

    def test_lines_are_counted_by_origin_and_a_partial_line_waits_for_its_end(self):
        with tempfile.NamedTemporaryFile() as log:
            tail = logtail.LogTail(log.name)
            log.write(b"\n".join(self.LINES) + b"\n[DEBUG][2026-12-16 01:11:34][0:11:")
            log.flush()
            counts, shapes = tail.read()
            self.assertEqual(counts, {"panel": 3, "py": 2, "other": 1})
            self.assertEqual(shapes.most_common(1)[0], (b" py::error_already_set: KeyError: #", 2))
            log.write(b"1] later\n")
            log.flush()
            self.assertEqual(tail.read()[0], {"panel": 1, "py": 0, "other": 0})
            tail.file.close()


def quiet_second(rss, settled=True):
    """A watchdog's second that carries a quiet point's reading."""
    return {"quiet": rss, "quiet_settled": settled}


class Judge(unittest.TestCase):
    def judged(self, records, **options):
        verdict = judge.Judge(**options)
        for t, record in enumerate(records, start=1):
            verdict.add({"t": float(t), "ready": True, "rss": 100.0, "panel": 0, "py": 0, "other": 0, **record})
        return [(f.kind, f.t) for f in verdict.faults]

    def test_faults_from_the_watchdogs_seconds(self):
        cases = [
            ("quiet", [{}] * 5, []),
            ("the controller's own lines are no flood", [{"py": 50_000, "other": 50_000}], []),
            ("panel flood", [{}, {"panel": 1001}], [("flood", 2.0)]),
            ("a slow answer", [{"rtt": 1999.0}, {"rtt": 2001.0}], [("hang", 2.0)]),
            ("an answer still pending", [{}, {}, {"pending": 2500.0}], [("hang", 3.0)]),
            ("a wait inside the controller's entry functions",
             [{"rtt": 2900.0, "controller": 1000.0}, {"pending": 2500.0, "controller": 600.0}], []),
            ("a wait for an entry function that began before the probe",
             [{"pending": 1000.0, "controller": 1000.0, "entry_calls": 0},
              {"pending": 9000.0, "controller": 8990.0, "entry_calls": 0}], []),
            ("a wait while the controller holds the interpreter lock",
             [{"rtt": 2900.0, "controller": 1000.0, "held": 1000.0, "entry_calls": 0}], []),
            ("a slow answer beside an entry function", [{"rtt": 3100.0, "controller": 1000.0}], [("hang", 1.0)]),
            ("a slow answer beside the lock held", [{"rtt": 3100.0, "controller": 1000.0, "held": 1000.0}],
             [("hang", 1.0)]),
            ("a wait for thousands of calls into the entry functions",
             [{"rtt": 3500.0, "controller": 1000.0, "entry_calls": 600}], []),
            ("a slow answer beside a few calls", [{"rtt": 3500.0, "controller": 1000.0, "entry_calls": 100}],
             [("hang", 1.0)]),
            ("growth at two quiet points in a row after the first minute",
             [{}] * 60 + [quiet_second(150.0)] + [{}] * 19 + [quiet_second(215.0)] + [{}] * 19 + [quiet_second(220.0)],
             [("growth", 101.0)]),
            ("garbage at one quiet point that the next has not",
             [{}] * 60 + [quiet_second(150.0)] + [{}] * 19 + [quiet_second(300.0)] + [{}] * 19 + [quiet_second(160.0)]
             + [{}] * 19 + [quiet_second(300.0)], []),
            ("memory held while shown is no growth",
             [{}] * 60 + [quiet_second(150.0)] + [{"rss": 900.0}] * 19 + [quiet_second(210.0)], []),
            ("no level before the first minute",
             [{}] * 19 + [quiet_second(100.0)] + [{}] * 19 + [quiet_second(900.0)], []),
            ("a reading the panel did not settle for is not judged",
             [{}] * 60 + [quiet_second(150.0)] + [quiet_second(900.0)] + [quiet_second(900.0, settled=False)], []),
            ("one fault of a kind", [{"panel": 5000}, {"panel": 5000}], [("flood", 1.0)]),
        ]
        for name, records, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.judged(records), expected)

    def test_a_fault_is_told_from_others_of_its_kind_by_signal_line_or_code(self):
        same = [("crash", "ended on SIGSEGV before SIGTERM", "ended on SIGSEGV before SIGTERM"),
                ("crash", "ended on SIGSEGV after SIGTERM (3.8 s)", "ended on SIGSEGV after SIGTERM (9.4 s)"),
                ("flood", "the panel logged 1001 lines in 1.0 s; most often (990x): 'x #'",
                 "the panel logged 20000 lines in 1.2 s; most often (19990x): 'x #'"),
                ("exit", "still running 20 s after SIGTERM (killed)", "still running 60 s after SIGTERM (killed)")]
        for kind, first, second in same:
            self.assertEqual(judge.Fault(kind, first).signature(), judge.Fault(kind, second).signature())
        different = [("crash", "ended on SIGSEGV before SIGTERM", "ended on SIGSEGV after SIGTERM (3.8 s)"),
                     ("crash", "ended on SIGSEGV before SIGTERM", "ended on SIGABRT before SIGTERM"),
                     ("flood", "most often (9x): 'x #'", "most often (9x): 'y #'"),
                     ("exit", "ended with exit code 1 before SIGTERM", "ended with exit code 3 before SIGTERM")]
        for kind, first, second in different:
            self.assertNotEqual(judge.Fault(kind, first).signature(), judge.Fault(kind, second).signature())

    # The stop before a poweroff or reboot waits for the controller: a probe
    # waiting until the program ends that way is no hang; one answered late before is.
    def test_a_wait_until_a_poweroff_is_no_hang(self):
        cases = [
            ("pending until the end", [{}, {"pending": 2500.0}, {"pending": 3500.0}], []),
            ("answered late, then a poweroff", [{"rtt": 3000.0}, {}, {"pending": 500.0}], [("hang", 1.0)]),
            ("answered late, then pending until the end",
             [{"rtt": 3000.0}, {}, {}, {"pending": 2500.0}, {"pending": 3500.0}], [("hang", 1.0)]),
        ]
        for name, records, expected in cases:
            with self.subTest(name):
                verdict = judge.Judge()
                for t, record in enumerate(records, start=1):
                    verdict.add({"t": float(t), "ready": True, "rss": 100.0, "panel": 0, "py": 0, "other": 0,
                                 **record})
                verdict.ended_by_power_command()
                self.assertEqual([(f.kind, f.t) for f in verdict.faults], expected)

    # The bound follows the slowdown measured at rest in the same run: a
    # loaded machine answers slower everywhere, a slow path only in places.
    def test_the_hang_bound_grows_with_the_slowdown_at_rest(self):
        floor, cap = judge.HANG_MS, judge.HANG_MAX_MS

        def rest(slowdown, held=True):
            return {"rest_rtt": 1.0, "rest_slowdown": slowdown, "rest_held": held}

        cases = [
            ("an idle machine keeps the floor", rest(1.0), [floor - 10.0, floor + 10.0], [("hang", 3.0)]),
            ("a faster than idle reading too", rest(0.9), [floor + 10.0], [("hang", 2.0)]),
            ("a loaded machine gets room", rest(2.5), [floor + 10.0, 2.4 * floor], []),
            ("but not without end", rest(2.5), [2.6 * floor], [("hang", 2.0)]),
            ("a slow start is capped", rest(50.0), [cap - 10.0, cap + 10.0], [("hang", 3.0)]),
            ("measured with the steps running: the floor", rest(2.5, held=False), [floor + 10.0], [("hang", 2.0)]),
            ("no measure: the floor", {"rest_skipped": True}, [floor + 10.0], [("hang", 2.0)]),
        ]
        for name, first, round_trips, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.judged([first] + [{"rtt": rtt} for rtt in round_trips]), expected)
        # Pending probes are held to the same bound (the driver takes the stacks then).
        verdict = judge.Judge()
        verdict.add({"t": 1.0, **rest(2.5)})
        verdict.add({"t": 2.0, "pending": 2.4 * floor})
        self.assertFalse(verdict.hanging)
        verdict.add({"t": 3.0, "pending": 2.6 * floor})
        self.assertTrue(verdict.hanging)
        self.assertEqual((verdict.summary()["hang_ms"], verdict.summary()["rest_rtt"]), (2.5 * floor, 1.0))
        # Under a sanitizer the bound has its room on top.
        sanitized = judge.Judge(sanitized=True)
        sanitized.add({"t": 1.0, **rest(2.5)})
        self.assertEqual(sanitized.hang_ms, 5 * 2.5 * floor)

    # The driver's measure while the run goes on: a load that comes later
    # widens the bound while it lasts; a burst of one piece does not.
    def test_the_bound_follows_the_load_the_driver_measures_while_the_run_goes_on(self):
        floor = judge.HANG_MS
        verdict = judge.Judge()
        verdict.add({"t": 1.0, "rest_rtt": 1.0, "rest_slowdown": 1.0, "rest_held": True})
        verdict.machine(2.5)
        verdict.add({"t": 2.0, "rtt": 2.4 * floor})
        self.assertEqual(verdict.faults, [])
        verdict.machine(1.0)
        verdict.add({"t": 3.0, "rtt": 1.5 * floor})
        self.assertEqual([(f.kind, f.t) for f in verdict.faults], [("hang", 3.0)])
        self.assertEqual((verdict.summary()["machine_slowdown_max"], verdict.summary()["hang_ms"]), (2.5, 2.5 * floor))

        load = judge.MachineLoad()
        for ratios, expected in [([1.0, 1.1, 5.0, 5.2, 4.8], 4.8), ([1.0, 1.0, 9.0, 1.1], 1.1)]:
            load.ratios = ratios
            self.assertEqual(load.slowdown(), expected)
        load.ratios = []
        self.assertGreaterEqual(load.measure(), 0.99)
        self.assertEqual(len(load.ratios), 1)

    def test_under_a_sanitizer_timing_has_room_and_growth_is_not_judged(self):
        records = [{}] * 60 + [quiet_second(150.0)] + [{"rtt": 5000.0}] * 10 + [quiet_second(900.0)] * 2
        self.assertEqual(self.judged(records, sanitized=True), [])


class ControllerClock(unittest.TestCase):
    """The controller's own time that the watchdog writes beside a probe."""

    def test_an_entry_function_that_began_before_the_probe_counts_without_a_call(self):
        watch = clock.ControllerClock()
        watch.entered()
        time.sleep(0.05)
        posted = watch.totals()
        time.sleep(0.3)
        own = clock.between(posted, watch.totals())
        watch.left()
        written = clock.fields(own)
        self.assertEqual(written["entry_calls"], 0)
        self.assertGreaterEqual(written["controller"], 290.0)
        self.assertNotIn("held", written)
        # An idle controller writes nothing.
        idle = watch.totals()
        self.assertEqual(clock.fields(clock.between(idle, watch.totals())), {})

    def test_holding_the_lock_stops_every_python_thread_and_counts_once_inside_an_entry(self):
        watch = clock.ControllerClock()
        counted = [0]
        stop = threading.Event()

        def count():
            while not stop.is_set():
                counted[0] += 1

        counter = threading.Thread(target=count)
        counter.start()
        try:
            while counted[0] == 0:
                time.sleep(0.01)
            seen = counted[0]
            time.sleep(0.3)
            free = counted[0] - seen
            before = watch.totals()
            watch.entered()
            seen = counted[0]
            watch.hold_lock(0.3)
            ran_meanwhile = counted[0] - seen
            watch.left()
            own = clock.between(before, watch.totals())
        finally:
            stop.set()
            counter.join()
        # The counter ran at most until the switch interval handed the lock over.
        self.assertLess(ran_meanwhile, free / 4)
        self.assertGreaterEqual(own[1], 290.0)
        self.assertGreaterEqual(own[0], own[1])
        self.assertLess(own[0], own[1] + 200.0)  # the entry and the hold together, not one after the other
        self.assertEqual(own[2], 1)


class QuietGate(unittest.TestCase):
    """The gate that holds the steps at a quiet point."""

    def test_closing_waits_for_the_step_under_way_and_holds_the_next(self):
        gate = quiet.Gate()
        gate.enter()
        self.assertFalse(gate.close(0.05))  # the step still runs
        gate.leave()
        self.assertTrue(gate.close(0.05))
        started = threading.Event()
        entered = threading.Event()

        def step():
            started.set()
            gate.enter()
            entered.set()
            gate.leave()

        thread = threading.Thread(target=step)
        thread.start()
        started.wait()
        self.assertFalse(entered.wait(0.2))  # held while closed
        gate.open()
        self.assertTrue(entered.wait(5))
        thread.join()

    def test_an_entry_function_is_never_held(self):
        gate = quiet.Gate()
        self.assertTrue(gate.enter(wait=False))
        gate.leave()
        self.assertTrue(gate.close(0.05))
        self.assertFalse(gate.enter(wait=False))
        gate.open()
        self.assertTrue(gate.enter(wait=False))


class Shrinking(unittest.TestCase):
    def calls(self, n):
        plan = {"th": "plan", "seed": 9, "threads": [["t0", "ready"], ["t1", "init"]], "daemon": True,
                "entries": {}}
        return [plan] + [{"th": f"t{i % 2}", "i": i // 2, "t": i * 0.1, "p": 0.01, "n": 1, "src": f"step({i})"}
                         for i in range(n)]

    def test_shortens_to_the_steps_that_fail_together(self):
        needed = {"step(17)", "step(63)"}

        class Fake(shrink.Shrinker):
            def fails(self, items):
                self.tries += 1
                return needed <= {item["src"] for item in items}

        shrinker = Fake("lavorix", 9, judge.Fault("crash", "ended on SIGSEGV before SIGTERM", 99.0),
                        self.calls(100), tempfile.mkdtemp(), budget=60)
        kept, reproduced = shrinker.shrink()
        self.assertTrue(reproduced)
        self.assertEqual([item["src"] for item in kept], ["step(17)", "step(63)"])

    def test_a_crash_replays_every_recorded_step_a_flood_those_up_to_its_second(self):
        # The watchdog's last second before a crash may be older than the call that crashed.
        cases = [(judge.Fault("crash", "ended on SIGABRT before SIGTERM", 1.0), 30),
                 (judge.Fault("exit", "still running 20 s after SIGTERM (killed)", 1.0), 30),
                 (judge.Fault("flood", "the panel logged 1001 lines in 1.0 s", 1.0), 16)]
        for fault, kept in cases:
            items = shrink.Items(self.calls(30), fault.calls_until())
            self.assertEqual(len(items.items), kept, fault.kind)

    def test_a_replay_controller_holds_the_steps_per_thread_in_order(self):
        items = shrink.Items(self.calls(6))
        data = items.replay_data(items.items[1:5])
        folder = tempfile.mkdtemp()
        shrink.write_controller(folder, 9, "crash: '''\"\"\" odd", items.items[1:5], data, 6)
        with open(os.path.join(folder, "controller", "__init__.py"), encoding="utf-8") as written:
            tree = ast.parse(written.read())
        values = {t.id: ast.literal_eval(node.value) for node in tree.body if isinstance(node, ast.Assign)
                  for t in node.targets}
        self.assertEqual(values["THREADS"], {"t1": [(0.01, 1, "step(1)"), (0.01, 1, "step(3)")],
                                             "t0": [(0.01, 1, "step(2)"), (0.01, 1, "step(4)")]})
        self.assertEqual(values["PLAN"]["starts"], {"t1": "init", "t0": "ready"})
        self.assertEqual(values["SYMPTOM"], "crash: '''\"\"\" odd")

    def test_the_same_failure_is_the_same_kind_and_for_a_crash_the_same_signal(self):
        segv = judge.Fault("crash", "ended on SIGSEGV before SIGTERM")

        class Outcome:
            def __init__(self, *faults):
                self.faults = list(faults)

        self.assertTrue(shrink.same_failure(segv, Outcome(judge.Fault("crash", "ended on SIGSEGV after SIGTERM"))))
        self.assertFalse(shrink.same_failure(segv, Outcome(judge.Fault("crash", "ended on SIGABRT before SIGTERM"))))
        self.assertFalse(shrink.same_failure(segv, Outcome(judge.Fault("hang", "a dialog took 3000 ms"))))


class PrivateTmp(unittest.TestCase):
    """The program gets a /tmp of its own only where the system allows it,
    and runs as it is elsewhere (a chroot, a container, another user)."""

    def setUp(self):
        session.private_tmp_possible.cache_clear()
        self.addCleanup(session.private_tmp_possible.cache_clear)
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder, True)

    def probe(self, exit_code):
        """A stand-in probe that exits with exit_code and counts its runs."""
        script = os.path.join(self.folder, "probe")
        with open(script, "w") as out:
            out.write(f'#!/bin/sh\necho >> "{self.folder}/runs"\nexit {exit_code}\n')
        os.chmod(script, 0o755)
        return [script]

    def runs(self):
        try:
            with open(os.path.join(self.folder, "runs")) as runs:
                return len(runs.readlines())
        except FileNotFoundError:
            return 0

    def test_a_refused_probe_leaves_the_command_plain_and_is_tried_once(self):
        cases = [(self.probe(1), "refused"), ([os.path.join(self.folder, "no-such-program")], "missing")]
        for probe, what in cases:
            session.private_tmp_possible.cache_clear()
            with mock.patch.object(session, "PRIVATE_TMP_PROBE", probe):
                for _ in range(3):
                    self.assertEqual(session.command("/opt/lavorix", "/var/run-1", ["/srv/fuzz"]),
                                     ["/opt/lavorix"], what)
        self.assertEqual(self.runs(), 1)

    def test_an_accepted_probe_wraps_the_program_unless_a_file_of_the_run_is_in_tmp(self):
        with mock.patch.object(session, "PRIVATE_TMP_PROBE", self.probe(0)):
            wrapped = session.command("/opt/lavorix", "/var/run-1", ["/srv/fuzz"])
            self.assertEqual(wrapped[:2], ["unshare", "-m"])
            self.assertEqual(wrapped[-1], "/opt/lavorix")
            for workdir, pythonpath in [("/tmp/run-1", ["/srv/fuzz"]), ("/var/run-1", ["/tmp/replay", "/srv/fuzz"])]:
                self.assertEqual(session.command("/opt/lavorix", workdir, pythonpath), ["/opt/lavorix"])
        self.assertEqual(self.runs(), 1)

    def test_the_program_sees_its_own_tmp_exactly_where_the_probe_allows_it(self):
        # The real probe on this system: a file in the machine's /tmp is
        # hidden from the program when it is wrapped, seen when it is not
        # (run from the build folder, the program's folder is outside /tmp).
        here = tempfile.mkdtemp(dir=os.getcwd())
        self.addCleanup(shutil.rmtree, here, True)
        program = os.path.join(here, "program")
        with open(program, "w") as out:
            out.write('#!/bin/sh\nif [ -e "$MARK" ]; then echo shared; else echo own; fi\n')
        os.chmod(program, 0o755)
        mark = tempfile.NamedTemporaryFile(dir="/tmp", prefix="fuzz-tmp-mark-")
        self.addCleanup(mark.close)
        run = session.command(program, here, [here])
        wrapped = run != [program]
        self.assertEqual(wrapped, session.private_tmp_possible() and not os.path.realpath(here).startswith("/tmp/"))
        seen = subprocess.run(run, env=dict(os.environ, MARK=mark.name), stdout=subprocess.PIPE, text=True,
                              timeout=60, check=True).stdout.strip()
        self.assertEqual(seen, "own" if wrapped else "shared")


if __name__ == "__main__":
    random.seed(0)
    unittest.main()
