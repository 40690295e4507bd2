"""Benchmark controller: records and loads process charts as fast as it can.

A recording samples pressure and conductivity every 0.25 s of its own time,
switches one output every 30 s and steps on every 60 s. The benchmark calls
these functions on the interpreter's thread.
"""

import math
import time

from tavrik.actuator import ActuatorEnum
from tavrik.chart import Chart

TICK_SECS = 0.25
TICKS_PER_ACTUATOR_CHANGE = 120
TICKS_PER_STEP = 240
STEPS = 20

_OUTPUTS = [ActuatorEnum.MvLaugeIn, ActuatorEnum.MvSaureIn, ActuatorEnum.MvKalt, ActuatorEnum.MvHeiss,
            ActuatorEnum.MvKreis, ActuatorEnum.MvSaureOut, ActuatorEnum.MvLaugeOut, ActuatorEnum.MvLuft,
            ActuatorEnum.MvCo2, ActuatorEnum.MvKanal, ActuatorEnum.Pumpe, ActuatorEnum.MvSteam]
_on = [False] * len(_OUTPUTS)
_stored = {}


def init(debug):
    pass


def pressure(t):
    return round(1.2 + math.sin(t / 40.0) + 0.05 * math.sin(t * 3.1), 3)


def conductivity(t):
    return round(30.0 + 25.0 * math.sin(t / 300.0) + 0.4 * math.sin(t * 1.7), 2)


def _tick(i):
    t = i * TICK_SECS
    Chart.p.add_point((t, pressure(t)))
    Chart.lw.add_point((t, conductivity(t)))
    if i % TICKS_PER_ACTUATOR_CHANGE == 0:
        k = (i // TICKS_PER_ACTUATOR_CHANGE) % len(_OUTPUTS)
        _on[k] = not _on[k]
        Chart.line_from_actuator_enum(_OUTPUTS[k]).add_point((t, float(k + 1) if _on[k] else 0.0))
    if i % TICKS_PER_STEP == 0:
        Chart.step.add_point((t, float((i // TICKS_PER_STEP) % STEPS + 1)))


def record(first, last, paced):
    """Adds the ticks first .. last - 1, flat out or one every 0.25 s."""
    start = time.monotonic()
    for i in range(first, last):
        if paced:
            delay = start + (i - first) * TICK_SECS - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        _tick(i)


def prepare_stored(value_points, changes_per_actuator, steps):
    """Builds a stored chart: value curves, actuator pulses and steps."""
    _stored.clear()
    duration = value_points * TICK_SECS
    _stored[Chart.p] = [(i * TICK_SECS, pressure(i * TICK_SECS)) for i in range(value_points)]
    _stored[Chart.lw] = [(i * TICK_SECS, conductivity(i * TICK_SECS)) for i in range(value_points)]
    for k, output in enumerate(_OUTPUTS):
        every = duration / (changes_per_actuator + 1)
        _stored[Chart.line_from_actuator_enum(output)] = [
            (round(every * (n + 1) + k, 2), float(k + 1) if n % 2 == 0 else 0.0) for n in range(changes_per_actuator)]
    every = duration / steps
    _stored[Chart.step] = [(round(every * n, 2), float(n % STEPS + 1)) for n in range(steps)]



def load_stored():
    for line, points in _stored.items():
        line.data = points


def clear():
    Chart.clear()
    for k in range(len(_on)):
        _on[k] = False
