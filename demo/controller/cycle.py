"""The demo machine's automatic cleaning run and its two conductivity tests.

Each is recorded on the chart as it goes: a pressure and a conductivity point
per measurement, the step and every output switched, on the job's own clock.
One of them runs at a time, as a generator that a daemon thread advances one
measurement (0.25 s) at a time. Every advance and every stop happens under
one lock, so a stop has taken effect when the entry function returns: the
thread writes nothing after it. Being a daemon, the thread never holds up the
end of the program; at exit the running job is stopped like an abort.
"""

import atexit
import datetime
import threading
from collections import namedtuple

from tavrik import Logger
from tavrik.actuator import Actuator, ActuatorEnum
from tavrik.auto import Auto, AutoEnum, ProgressColor
from tavrik.config import Config
from tavrik.gui import Gui
from tavrik.sensor import Sensor
from tavrik.settings import SettingsValues
from tavrik.shell import Shell

from . import charts

TICK = 0.25
# Tests run the machine faster: simulated seconds per real second.
time_scale = 1.0

REST_PRESSURE = 0.05
REST_CONDUCTIVITY = 0.42
# How far a reading moves towards its step's value in one measurement.
RESPONSE = 0.3

# What each run takes out of the tanks, in mS/cm.
USE_PER_RUN = {"saure": 0.8, "lauge": 1.5}
# While the operator doses concentrate during a test, per second, up to the setpoint plus the margin.
DOSING_RATE = 0.6
DOSING_MARGIN = 3.0

# Conductivity of the two tanks, in mS/cm.
tanks = {"saure": 21.5, "lauge": 41.0}

_lock = threading.RLock()
_job = None

# A step of the run: its outputs, and where pressure (bar) and conductivity
# (mS/cm) go meanwhile; `agent` names the tank whose conductivity it checks.
Step = namedtuple("Step", "name secs outputs pressure conductivity agent", defaults=(None,))

A = ActuatorEnum
_SETTINGS_OF_AGENT = {
    "saure": ("Säure", "lw_saure_min", "lw_saure_sp", "lw_saure_active", "lw_saure_max", "lw_saure_too_low",
              (A.MvSaureOut, A.Pumpe, A.MvSaureIn)),
    "lauge": ("Lauge", "lw_lauge_min", "lw_lauge_sp", "lw_lauge_active", "lw_lauge_max", "lw_lauge_too_low",
              (A.MvLaugeOut, A.Pumpe, A.MvLaugeIn)),
}


def _steps(intense_factor):
    s = SettingsValues
    steps = [
        Step("Dichtheitsprüfung", 6, (A.MvCo2,), lambda: s.leakage_p_fill, 0.0),
        Step("Restentleerung in den Kanal", 4, (A.MvKanal, A.MvLuft), 0.4, 1.2),
        Step("Spülen mit Heißwasser", 8, (A.MvHeiss, A.MvKanal), 1.2, 0.4),
        Step("Reinigen mit Lauge", 12 * intense_factor, _SETTINGS_OF_AGENT["lauge"][6], 1.5,
             lambda: tanks["lauge"], "lauge"),
        Step("Lauge mit Luft zurückdrücken", 5, (A.MvLuft, A.MvLaugeIn), 1.0, 2.0),
        Step("Kreislauf mit Heißwasser spülen", 6, (A.MvHeiss, A.MvKreis, A.Pumpe), 1.3, 0.5),
        Step("Reinigen mit Säure", 10 * intense_factor, _SETTINGS_OF_AGENT["saure"][6], 1.4,
             lambda: tanks["saure"], "saure"),
        Step("Säure mit CO2 zurückdrücken", 5, (A.MvCo2, A.MvSaureIn), 1.0, 1.5),
        Step("Spülen mit Kaltwasser", 6, (A.MvKalt, A.MvKanal), 1.1, 0.4),
    ]
    if Config.has_steam_valve and s.do_steam_step:
        pressure = 1.5 if Config.steam_pressure_sterilization else 0.3
        steps.append(Step("Dampfsterilisation", 8, (A.MvSteam, A.MvKanal), pressure, 0.0))
    steps += [
        Step("Ausblasen mit CO2", 4, (A.MvCo2, A.MvKanal), 0.6, 0.0),
        Step("Vorspannen mit CO2", 4, (A.MvCo2,), lambda: s.vorspannen_p, 0.0),
    ]
    return steps


def _value(target):
    return target() if callable(target) else target


def _switch(outputs):
    """Switches the given outputs on and every other one (but the heater) off;
    the chart being recorded draws each change."""
    for dout in Actuator.all_douts:
        if dout.enum != A.Heat1 and dout.state != (dout.enum in outputs):
            dout.state = dout.enum in outputs
            charts.output_switched(dout)


