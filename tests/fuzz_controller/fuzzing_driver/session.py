"""One run of the real program with a fuzzing (or replaying) controller.

The program runs offscreen in a folder of its own (working folder, settings
folder, the controller's files), in a /tmp of its own where it can, with the
fake system commands first on PATH. Its standard error goes to panel.log,
which the watchdog inside reads; the driver reads the watchdog's seconds from
watch.jsonl as they come, ends the run with SIGTERM and judges the end.
"""

import functools
import json
import mmap
import os
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass, field

from . import judge

HERE = os.path.dirname(os.path.abspath(__file__))
FUZZ_DIR = os.path.dirname(HERE)
TESTS_DIR = os.path.dirname(FUZZ_DIR)
FAKEBIN = os.path.join(TESTS_DIR, "fakebin")
SIGNATURES = os.path.join(TESTS_DIR, "py", "signatures")
READY_LIMIT = 90.0
REPLAY_SETTLE = 5.0
REPLAY_LEVEL_AFTER = 5.0
# A program past this is ended at once (the rest of the machine needs its memory too).
RSS_CAP_MIB = int(os.environ.get("FUZZ_PANEL_RSS_CAP", "2048"))


@dataclass
class Outcome:
    seed: int
    workdir: str
    faults: list = field(default_factory=list)
    figures: dict = field(default_factory=dict)
    exit_code: int = None
    stop_seconds: float = None  # from SIGTERM to the end
    ran_seconds: float = 0.0  # from Ready to SIGTERM

    @property
    def failed(self):
        return bool(self.faults)


def sanitized(binary):
    """Whether the program is built with AddressSanitizer or ThreadSanitizer."""
    try:
        with open(binary, "rb") as image, mmap.mmap(image.fileno(), 0, access=mmap.ACCESS_READ) as data:
            return data.find(b"__asan_init") >= 0 or data.find(b"__tsan_init") >= 0
    except (OSError, ValueError):
        return False


class JsonTail:
    """The complete lines a JSON-lines file got since the last read."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = b""

    def read(self):
        try:
            with open(self.path, "rb") as lines:
                lines.seek(self.offset)
                data = lines.read()
        except OSError:
            return []
        self.offset += len(data)
        parts = (self.partial + data).split(b"\n")
        self.partial = parts.pop()
        records = []
        for part in parts:
            try:
                records.append(json.loads(part))
            except ValueError:
                pass
        return records


def read_calls(workdir):
    records = []
    try:
        with open(os.path.join(workdir, "calls.jsonl"), "rb") as calls:
            for line in calls:
                try:
                    records.append(json.loads(line))
                except ValueError:
                    pass
    except OSError:
        pass
    return records


def _environment(workdir, seed, pythonpath):
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": "offscreen",
        "XDG_CONFIG_HOME": os.path.join(workdir, "config"),
        "LAVORIX_FAKE_LOG": os.path.join(workdir, "fake-commands.log"),
        "PATH": FAKEBIN + os.pathsep + env.get("PATH", ""),
        "PYTHONPATH": os.pathsep.join(pythonpath),
        "FUZZ_SEED": str(seed),
        "FUZZ_OUT": workdir,
        "FUZZ_PANEL_LOG": os.path.join(workdir, "panel.log"),
        "FUZZ_SIGNATURES": SIGNATURES,
        "PYTHONDONTWRITEBYTECODE": "1",
    })
    env.pop("PYTHONHOME", None)
    return env


PRIVATE_TMP = ["unshare", "-m", "--propagation", "private", "sh", "-c",
               'mount -t tmpfs fuzz-tmp /tmp && exec "$0"']
# The same wrapping around `true`: a chroot (no mount point at /), a container
# without CAP_SYS_ADMIN and a user other than root refuse it.
PRIVATE_TMP_PROBE = PRIVATE_TMP + ["true"]


@functools.lru_cache(maxsize=None)
def private_tmp_possible():
    """Whether the program can have a /tmp of its own here (tried once)."""
    try:
        return subprocess.run(PRIVATE_TMP_PROBE, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=30).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def command(lavorix, workdir, pythonpath):
    """The program, in a /tmp of its own where that is possible (and no file
    of the run is in /tmp): the single-instance socket there is its own,
    whatever else runs on the machine. Elsewhere it runs as it is, and the
    socket is shared (the tests serialise on it)."""
    outside = all(not os.path.realpath(p).startswith("/tmp/") for p in [workdir, *pythonpath])
    if outside and private_tmp_possible():
        return PRIVATE_TMP + [lavorix]
    return [lavorix]


def _stacks(pid, workdir):
    """The program's thread stacks, from gdb. (The watchdog writes the Python
    threads' own: a signal that interrupts the process to dump them can crash it.)"""
    if shutil.which("gdb"):
        with open(os.path.join(workdir, "stacks.txt"), "wb") as out:
            try:
                subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "thread apply all bt 40"],
                               stdout=out, stderr=subprocess.STDOUT, timeout=120)
            except subprocess.TimeoutExpired:
                pass


