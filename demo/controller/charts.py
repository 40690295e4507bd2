"""Charts of the demo machine: a catalogue of three stored cleaning runs,
loading one as whole curves, saving, renaming and deleting, and the recording
of the chart on screen.

One recording at a time: of manual operation, or of the automatic run or a
conductivity test (`record`, driven by the job's own measurements). Each adds
pressure and conductivity every 0.25 s and every output switched meanwhile;
a finished one may be saved with its result. The manual recording samples in
a daemon thread: the entry function returns at once (the panel waits for
it), and the thread never keeps the interpreter from shutting down; at exit
it is stopped and waited for.
"""

import atexit
import datetime
import random
import threading
import time

from tavrik import Logger
from tavrik.actuator import Actuator, ActuatorEnum
from tavrik.auto import Auto
from tavrik.chart import Chart, ChartEnum, ChartMetaData, ChartMetaDataList
from tavrik.gui import ColorEnum, Gui, IconEnum, PageEnum
from tavrik.sensor import Sensor

NO_CHART = "Kein Chart geladen"
SAMPLE_SECS = 0.25

# Outputs on the actuator axis, bottom to top: each curve's level is its place (1 ...).
_OUTPUTS = [
    (ActuatorEnum.MvLaugeIn, "Lauge IN"),
    (ActuatorEnum.MvSaureIn, "Säure IN"),
    (ActuatorEnum.MvKalt, "Wasser kalt"),
    (ActuatorEnum.MvHeiss, "Wasser heiß"),
    (ActuatorEnum.MvKreis, "Kreislauf"),
    (ActuatorEnum.MvSaureOut, "Säure OUT"),
    (ActuatorEnum.MvLaugeOut, "Lauge OUT"),
    (ActuatorEnum.MvLuft, "Luft"),
    (ActuatorEnum.MvCo2, "CO2"),
    (ActuatorEnum.MvKanal, "Kanal"),
    (ActuatorEnum.Pumpe, "Pumpe"),
    (ActuatorEnum.MvSteam, "Dampf"),
]
LEVELS = {output: level for level, (output, _) in enumerate(_OUTPUTS, start=1)}

_L, _S, _K, _H = ActuatorEnum.MvLaugeIn, ActuatorEnum.MvSaureIn, ActuatorEnum.MvKalt, ActuatorEnum.MvHeiss
_KR, _SO, _LO = ActuatorEnum.MvKreis, ActuatorEnum.MvSaureOut, ActuatorEnum.MvLaugeOut
_LU, _C, _KA, _P, _D = ActuatorEnum.MvLuft, ActuatorEnum.MvCo2, ActuatorEnum.MvKanal, ActuatorEnum.Pumpe, ActuatorEnum.MvSteam

# The cleaning sequence: name, share of the run, outputs on, pressure (bar), conductivity (mS/cm).
_STEPS = [
    ("Dichtheitsprüfung", 0.07, {_LU}, 1.6, 0.3),
    ("Entleeren", 0.04, {_KA}, 0.2, 0.3),
    ("Ausblasen", 0.04, {_LU, _KA}, 0.8, 0.3),
    ("Vorspülen heiß", 0.09, {_H, _KA}, 0.6, 0.5),
    ("Lauge", 0.17, {_L, _LO, _P}, 0.9, 62.0),
    ("Lauge zurückdrücken", 0.05, {_LU, _LO}, 1.2, 30.0),
    ("Kreislauf heiß", 0.09, {_H, _KR, _P}, 0.7, 2.0),
    ("Säure", 0.14, {_S, _SO, _P}, 0.9, 21.0),
    ("Säure zurückdrücken", 0.05, {_C, _SO}, 1.2, 10.0),
    ("Nachspülen kalt", 0.08, {_K, _KA}, 0.5, 0.4),
    ("Dampf", 0.08, {_D, _KA}, 0.4, 0.3),
    ("CO2-Ausblasen", 0.06, {_C, _KA}, 0.8, 0.3),
    ("Vorspannen", 0.04, {_C}, 0.7, 0.3),
]
STEP_NAMES = [step[0] for step in _STEPS]

# The stored runs: name, result, status, date and time, duration (s), steps reached.
_CATALOGUE = [
    ("Reinigung Fass 0815", "success", "Reinigung erfolgreich abgeschlossen", "02.06.2025 08:14:03", 754,
     len(_STEPS)),
    ("Intensivreinigung KW23", "warning", "Leitwert Lauge unter Mindestwert", "03.06.2025 13:40:51", 1203,
     len(_STEPS)),
    ("Abbruch Dichtheitsprüfung", "error", "Dichtheitsprüfung fehlgeschlagen", "04.06.2025 06:55:17", 95, 1),
]

