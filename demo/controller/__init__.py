"""Demo controller: the stand-in for the machine's own controller package.

It keeps the panel alive on a machine without the keg washer's hardware: it
answers the panel's requests through the embedded module `tavrik`, switches
nothing and opens no GPIO chip. `make run` puts it on PYTHONPATH.
"""

import os

import tavrik
from tavrik import Logger
from tavrik.gui import Gui, GuiEnum, IconEnum

from . import stubs

if os.environ.get("TAVRIK_MAKE_PY_STUBS") == "1":
    stubs.write_stubs(tavrik)


def init(debug):
    Logger.info(f"Demo-Steuerung gestartet (debug={debug})")
    Gui.status = "Demo-Steuerung: keine Maschine angeschlossen"
    Gui.status2 = "Bereit"


def actuator_toggle_from_cpp(actuator):
    Logger.info(f"Ausgang umschalten: {actuator.name}")


def auto_value_from_cpp(key, value):
    Logger.info(f"Automatik: {key.name} = {value!r}")


def chart_action_from_cpp(action, value):
    Logger.info(f"Diagramm: {action.name}")


def gui_value_from_cpp(key, value):
    if key == GuiEnum.Ready:
        Gui.toast_notify("Demo-Steuerung bereit", IconEnum.Info)


def sensor_value_from_cpp(sensor, state):
    Logger.info(f"Eingang {sensor.name} = {state}")


def settings_from_cpp(key, value):
    Logger.info(f"Einstellung: {key.name} = {value!r}")


def shell_action_from_cpp(action, value):
    # The testing password of ToggleTesting is never logged.
    Logger.info(f"Software-Update: {action.name}")


def simulator_value_from_cpp(key, value):
    Logger.info(f"Simulator: {key.name} = {value!r}")


def wifi_action_from_cpp(action, value):
    # Login data of Connect carries a passphrase: never logged.
    Logger.info(f"WLAN: {action.name}")