def _approach(pressure, conductivity):
    """One measurement on the way to the step's values."""
    p = Sensor.raw_druck + (pressure - Sensor.raw_druck) * RESPONSE
    lw = Sensor.raw_leitwert + (conductivity - Sensor.raw_leitwert) * RESPONSE
    Sensor.set_p_and_apply_offset(round(p, 3))
    Sensor.set_lw_and_apply_offset(round(lw, 3))
    return lw


def _rest():
    _switch(())
    Sensor.set_p_and_apply_offset(REST_PRESSURE)
    Sensor.set_lw_and_apply_offset(REST_CONDUCTIVITY)


def _chart_name(what):
    return f"{what} {datetime.datetime.now():%d.%m.%Y %H:%M:%S}"


def _clock(secs):
    secs = max(0, int(round(secs)))
    return f"{secs // 60}:{secs % 60:02d}"


class _Job:
    """A running job: its generator, the request that started it and its thread."""

    def __init__(self, key, ticks):
        self.key = key
        self.ticks = ticks
        self.stopped = threading.Event()
        self.thread = None


def _drive(job):
    global _job
    while not job.stopped.wait(TICK / time_scale):
        with _lock:
            if _job is not job:
                return
            try:
                next(job.ticks)
            except StopIteration:
                _job = None
                return
            except Exception as error:  # a fault in the demo ends the job, never the thread silently
                Logger.critical(f"Demo-Ablauf gestoppt: {error!r}")
                _stop()
                return


def _start(job, name):
    global _job
    _job = job
    try:
        next(job.ticks)  # the job's first writes happen before the request returns
    except BaseException:
        _job = None
        raise
    job.thread = threading.Thread(target=_drive, args=(job,), name=name, daemon=True)
    job.thread.start()


def _stop():
    """Ends the running job; its clean-up has run when this returns."""
    global _job
    job, _job = _job, None
    if job is not None:
        job.stopped.set()
        job.ticks.close()
    return job


def running():
    with _lock:
        return _job is not None


def stop():
    with _lock:
        _stop()


@atexit.register
def _shutdown():
    """The program ends: the machine comes to rest and the thread ends with
    everything it holds (a daemon thread is otherwise frozen where it is)."""
    with _lock:
        job = _stop()
    if job is not None and job.thread is not None and job.thread is not threading.current_thread():
        job.thread.join(timeout=2.0)


# The automatic run


def _automatic_run():
    intense = SettingsValues.intense_cleaning
    factor = SettingsValues.intense_factor if intense else 1.0
    steps = _steps(factor)
    total = sum(step.secs for step in steps)
    kind = "Intensivreinigung" if intense else "Automatikbetrieb"
    for agent, names in _SETTINGS_OF_AGENT.items():
        setattr(Auto, names[1], getattr(SettingsValues, names[1]))
        setattr(Auto, names[2], getattr(SettingsValues, names[2]))
    Auto.intense_cleaning = intense
    Auto.intense_factor = factor
    # The run heats by itself: manual heating ends.
    Actuator.manual_heating_enabled = False
    Actuator.heat_1.state = False
    Auto.progress = 0
    Auto.progress_str = "0 %"
    Auto.progress_color = ProgressColor.Normal
    Auto.active = True
    Gui.status = f"{kind} läuft"
    Logger.info(f"{kind} gestartet ({len(steps)} Schritte, {_clock(total)})")
    finished = False
    weak = []
    elapsed = 0.0
    chart = charts.record(_chart_name(kind), lambda: elapsed, kind, [step.name for step in steps])
    try:
        for number, step in enumerate(steps, 1):
            Gui.status2 = f"Schritt {number}/{len(steps)}: {step.name}"
            chart.step(number)
            _switch(step.outputs)
            checked = False
            secs = 0.0
            while secs < step.secs:
                lw = _approach(_value(step.pressure), _value(step.conductivity))
                chart.sample()
                if step.agent and secs >= step.secs / 2 and not checked:
                    checked = True
                    names = _SETTINGS_OF_AGENT[step.agent]
                    too_low = lw < getattr(Auto, names[1])
                    setattr(Auto, names[5], too_low)
                    if too_low:
                        weak.append(names[0])
                        Auto.progress_color = ProgressColor.Warning
                        Gui.toast_warn(f"Leitwert {names[0]} zu niedrig: {lw:.1f} mS/cm", 3000)
                percent = min(99, int(elapsed * 100 / total))
                Auto.progress = percent
                Auto.progress_str = f"{percent} %"
                Gui.status3 = f"Restzeit {_clock(total - elapsed)}"
                yield
                secs += TICK
                elapsed += TICK
        for agent, use in USE_PER_RUN.items():
            tanks[agent] = max(0.0, tanks[agent] - use)
        finished = True
    finally:
        _rest()
        Gui.status3 = ""
        try:
            if finished:
                Auto.progress = 100
                Auto.progress_str = "100 %"
                if Auto.progress_color != ProgressColor.Warning:
                    Auto.progress_color = ProgressColor.Success
                Gui.status = f"{kind} beendet"
                Gui.status2 = "Keg sauber: abnehmen und das nächste aufsetzen"
                if weak:
                    chart.finish("warning", " und ".join(f"Leitwert {name}" for name in weak) + " unter Mindestwert")
                else:
                    chart.finish("success", f"{kind} erfolgreich abgeschlossen")
            else:
                Auto.progress_color = ProgressColor.Error
                Gui.status = f"{kind} abgebrochen"
                Gui.status2 = f"Abgebrochen bei {Auto.progress_str}"
                chart.finish("error", f"{kind} abgebrochen bei {Auto.progress_str}")
        finally:
            # Last: whoever sees the run end finds its result in place.
            Auto.active = False
        Logger.info(Gui.status)


