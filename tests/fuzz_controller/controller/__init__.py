"""The fuzzing controller: random calls into every submodule of `tavrik`.

$FUZZ_SEED chooses the calls (see fuzzing_controller); $FUZZ_OUT is the folder for
the record of every call (calls.jsonl) and the watchdog's figures
(watch.jsonl); $FUZZ_PANEL_LOG is the file that receives the program's
standard error, which the watchdog reads; $FUZZ_SIGNATURES the folder of
the listed signatures. tests/fuzz_controller/fuzz_controller.py starts the program
with all of them set.
"""

from fuzzing_controller.runner import Runner

globals().update(Runner.from_environment().controller_functions())
