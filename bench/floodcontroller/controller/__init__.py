"""Benchmark controller: misbehaves as buggy controllers do and measures how
the panel keeps answering.

Once the panel reports Ready it measures, one after the other: the round trip
of a message dialog (posted from a Python thread until the panel reports it
open) at rest, while one thread and while four threads write flat out, the
resident memory those floods leave, the time until the panel answers after
bursts of list changes, the memory a console line costs, the round trip and
memory while a thread writes console lines flat out, with the console hidden
and shown, and the time until the panel answers after 2000 messages posted at
once, with the memory they hold while they wait. Each figure is printed as
"BENCH figure <name>|<value>|<floor>|<unit>". Last it prints "BENCH terminate"
and waits with the messages still there: the bench ends the program with
SIGTERM and measures how long that takes.
"""

import ctypes
import gc
import os
import sys
import threading
import time

from tavrik import Logger
from tavrik.actuator import Actuator
from tavrik.chart import Chart, ChartMetaData
from tavrik.gui import Gui, GuiEnum, PageEnum
from tavrik.sensor import Sensor
from tavrik.shell import ChangelogEntry, ChangelogEntryVector, Shell
from tavrik.wifi import Wifi

FLOOD_SECONDS = float(os.environ.get("LAVORIX_BENCH_FLOOD_SECONDS", "20"))
ROUND_TRIPS_AT_REST = 40
CONSOLE_LINES = 10_000
MESSAGES_AT_ONCE = 2000
# A question id of ours: the messages take the panel's automatic ids.
PROBE_QUESTION_ID = 4711

_ready = threading.Event()
_opened = threading.Event()
_closed = threading.Event()
_question_opened = threading.Event()
_question_closed = threading.Event()


def _figure(name, value, floor, unit):
    sys.stdout.write(f"BENCH figure {name}|{value:.3f}|{floor:.3f}|{unit}\n")
    sys.stdout.flush()


# Freed memory goes back to the system before each reading, so that a
# figure is what is still held, not what an earlier step left in the heap.
_malloc_trim = ctypes.CDLL("libc.so.6").malloc_trim


def _rss_mib():
    gc.collect()
    _malloc_trim(0)
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def _quantile(samples, q):
    ordered = sorted(samples)
    if not ordered:
        return 0.0
    return ordered[min(len(ordered) - 1, int(q * (len(ordered) - 1) + 0.5))]


def _round_trip(timeout=30.0):
    """Milliseconds from posting a message until the panel reports it open."""
    _opened.clear()
    _closed.clear()
    start = time.perf_counter()
    Gui.message("Messung", "Antwortzeit", "info")
    if not _opened.wait(timeout):
        return timeout * 1000.0
    elapsed = (time.perf_counter() - start) * 1000.0
    Gui.close_current_dialog(True)
    _closed.wait(timeout)
    return elapsed


def _round_trips(count=None, seconds=None):
    samples = []
    end = time.perf_counter() + (seconds or 0)
    while (count is not None and len(samples) < count) or (seconds is not None and time.perf_counter() < end):
        samples.append(_round_trip())
    return samples


def _question_round_trip(timeout=120.0):
    """Milliseconds from asking a question of our own until the panel reports it open,
    whatever else the panel has to register first."""
    _question_opened.clear()
    _question_closed.clear()
    start = time.perf_counter()
    Gui.question("Messung", "Antwortzeit", {"id": PROBE_QUESTION_ID, "no": "Nein"})
    if not _question_opened.wait(timeout):
        return timeout * 1000.0
    elapsed = (time.perf_counter() - start) * 1000.0
    Gui.close_dialog(PROBE_QUESTION_ID, False)
    _question_closed.wait(timeout)
    return elapsed


def _settle():
    """Waits until the panel answers at once again."""
    for _ in range(50):
        if _round_trip() < 20:
            return


# --- the floods ------------------------------------------------------------


def _status_writer(stop):
    i = 0
    while not stop.is_set():
        Gui.status = f"Status {i}"
        Gui.status2 = f"Status zwei {i}"
        Gui.status3 = f"Status drei {i}"
        i += 1


