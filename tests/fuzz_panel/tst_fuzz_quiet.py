#!/usr/bin/env python3
"""The fuzzer's quiet point in the real program: after the fixture replay
has left the panel showing much, a quiet point writes back every start
value and closes every dialog before it reads the memory.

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


class QuietPoint(unittest.TestCase):
    def test_a_quiet_point_brings_back_the_start_state(self):
        with tempfile.TemporaryDirectory() as out:
            environment = dict(os.environ, FUZZ_QUIET_EVERY="3")
            run = subprocess.run([sys.executable, os.path.join(HERE, "fuzz_panel.py"), "--lavorix", LAVORIX,
                                  "--replay", os.path.join(HERE, "fixtures", "quiet"), "--keep", "--out", out],
                                 env=environment, capture_output=True, text=True, timeout=180)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            records = []
            for path in glob.glob(os.path.join(out, "work", "seed-*", "watch.jsonl")):
                with open(path) as watch:
                    records += [json.loads(line) for line in watch]
        readings = [r for r in records if "quiet" in r]
        # Quiet points that held the steps once all the heavy ones had run (the
        # one after them only reads; a slow machine's first quiet point, which
        # shows every page, may outlast the pause before it).
        after_steps = [r for r in readings if r.get("quiet_after_steps", 0) >= HEAVY_STEPS]
        self.assertTrue(after_steps, readings)
        for reading in after_steps:
            self.assertTrue(reading["quiet_settled"], reading)
            self.assertFalse(reading["quiet_dialog_open"], reading)
            self.assertEqual(reading["quiet_unrestored"], [], reading)


if __name__ == "__main__":
    LAVORIX = sys.argv.pop(1)
    unittest.main()
