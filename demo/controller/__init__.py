"""Demo controller: the stand-in for the machine's own controller package.

It keeps the panel alive on a machine without the keg washer's hardware: it
answers the panel's requests through the embedded module `tavrik`, switches
nothing and opens no GPIO chip. `make run` puts it on PYTHONPATH.
"""

import os

import tavrik
from tavrik import Logger
from tavrik.actuator import Actuator, ActuatorEnum
from tavrik.config import Config
from tavrik.gui import Gui, GuiEnum, IconEnum
from tavrik.sensor import Sensor
from tavrik.settings import SettingsValues
from tavrik.simulator import Simulator, SimuEnum

from . import calibration, charts, cycle, network, outputs, stubs, updates

if os.environ.get("TAVRIK_MAKE_PY_STUBS") == "1":
    stubs.write_stubs(tavrik)


def init(debug):
    Logger.info(f"Demo-Steuerung gestartet (debug={debug})")
    Gui.status = "Demo-Steuerung: keine Maschine angeschlossen"
    Gui.status2 = "Bereit: Keg aufsetzen und Start drücken"
    # An empty keg at rest and the tap water in the circuit; the simulator
    # window moves both from here on.
    Sensor.set_p_and_apply_offset(0.05)
    Sensor.set_lw_and_apply_offset(0.42)
    # Manual operation shows the machine's outputs; the steam valve only where there is one.
    Actuator.set_dout_model(
        [d for d in Actuator.all_douts if d.enum != ActuatorEnum.MvSteam or Config.has_steam_valve])
    # No hardware: the inputs come from the simulator window.
    Simulator.enabled = True
    updates.setup()
    outputs.setup()
    charts.setup()


def actuator_toggle_from_cpp(actuator):
    dout = Actuator.dout_from_enum(actuator)
    before = dout.state if dout is not None else None
    outputs.toggle(actuator)
    # A recording draws what was switched; a refused request changes nothing.
    if dout is not None and dout.state != before:
        charts.output_switched(dout)


def auto_value_from_cpp(key, value):
    Logger.info(f"Automatik: {key.name}")
    cycle.request(key)


def chart_action_from_cpp(action, value):
    charts.action(action, value)


def gui_value_from_cpp(key, value):
    if key == GuiEnum.Ready:
        Gui.toast_notify("Demo-Steuerung bereit", IconEnum.Info)


def sensor_value_from_cpp(sensor, state):
    din = Sensor.din_from_enum(sensor)
    if din is not None:
        din.state = state
    Logger.info(f"Eingang {sensor.name} = {state}")


def _like(current, value):
    """The page's value (a JavaScript number is a float) in the setting's own type."""
    if isinstance(current, bool):
        return bool(value)
    if isinstance(current, int):
        return int(round(value))
    if isinstance(current, float):
        return float(value)
    return str(value)


def settings_from_cpp(key, value):
    # A setting is stored by writing it back; the backend clamps it to its limits.
    if hasattr(SettingsValues, key.name):
        setattr(SettingsValues, key.name, _like(getattr(SettingsValues, key.name), value))
        Logger.info(f"Einstellung {key.name} = {getattr(SettingsValues, key.name)!r}")
        return
    if key.name in calibration.COMMANDS:
        calibration.command(key.name)
    Logger.info(f"Einstellungsbefehl: {key.name}")


def shell_action_from_cpp(action, value):
    updates.action(action, value)


def simulator_value_from_cpp(key, value):
    if key == SimuEnum.Enabled:
        Simulator.enabled = bool(value)
    elif key == SimuEnum.AIn0:
        Simulator.a_in_0 = int(round(value))
    elif key == SimuEnum.AIn1:
        Simulator.a_in_1 = int(round(value))
    Logger.info(f"Simulator: {key.name} = {value!r}")


def wifi_action_from_cpp(action, value):
    network.action(action, value)