def _sensor_writer(stop):
    i = 0
    while not stop.is_set():
        Sensor.set_p_and_apply_offset((i % 400) / 100.0)
        Sensor.set_lw_and_apply_offset((i % 1000) / 10.0)
        Sensor.ain1.value = i % 100
        i += 1


def _output_writer(stop):
    douts = list(Actuator.all_douts)
    i = 0
    while not stop.is_set():
        for dout in douts:
            dout.state = (i + dout.num) % 2 == 0
        Wifi.ssid = f"Netz {i % 50}"
        Wifi.quality_percantage = i % 100
        Wifi.ip_map_list = [{"ip4": f"10.0.0.{i % 250}", "name": "wlan0", "type_": "wifi", "is_wg": False}]
        i += 1


def _list_writer(stop):
    rows = [{"name": f"paket{n}", "version": "1.0", "arch": "arm64", "description": "Paket", "name2": ""}
            for n in range(40)]
    i = 0
    while not stop.is_set():
        rows[i % 40]["version"] = f"1.{i}"
        Shell.installed = rows
        Chart.current_name = f"Chart {i}"
        i += 1


def _console_writer(stop):
    i = 0
    while not stop.is_set():
        if i % 10 == 0:
            Shell.append_stderr(f"E: Zeile {i} der Konsole mit etwas Text")
        else:
            Shell.append_stdout(f"Zeile {i} der Konsole mit etwas Text, wie apt sie schreibt")
        i += 1


def _flood_figures(writers, label, floor):
    samples, during, after = _flood(writers, label)
    for q, name, base in ((0.5, "p50", floor[0]), (0.99, "p99", floor[1])):
        _figure(f"round trip, {label}, {name}", _quantile(samples, q), base, "ms")
    _figure(f"round trip, {label}, max", max(samples), floor[2], "ms")
    _figure(f"memory growth during {label}", during, 0, "MiB")
    _figure(f"memory growth after {label}", after, 0, "MiB")


def _flood(writers, label):
    rest = _rss_mib()
    stop = threading.Event()
    threads = [threading.Thread(target=w, args=(stop,), daemon=True) for w in writers]
    for t in threads:
        t.start()
    samples = _round_trips(seconds=FLOOD_SECONDS)
    during = _rss_mib()
    stop.set()
    for t in threads:
        t.join()
    _settle()
    after = _rss_mib()
    return samples, during - rest, after - rest


# --- the bursts ------------------------------------------------------------


def _answer_after(burst):
    """Milliseconds from the end of the burst until the panel answers, and the memory it left."""
    rest = _rss_mib()
    burst()
    answered = _round_trip(timeout=120)
    _settle()
    return answered, _rss_mib() - rest


def _changelog_entry_by_entry():
    entries = ChangelogEntryVector()
    for i in range(300):
        entry = ChangelogEntry(Shell)
        entry.name = f"paket{i}"
        entry.version = f"1.{i}"
        entry.urgency_str = "low"
        entry.changes = [f"Änderung {i}.{n}" for n in range(3)]
        entries.append(entry)
        Shell.changelogs = entries


def _catalogue_burst():
    catalogue = Chart.meta_data_list
    for i in range(3000):
        catalogue.append(ChartMetaData(f"Lauf {i}", "success", "ok", "2026-12-15 08:00", 70))
        Chart.emit_meta_data_list_changed()


def _scan_results():
    for _ in range(3):
        Wifi.set_scan_results({f"Netz {n:05}": {"quality": n % 100, "is5GHz": n % 2 == 0} for n in range(5000)})


def _long_chart_name():
    for i in range(200):
        Chart.current_name = ("Ein sehr langer Chartname " * 800)[: 20000 - 4] + f"{i:04}"


def _curves():
    points = [(float(x), float(x % 17)) for x in range(100_000)]
    for line in (Chart.p, Chart.lw):
        line.data = points


