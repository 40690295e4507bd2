#!/usr/bin/env python3
"""The controller fuzzer: the real program driven through `tavrik` by random calls.

    fuzz_controller.py --seed 11 --seed 12 --time 20     the given seeds, 20 s each
    fuzz_controller.py --total 1800 --time 120           new seeds one after another for 30 minutes
    fuzz_controller.py --replay build/fuzz-panel/seed-11/replay

Each seed runs the program offscreen with the controller in controller/
(fuzzing_controller), for --time seconds after Ready, then ends it with SIGTERM. A
seed fails on a crash, a hang, growth, a log flood or a wrong end (see
fuzzing_driver/judge.py); its files (every call, the watchdog's seconds, the log)
go to --out/seed-<seed>/ with the last calls before the fault, and a replay
controller there, shortened for up to --shrink-time seconds. The exit code is
1 when any seed failed.
"""

import argparse
import json
import os
import shutil
import sys
import time

from fuzzing_driver import judge, session
from fuzzing_driver.shrink import Shrinker, write_controller, Items

ROOT = os.path.dirname(os.path.dirname(session.FUZZ_DIR))
LAST_CALLS = 25


def say(text=""):
    print(text, flush=True)


def last_calls(calls, until, count=LAST_CALLS):
    steps = [c for c in calls if "src" in c and (until is None or c.get("t", 0.0) <= until + 0.5)]
    steps.sort(key=lambda c: c.get("t", 0.0))
    lines = []
    for call in steps[-count:]:
        src = call["src"].replace("\n", "\\n ")
        src = src if len(src) <= 200 else src[:200] + f"...({len(src)})"
        args = f" {call['args']}" if "args" in call else ""
        lines.append(f"    {call.get('t', 0.0):8.3f} {call['th']:<32} #{call['i']:<6}{args} {src}")
    return lines


def describe(outcome, plan):
    f = outcome.figures
    threads = ", ".join(f"{name} from {start}" for name, start in plan.get("threads", []))
    rss = f"{f.get('rss_first') or 0:.0f} -> {f.get('rss_max') or 0:.0f} MiB"
    if f.get("rss_baseline") is not None:
        rss += f" (at quiet points: level {f['rss_baseline']:.0f}, at most {f['quiet_max']:.0f})"
    stop = f"{outcome.stop_seconds:.1f} s" if outcome.stop_seconds is not None else "-"
    rest = ""
    if f.get("rest_rtt") is not None:
        rest = f" (at rest {f['rest_rtt']:.1f} ms"
        if f.get("rest_slowdown") is not None:
            rest += f", slowdown {f['rest_slowdown']:.2f}"
            if f.get("machine_slowdown_max") is not None:
                rest += f", while running up to {f['machine_slowdown_max']:.2f}"
            rest += f": bound up to {f['hang_ms']:.0f} ms"
        rest += ")"
    return (f"{f.get('calls', 0)} calls in {f.get('steps', 0)} steps ({f.get('raised') or 0} raised), "
            f"threads {threads or '-'}{'' if plan.get('daemon', True) else ' (no daemons)'}; "
            f"round trip max {f.get('rtt_max', 0):.0f} ms over {f.get('rtt_count', 0)}{rest}; memory {rss}; "
            f"panel lines max {f.get('panel_max', 0)}/s; exit {outcome.exit_code} {stop} after SIGTERM"
            + (f"; ended by {f['ended_by']}" if f.get("ended_by") else "")
            + ("; killed at the memory cap" if f.get("killed_at_cap") else ""))


def keep_files(outcome, folder):
    os.makedirs(folder, exist_ok=True)
    for name in ("calls.jsonl", "watch.jsonl", "stdout.log", "stacks.txt", "pystacks.txt", "fake-commands.log"):
        source = os.path.join(outcome.workdir, name)
        if os.path.exists(source):
            shutil.copy(source, folder)
    log = os.path.join(outcome.workdir, "panel.log")
    if os.path.exists(log):
        with open(log, "rb") as full, open(os.path.join(folder, "panel.log"), "wb") as kept:
            size = os.path.getsize(log)
            full.seek(max(0, size - 64 * 1024 * 1024))  # the end of a flood is what tells
            shutil.copyfileobj(full, kept)


def run_seed(args, seed, seconds):
    say(f"seed {seed}: {seconds:.0f} s")
    outcome = session.run(args.lavorix, seed, seconds, [session.FUZZ_DIR], work_root=os.path.join(args.out, "work"))
    calls = session.read_calls(outcome.workdir)
    plan = next((c for c in calls if c.get("th") == "plan"), {})
    say(f"seed {seed}: {'FAIL' if outcome.failed else 'pass'}: {describe(outcome, plan)}")
    if outcome.failed:
        report_failure(args, seed, outcome, calls)
    if not args.keep:
        shutil.rmtree(outcome.workdir, ignore_errors=True)
    return outcome, plan