def _log_faults(workdir):
    """Sanitizer reports and fatal lines in the program's log."""
    found = []
    try:
        with open(os.path.join(workdir, "panel.log"), "rb") as log:
            for line in log:
                if b"ERROR: AddressSanitizer" in line or b"ERROR: LeakSanitizer" in line \
                        or b"WARNING: ThreadSanitizer" in line or b"runtime error:" in line:
                    found.append(judge.Fault("crash", "sanitizer: " + line.decode("utf-8", "replace").strip()[:300]))
                elif line.startswith(b"[FATAL]"):
                    found.append(judge.Fault("exit", "fatal log line: " + line.decode("utf-8", "replace").strip()[:300]))
    except OSError:
        pass
    return found[:3]


def _powered_off(workdir):
    try:
        with open(os.path.join(workdir, "fake-commands.log")) as commands:
            return [line.split()[0] for line in commands if line.startswith(("poweroff", "reboot"))]
    except OSError:
        return []


ANOTHER_INSTANCE = 100


def run(lavorix, seed, seconds, pythonpath, **options):
    """Runs the program for `seconds` after Ready (a replay: until its steps are done).

    Where it cannot have a /tmp of its own, another program's single-instance
    socket may send it away at the start: it tries again."""
    for _ in range(30):
        outcome = _run_once(lavorix, seed, seconds, pythonpath, **options)
        if outcome.exit_code != ANOTHER_INSTANCE or outcome.figures.get("records"):
            return outcome
        shutil.rmtree(outcome.workdir, ignore_errors=True)
        time.sleep(2.0)
    return outcome


def resident_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except (OSError, ValueError):
        pass
    return None