_LINE_NAMES = {
    "co2": "CO2", "heiss": "Wasser heiß", "kalt": "Wasser kalt", "kanal": "Kanal", "kreis": "Kreislauf",
    "l_in": "Lauge IN", "l_out": "Lauge OUT", "luft": "Luft", "lw": "Leitwert", "p": "Druck",
    "pumpe": "Pumpe", "s_in": "Säure IN", "s_out": "Säure OUT", "steam": "Dampf", "step": "Schritt",
}


def _lines():
    return [getattr(Chart, name) for name in _LINE_NAMES]


def _generated_run(duration, steps_reached, seed):
    """Whole curves of a believable run: {curve: points}."""
    rng = random.Random(seed)
    steps = _STEPS[:steps_reached]
    total_share = sum(step[1] for step in steps)
    curves = {"p": [], "lw": [], "step": []}
    outputs = {output: [] for output in LEVELS}
    p = lw = 0.0
    t_start = 0.0
    for number, (_, share, on, p_target, lw_target) in enumerate(steps, start=1):
        t_end = t_start + duration * share / total_share
        curves["step"].append((round(t_start, 2), float(number)))
        for output, points in outputs.items():
            was_on = bool(points) and points[-1][1] != 0
            if (output in on) != was_on:
                points.append((round(t_start, 2), float(LEVELS[output]) if output in on else 0.0))
        t = t_start
        while t < t_end:
            p += (p_target - p) * 0.2 + rng.uniform(-0.02, 0.02)
            lw += (lw_target - lw) * 0.1 + rng.uniform(-0.1, 0.1)
            curves["p"].append((round(t, 2), round(max(p, 0.0), 3)))
            curves["lw"].append((round(t, 2), round(max(lw, 0.0), 2)))
            t += 1.0
        t_start = t_end
    for output, points in outputs.items():
        if points and points[-1][1] != 0:
            points.append((round(t_start, 2), 0.0))
    lines = {getattr(Chart, name): points for name, points in curves.items()}
    lines.update((Chart.line_from_actuator_enum(output), points) for output, points in outputs.items())
    return lines


def _snapshot():
    """Every curve's points and the step labels, to be loaded again later."""
    return {line: line.data for line in _lines()}, Chart.step_names


def _show(curves, step_names):
    # Whole lists: the page draws each curve once.
    Chart.step_names = step_names
    for line in _lines():
        line.data = curves.get(line, [])


# One recording at a time grows the chart on screen; the lock orders its
# points against its start and end, whichever thread they come from.
_lock = threading.RLock()
_recording = None
# Result and status of the chart on screen, for its entry when it is saved.
_on_screen = ("", "Handbetrieb")


class Recording:
    """A chart that grows while its owner runs: its owner tells it when to
    take the sensors' values and a step, on the owner's clock (seconds since
    its start). Once another recording took the chart, or this one ended, it
    draws nothing more."""

    def __init__(self, clock, status):
        self._clock = clock
        self.status = status

    def _now(self):
        return round(self._clock(), 2)

    def sample(self):
        """Pressure and conductivity as the sensors read them now."""
        with _lock:
            if _recording is self:
                t = self._now()
                Chart.p.add_point((t, Sensor.druck))
                Chart.lw.add_point((t, Sensor.leitwert))

    def step(self, number):
        with _lock:
            if _recording is self:
                Chart.step.add_point((self._now(), float(number)))

    def output(self, dout):
        with _lock:
            if _recording is self and dout.enum in LEVELS:
                level = float(LEVELS[dout.enum]) if dout.state else 0.0
                Chart.line_from_actuator_enum(dout.enum).add_point((self._now(), level))

    def finish(self, result="", status=None):
        """The chart is complete and may be saved with this result and status
        (by default the recording's own)."""
        global _recording, _on_screen
        with _lock:
            if _recording is not self:
                return
            _recording = None
            _on_screen = (result, status or self.status)
            Chart.active = False
            Chart.savable = True


def record(name, clock, status, step_names=None):
    """Starts a new chart named `name` and returns its recording; a manual
    recording still running ends without its chart."""
    global _recording
    if _sampler.stop() is not None:
        Logger.info(f"Aufzeichnung des Handbetriebs beendet: {name} wird aufgezeichnet")
    with _lock:
        _recording = Recording(clock, status)
        Chart.clear()
        if step_names is not None:
            Chart.step_names = step_names
        Chart.current_name = name
        Chart.savable = False
        Chart.active = True
        # What is on already starts the outputs' pulses.
        for dout in Actuator.all_douts:
            if dout.state:
                _recording.output(dout)
        return _recording


def recording():
    """True while a chart is being recorded."""
    return _recording is not None


def output_switched(dout):
    """An output switched: the chart being recorded draws it."""
    with _lock:
        if _recording is not None:
            _recording.output(dout)