def report_failure(args, seed, outcome, calls):
    """The faults, the last calls before the worst, and a replay controller for it."""
    folder = os.path.join(args.out, f"seed-{seed}")
    keep_files(outcome, folder)
    for fault in outcome.faults:
        say(f"  {fault}")
    # One shortened replay per kind of fault: the worst fault of this seed that
    # no earlier seed showed; when there is none, the worst, not shortened.
    ordered = sorted(outcome.faults, key=lambda f: judge.SEVERITY.index(f.kind))
    worst = next((f for f in ordered if f.signature() not in args.shrunk), ordered[0])
    say(f"  the last calls before the {worst.kind} (controller's clock, thread, step):")
    for line in last_calls(calls, worst.calls_until()):
        say(line)
    say(f"  files: {folder}")
    items = Items(calls, worst.calls_until())
    seen = args.shrunk.get(worst.signature())
    if args.shrink_time <= 0 or seen is not None:
        replay = os.path.join(folder, "replay")
        write_controller(replay, seed, str(worst), items.items, items.replay_data(items.items), len(items.items))
        say(f"  replay (not shortened{f': seed {seen} failed the same way' if seen is not None else ''}): {replay}")
        return
    args.shrunk[worst.signature()] = seed
    say(f"  shortening the replay (up to {args.shrink_time:.0f} s):")
    shrinker = Shrinker(args.lavorix, seed, worst, calls, folder, args.shrink_time, log=say)
    kept, reproduced = shrinker.shrink()
    replay = shrinker.write(kept, reproduced)
    say(f"  replay ({len(kept)} of {len(items.items)} steps{'' if reproduced else ', did not fail again'}): "
        f"{replay}")
    for line in last_calls(kept, None, 12):
        say(line)


def run_replay(args):
    folder = os.path.abspath(args.replay)
    say(f"replay {folder}")
    outcome = session.run(args.lavorix, 0, args.time or 600, [folder, session.FUZZ_DIR], replay=True,
                          work_root=os.path.join(args.out, "work"))
    calls = session.read_calls(outcome.workdir)
    say(f"replay: {'FAIL' if outcome.failed else 'pass'}: {describe(outcome, {})}")
    for fault in outcome.faults:
        say(f"  {fault}")
    say(f"  files: {outcome.workdir}")
    if outcome.failed:
        for line in last_calls(calls, outcome.faults[0].calls_until()):
            say(line)
    return 1 if outcome.failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--lavorix", default=os.path.join(ROOT, "build", "lavorix"))
    parser.add_argument("--seed", type=int, action="append", help="a seed to run (repeatable)")
    parser.add_argument("--time", type=float, default=float(os.environ.get("FUZZ_PANEL_SEED_TIME", 120)),
                        help="seconds per seed after Ready")
    parser.add_argument("--total", type=float, help="run new seeds until these seconds are used")
    parser.add_argument("--first-seed", type=int, help="the first of the new seeds (default: from the clock)")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "fuzz-panel"))
    parser.add_argument("--shrink-time", type=float, default=float(os.environ.get("FUZZ_PANEL_SHRINK_TIME", 300)))
    parser.add_argument("--replay", help="a replay controller's folder to run")
    parser.add_argument("--keep", action="store_true", help="keep the work folders of passing seeds")
    args = parser.parse_args()
    args.lavorix = os.path.abspath(args.lavorix)
    args.shrunk = {}  # fault signature -> the seed whose replay was shortened for it
    args.out = os.path.abspath(args.out)
    if not os.access(args.lavorix, os.X_OK):
        say(f"no program at {args.lavorix}")
        return 2
    if args.replay:
        return run_replay(args)

    started = time.monotonic()
    results = []
    if args.seed:
        seeds = iter(args.seed)
    else:
        first = args.first_seed if args.first_seed is not None else int(time.time()) % 1_000_000
        seeds = iter(range(first, first + 10 ** 9))
    for seed in seeds:
        if args.total is not None and time.monotonic() - started >= args.total:
            break
        seconds = args.time
        if args.total is not None:
            seconds = min(seconds, max(20.0, args.total - (time.monotonic() - started)))
        outcome, plan = run_seed(args, seed, seconds)
        results.append({"seed": seed, "faults": [str(f) for f in outcome.faults], "figures": outcome.figures,
                        "plan": plan, "exit": outcome.exit_code, "stop_seconds": outcome.stop_seconds,
                        "ran_seconds": outcome.ran_seconds})
    failed = [r for r in results if r["faults"]]
    say()
    say(f"{len(results)} seeds in {time.monotonic() - started:.0f} s, "
        f"{sum(r['figures'].get('calls', 0) for r in results)} calls "
        f"({sum(r['figures'].get('steps', 0) for r in results)} steps); "
        f"{len(failed)} failed{': ' + ', '.join(str(r['seed']) for r in failed) if failed else ''}")
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "summary.json"), "w") as summary:
        json.dump(results, summary, indent=1, default=str)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