def _run_once(lavorix, seed, seconds, pythonpath, replay=False, workdir=None, progress=None, stacks=True,
              work_root=None, stop_on=()):
    if work_root:
        os.makedirs(work_root, exist_ok=True)
    workdir = workdir or tempfile.mkdtemp(prefix=f"seed-{seed}-", dir=work_root)
    os.makedirs(os.path.join(workdir, "config"), exist_ok=True)
    is_sanitized = sanitized(lavorix)
    # A replay is short: its level is taken once the start has settled.
    verdict = judge.Judge(is_sanitized, growth_after=REPLAY_LEVEL_AFTER if replay else judge.GROWTH_AFTER)
    outcome = Outcome(seed, workdir)
    watch = JsonTail(os.path.join(workdir, "watch.jsonl"))
    with open(os.path.join(workdir, "panel.log"), "wb") as log, \
            open(os.path.join(workdir, "stdout.log"), "wb") as out:
        process = subprocess.Popen(command(lavorix, workdir, pythonpath), cwd=workdir,
                                   env=_environment(workdir, seed, pythonpath),
                                   stdout=out, stderr=log, stdin=subprocess.DEVNULL)
    started = time.monotonic()
    ready_at = None
    done_at = None
    last_record = started
    load = judge.MachineLoad()
    measured = started
    stacks_taken = not stacks
    slow = 3 if is_sanitized else 1
    while process.poll() is None:
        time.sleep(0.2)
        if time.monotonic() - measured >= 1.0:
            measured = time.monotonic()
            verdict.machine(load.measure())
        now = time.monotonic()
        records = watch.read()
        for record in records:
            verdict.add(record)
            if record.get("ready") and ready_at is None:
                ready_at = now
            if replay and record.get("done") and done_at is None:
                done_at = now
        if records:
            last_record = now
            if progress:
                progress(verdict, records[-1])
        rss = resident_mib(process.pid)
        if rss is not None and rss > RSS_CAP_MIB:
            # The machine is shared: the run ends here, without waiting for SIGTERM.
            verdict.fault("growth", f"resident memory {rss:.0f} MiB, over the cap of {RSS_CAP_MIB} MiB",
                          verdict.last and verdict.last.get("t"))
            process.kill()
            process.wait()
            outcome.figures["killed_at_cap"] = True
            break
        if verdict.hanging and not stacks_taken:
            # Where the program is while it does not answer.
            _stacks(process.pid, workdir)
            stacks_taken = True
        if stop_on and any(f.kind in stop_on for f in verdict.faults):
            break
        if ready_at is None and now - started > READY_LIMIT * slow:
            verdict.fault("hang", f"no Ready within {READY_LIMIT * slow:.0f} s")
            break
        if now - last_record > judge.SILENT_SECONDS * slow and now - started > 10:
            verdict.fault("hang", f"the watchdog wrote nothing for {now - last_record:.0f} s",
                          verdict.last and verdict.last.get("t"))
            if not stacks_taken:
                _stacks(process.pid, workdir)
            break
        if ready_at is not None and now - ready_at >= seconds:
            break
        if done_at is not None and now - done_at >= REPLAY_SETTLE:
            break
    outcome.ran_seconds = time.monotonic() - (ready_at or started)
    if outcome.figures.get("killed_at_cap"):
        pass
    elif process.poll() is None:
        _stop(process, outcome, verdict, workdir, stacks)
    else:
        code = process.returncode
        outcome.exit_code = code
        last_t = verdict.last.get("t") if verdict.last else None
        if code < 0:
            verdict.fault("crash", f"ended on {signal.Signals(-code).name} before SIGTERM", last_t)
        elif _powered_off(workdir) and code == 0:
            outcome.figures["ended_by"] = ", ".join(_powered_off(workdir))
            verdict.ended_by_power_command()
        else:
            verdict.fault("exit", f"ended with exit code {code} before SIGTERM", last_t)
    for extra in _log_faults(workdir):
        verdict.fault(extra.kind, extra.detail)
    outcome.faults = verdict.faults
    outcome.figures.update(verdict.summary())
    calls = read_calls(workdir)
    steps = [c for c in calls if "src" in c]
    outcome.figures["steps"] = len(steps)
    outcome.figures["calls"] = sum(c.get("n", 1) for c in steps)
    return outcome


def _stop(process, outcome, verdict, workdir, stacks):
    sent = time.monotonic()
    process.send_signal(signal.SIGTERM)
    bound = judge.STOP_BOUND + judge.STOP_MARGIN
    try:
        process.wait(bound * (3 if verdict.room > 1 else 1))
    except subprocess.TimeoutExpired:
        verdict.fault("exit", f"still running {bound:.0f} s after SIGTERM (killed)")
        if stacks:
            _stacks(process.pid, workdir)
        process.kill()
        process.wait()
        return
    outcome.stop_seconds = time.monotonic() - sent
    code = process.returncode
    outcome.exit_code = code
    if code < 0:
        verdict.fault("crash", f"ended on {signal.Signals(-code).name} after SIGTERM "
                               f"({outcome.stop_seconds:.1f} s)")
    elif code != 0:
        verdict.fault("exit", f"ended with exit code {code} after SIGTERM ({outcome.stop_seconds:.1f} s)")