class _Sampler:
    """The manual recording: a thread that takes the sensors every 0.25 s."""

    def __init__(self):
        self._thread = None
        self._stop = threading.Event()
        self.recording = None

    def start(self):
        started = time.monotonic()
        self.recording = record(datetime.datetime.now().strftime("Handbetrieb %d.%m.%Y %H:%M:%S"),
                                lambda: time.monotonic() - started, "Handbetrieb")
        self._stop.clear()
        self._thread = threading.Thread(target=self._run, args=(self.recording,), name="Chart-Aufzeichnung",
                                        daemon=True)
        self._thread.start()

    def stop(self):
        self._stop.set()
        if self._thread is not None and self._thread is not threading.current_thread():
            self._thread.join(timeout=2.0)
        self._thread = None
        recording, self.recording = self.recording, None
        return recording

    def _run(self, recording):
        # What the sensors read: the simulator window moves them.
        while not self._stop.wait(SAMPLE_SECS):
            recording.sample()


_sampler = _Sampler()
# Files are saved by name; loaded runs without saved points are generated.
_saved = {}
atexit.register(_sampler.stop)


def _names():
    return [element.name for element in Chart.meta_data_list]


def _announce():
    Chart.sort_and_emit_meta_data_list_changed()
    Chart.assigned_names = _names()


def setup():
    for name, text in _LINE_NAMES.items():
        getattr(Chart, name).name = text
    Chart.step_names = STEP_NAMES
    Chart.actuator_names = [text for _, text in _OUTPUTS]
    catalogue = ChartMetaDataList()
    for name, result, status, when, duration, _ in _CATALOGUE:
        catalogue.append(ChartMetaData(name, result, status, when, duration))
    Chart.meta_data_list = catalogue
    _announce()


def _hand():
    if Auto.active:
        # The automatic run records its own chart.
        Gui.toast_warn("Während der Automatik wird der Ablauf aufgezeichnet")
        return
    with _lock:
        current = _recording
    if current is not None:
        # Also a conductivity test's recording: the test goes on without it.
        _sampler.stop()
        current.finish()
        Logger.info("Aufzeichnung beendet")
        return
    _sampler.start()
    Logger.info("Aufzeichnung des Handbetriebs gestartet")


def _load(name):
    global _on_screen
    if _recording is not None:
        Gui.toast_warn("Während einer Aufzeichnung kann kein Chart geladen werden")
        return
    element = Chart.find_meta_data_by_name(name)
    if element is None:
        Gui.toast_warn(f"Chart {name} nicht gefunden")
        return
    if name in _saved:
        _show(*_saved[name])
    else:
        reached = next((row[5] for row in _CATALOGUE if row[0] == name), len(_STEPS))
        _show(_generated_run(max(element.duration, 1), reached, name), STEP_NAMES)
    _on_screen = (element.result, element.status)
    Chart.current_name = name
    Chart.savable = False
    Gui.page = PageEnum.Chart


def _save(name):
    name = name.strip()
    if not name:
        Gui.toast_warn("Kein Name angegeben")
        return
    points = Chart.p.data
    duration = int(points[-1][0]) if points else 0
    when = datetime.datetime.now().strftime("%d.%m.%Y %H:%M:%S")
    result, status = _on_screen
    element = Chart.find_meta_data_by_name(name)
    if element is None:
        Chart.meta_data_list.append(ChartMetaData(name, result, status, when, duration))
    else:
        element.result = result
        element.status = status
        element.datetime_str = when
        element.duration = duration
    _saved[name] = _snapshot()
    Chart.current_name = name
    Chart.savable = False
    _announce()
    Gui.toast_notify("Chart gespeichert", IconEnum.Saved, ColorEnum.Green)


def _rename(value):
    old, new = (str(text) for text in value)
    new = new.strip()
    element = Chart.find_meta_data_by_name(old)
    if element is None or not new or (new != old and Chart.find_meta_data_by_name(new) is not None):
        Gui.toast_warn("Chart kann nicht umbenannt werden")
        return
    element.name = new
    if old in _saved:
        _saved[new] = _saved.pop(old)
    if Chart.current_name == old:
        Chart.current_name = new
    _announce()


def _delete(name):
    element = Chart.find_meta_data_by_name(name)
    if element is None:
        Gui.toast_warn(f"Chart {name} nicht gefunden")
        return
    Chart.meta_data_list.remove(element)
    _saved.pop(name, None)
    if Chart.current_name == name:
        Chart.savable = True
    _announce()


def action(action, value):
    Logger.info(f"Diagramm: {action.name}")
    if action == ChartEnum.Hand:
        _hand()
    elif action == ChartEnum.Load:
        _load(str(value))
    elif action == ChartEnum.Save:
        _save(str(value))
    elif action == ChartEnum.Rename:
        _rename(value)
    elif action == ChartEnum.Delete:
        _delete(str(value))