def _console_lines():
    for i in range(CONSOLE_LINES):
        if i % 10 == 0:
            Shell.append_stderr(f"E: Zeile {i} der Konsole mit etwas Text")
        else:
            Shell.append_stdout(f"Zeile {i} der Konsole mit etwas Text, wie apt sie schreibt")


def _messages_at_once():
    """A fault message repeated every cycle, all of it posted at once: the time until the
    panel answers and the memory the messages hold while they wait."""
    rest = _rss_mib()
    for i in range(MESSAGES_AT_ONCE):
        Gui.message("Sensorfehler", f"Der Drucksensor liefert keinen Wert (Zyklus {i}).", "error")
    answered = _question_round_trip()
    time.sleep(0.5)  # the newest message comes up again once the question has gone
    return answered, _rss_mib() - rest


# --- the run ---------------------------------------------------------------


def _run():
    try:
        _ready.wait()
        _settle()
        rest = _round_trips(count=ROUND_TRIPS_AT_REST)
        floor = (_quantile(rest, 0.5), _quantile(rest, 0.99), max(rest))
        for label, writers in (("one writer", [_status_writer]),
                               ("four writers", [_status_writer, _sensor_writer, _output_writer, _list_writer])):
            _flood_figures(writers, label, floor)
        for label, burst in (("changelog entry by entry", _changelog_entry_by_entry),
                             ("catalogue announced 3000 times", _catalogue_burst),
                             ("5000 scan results", _scan_results),
                             ("20000-character chart name", _long_chart_name),
                             ("two curves of 100000 points", _curves)):
            answered, grown = _answer_after(burst)
            _figure(f"answer after {label}", answered, floor[0], "ms")
            _figure(f"memory after {label}", grown, 0, "MiB")
        for label, page in (("console hidden", None), ("console shown", PageEnum.UpdatesShell)):
            if page is not None:
                Gui.page = page
                _settle()
            before = _rss_mib()
            _console_lines()
            _settle()
            _figure(f"memory per console line, {label}", (_rss_mib() - before) * 1024 * 1024 / CONSOLE_LINES, 0, "B")
        # The console holds its history now: a flood grows nothing further.
        for label, page in (("a console writer, console hidden", PageEnum.Auto),
                            ("a console writer, console shown", PageEnum.UpdatesShell)):
            Gui.page = page
            _settle()
            _flood_figures([_console_writer], label, floor)
        Gui.page = PageEnum.Auto
        _settle()
        answered, held = _messages_at_once()
        _figure(f"answer after {MESSAGES_AT_ONCE} messages posted at once", answered, floor[0], "ms")
        _figure(f"memory held by {MESSAGES_AT_ONCE} waiting messages", held, 0, "MiB")
        # The messages stay; the bench ends the program now.
        sys.stdout.write("BENCH terminate\n")
        sys.stdout.flush()
        time.sleep(120)
    except Exception as error:  # the bench must end, whatever failed
        Logger.critical(f"Messung abgebrochen: {error!r}")
    finally:
        sys.stdout.flush()
        os._exit(0)


def init(debug):
    threading.Thread(target=_run, daemon=True).start()


def gui_value_from_cpp(key, value):
    if key == GuiEnum.Ready:
        _ready.set()
    elif key == GuiEnum.DialogData and isinstance(value, dict):
        probe = str(PROBE_QUESTION_ID)
        current = value.get("current")
        if probe in value:
            if "current" in value:
                _question_closed.set()
        elif any(k != "current" for k in value):
            _closed.set()
        elif current:
            _opened.set()
            if current[0] == PROBE_QUESTION_ID:
                _question_opened.set()


def actuator_toggle_from_cpp(actuator):
    pass


def auto_value_from_cpp(key, value):
    pass


def chart_action_from_cpp(action, value):
    pass


def sensor_value_from_cpp(sensor, state):
    pass


def settings_from_cpp(key, value):
    pass


def shell_action_from_cpp(action, value):
    pass


def simulator_value_from_cpp(key, value):
    pass


def wifi_action_from_cpp(action, value):
    pass