# The conductivity tests: the pump circulates the tank over the sensor while
# the operator doses concentrate, until the setpoint has been held long enough.


def _conductivity_test(agent):
    what, min_name, sp_name, active_name, max_name, too_low_name, outputs = _SETTINGS_OF_AGENT[agent]
    setpoint = getattr(SettingsValues, sp_name)
    hold_secs = SettingsValues.lw_test_hold_secs
    Auto.lw_sp_reached = False
    setattr(Auto, max_name, 0.0)
    setattr(Auto, active_name, True)
    secs = 0.0
    chart = charts.record(_chart_name(f"Leitwertprüfung {what}"), lambda: secs, f"Leitwertprüfung {what}")
    _switch(outputs)
    Gui.status2 = f"Leitwertprüfung {what}: Konzentrat nachdosieren, bis der Sollwert erreicht ist"
    Logger.info(f"Leitwertprüfung {what} gestartet")
    highest = 0.0
    held = 0.0
    completed = False
    try:
        while True:
            if tanks[agent] < setpoint + DOSING_MARGIN:
                tanks[agent] = min(setpoint + DOSING_MARGIN, tanks[agent] + DOSING_RATE * TICK)
            lw = _approach(0.8, tanks[agent])
            chart.sample()
            highest = max(highest, lw)
            setattr(Auto, max_name, round(highest, 2))
            held = held + TICK if lw >= setpoint else 0.0
            if held >= hold_secs and not Auto.lw_sp_reached:
                Auto.lw_sp_reached = True
                Gui.status2 = f"Leitwertprüfung {what}: Sollwert erreicht, Prüfung abschließen"
            Gui.status3 = f"Sollwert {setpoint} mS/cm gehalten: {min(held, hold_secs):.0f} von {hold_secs} s"
            completed = Auto.lw_sp_reached
            yield
            secs += TICK
    finally:
        _rest()
        Gui.status3 = ""
        Auto.lw_sp_reached = False
        setattr(Auto, active_name, False)
        if completed:
            too_low = highest < getattr(SettingsValues, min_name)
            setattr(Auto, too_low_name, too_low)
            Gui.status2 = f"Leitwertprüfung {what} abgeschlossen: {highest:.1f} mS/cm"
            chart.finish("warning" if too_low else "success", Gui.status2)
        else:
            Gui.status2 = f"Leitwertprüfung {what} abgebrochen"
            chart.finish("error", Gui.status2)
        Logger.info(Gui.status2)


_TESTS = {AutoEnum.ToggleLwTestSaure: "saure", AutoEnum.ToggleLwTestLauge: "lauge"}


def _refusal(key):
    """Why the request cannot start anything now, or None."""
    if Sensor.lw_sensor_defective:
        return "Kein Signal vom Leitwertsensor"
    if key == AutoEnum.Toggle and Shell.upgrade_in_progress_or_finished:
        return "Nach dem Upgrade bitte die Maschine neu starten"
    if _job is not None:
        return "Es läuft bereits ein anderer Vorgang"
    return None


def request(key):
    """Starts what the request names, or stops it when it runs."""
    with _lock:
        job_key = getattr(_job, "key", None)
        if _job is not None and job_key == key:
            _stop()
            return
        refusal = _refusal(key)
        if refusal:
            Gui.toast_warn(refusal, 3000)
            Logger.warning(f"{key.name} abgelehnt: {refusal}")
            return
        if key == AutoEnum.Toggle:
            _start(_Job(key, _automatic_run()), "demo-automatik")
        elif key in _TESTS:
            _start(_Job(key, _conductivity_test(_TESTS[key])), "demo-leitwertpruefung")
