#!/usr/bin/env python3
"""The fuzzer's watchdog in the real program: after the fixture replay has
left the panel showing much, a quiet point writes back every start value
and closes every dialog before it reads the memory; where the controller
keeps the panel waiting by design, the wait is written as the controller's.

    tst_fuzz_quiet.py <lavorix>
"""

import glob
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
LAVORIX = None
# The fixture's steps before the one that waits for quiet points.
HEAVY_STEPS = 10
# Slower under a sanitizer: the fixture's pause and the run's bound grow with it.
TIME_SCALE = max(1.0, float(os.environ.get("LAVORIX_TEST_TIME_SCALE", "1")))


def replay(fixture, **environment):
    """Runs a fixture replay: its output, exit code and the watchdog's seconds."""
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([sys.executable, os.path.join(HERE, "fuzz_controller.py"), "--lavorix", LAVORIX,
                              "--replay", os.path.join(HERE, "fixtures", fixture), "--keep", "--out", out],
                             env=dict(os.environ, **environment), capture_output=True, text=True,
                             timeout=180 * TIME_SCALE)
        records = []
        for path in glob.glob(os.path.join(out, "work", "seed-*", "watch.jsonl")):
            with open(path) as watch:
                records += [json.loads(line) for line in watch]
    return run.stdout + run.stderr, run.returncode, records


class QuietPoint(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.run_output, cls.returncode, cls.records = replay("quiet", FUZZ_QUIET_EVERY="3")

    def test_a_quiet_point_brings_back_the_start_state(self):
        self.assertEqual(self.returncode, 0, self.run_output)
        readings = [r for r in self.records if "quiet" in r]
        # Quiet points that held the steps once all the heavy ones had run (the
        # one after them only reads; a slow machine's first quiet point, which
        # shows every page, may outlast the pause before it).
        after_steps = [r for r in readings if r.get("quiet_after_steps", 0) >= HEAVY_STEPS]
        self.assertTrue(after_steps, readings)
        for reading in after_steps:
            self.assertTrue(reading["quiet_settled"], reading)
            self.assertFalse(reading["quiet_dialog_open"], reading)
            self.assertEqual(reading["quiet_unrestored"], [], reading)

    # The hang bound's measure: once, after Ready, before the first probe of
    # the seconds, with the steps held; wall time is never under CPU time.
    def test_the_measure_at_rest_comes_first_and_once(self):
        rest = [index for index, r in enumerate(self.records) if "rest_rtt" in r]
        self.assertEqual(len(rest), 1, self.records[:10])
        first = self.records[rest[0]]
        self.assertTrue(first["rest_held"], first)
        self.assertGreater(first["rest_rtt"], 0.0)
        self.assertGreaterEqual(first["rest_slowdown"], 0.99)
        self.assertFalse([r for r in self.records[:rest[0]] if "rtt" in r or "pending" in r])
        self.assertIn("slowdown", self.run_output)


class ControllersOwnWaits(unittest.TestCase):
    """The fixture's dialog report runs for seconds, and a thread of it holds
    the interpreter lock for a second: the probes that wait meanwhile wait for
    the controller, and the run passes."""

    @classmethod
    def setUpClass(cls):
        cls.run_output, cls.returncode, cls.records = replay("waits")

    def test_the_waits_are_the_controllers_and_no_hang(self):
        self.assertEqual(self.returncode, 0, self.run_output)
        wait = lambda record: max(record.get("rtt") or 0.0, record.get("pending") or 0.0)
        longest = max(self.records, key=wait)
        # The probe posted while the report ran waited for it, with no call of its own meanwhile.
        self.assertGreater(wait(longest), 2500.0, longest)
        self.assertGreater(longest.get("controller", 0.0), wait(longest) - 1000.0 * TIME_SCALE, longest)
        held = [record["held"] for record in self.records if "held" in record]
        self.assertTrue(held and max(held) >= 900.0, held)


if __name__ == "__main__":
    LAVORIX = sys.argv.pop(1)
    unittest.main()
