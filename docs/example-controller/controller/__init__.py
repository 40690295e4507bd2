"""A minimal controller package for the Lavorix panel.

It drives no machine: an output touched in manual operation takes the state
asked for, a setting is stored as it comes, and the automatic run counts to
100 % in 20 s on a thread of its own. Try it with
    PYTHONPATH=docs/example-controller build/lavorix
"""

import threading

from tavrik import Logger, forward_exception
from tavrik.actuator import Actuator
from tavrik.auto import Auto, AutoEnum
from tavrik.gui import Gui, GuiEnum, IconEnum
from tavrik.settings import SettingsValues

_abort = threading.Event()


def init(debug):
    Logger.info(f"Beispiel-Steuerung gestartet (debug={debug})")
    Gui.status = "Beispiel-Steuerung bereit"
    # Manual operation shows one button per output of this list.
    Actuator.set_dout_model(Actuator.all_douts)


def actuator_toggle_from_cpp(actuator):
    dout = Actuator.dout_from_enum(actuator)
    if dout is None:  # ActuatorEnum.ToggleManualHeating
        Actuator.manual_heating_enabled = not Actuator.manual_heating_enabled
    else:  # a real controller switches the output here
        dout.state = not dout.state


def auto_value_from_cpp(key, value):
    if key != AutoEnum.Toggle:
        return
    if Auto.active:
        _abort.set()
        return
    _abort.clear()
    Auto.active = True
    # The panel waits for this function: the run goes to a daemon thread.
    threading.Thread(target=_run, name="automatik", daemon=True).start()


def _run():
    try:
        Gui.status = "Automatikbetrieb läuft"
        for percent in range(0, 101, 5):
            if _abort.wait(1.0):
                Gui.status = "Automatikbetrieb abgebrochen"
                return
            Auto.progress = percent
            Auto.progress_str = f"{percent} %"
        Gui.status = "Automatikbetrieb beendet"
        Gui.message("Automatikbetrieb", "Keg sauber.<br><b>Bitte abnehmen.</b>", "success")
    except Exception:
        forward_exception()  # the panel shows the exception report
    finally:
        Auto.active = False


def gui_value_from_cpp(key, value):
    if key == GuiEnum.Ready:
        Gui.toast_notify("Steuerung bereit", IconEnum.Info)


def settings_from_cpp(key, value):
    # Stored by writing it back in the setting's own type (the pages send
    # numbers as float); the backend holds it within its limits.
    current = getattr(SettingsValues, key.name, None)
    if current is None or value is None:  # a command such as SettingsEnum.POffsetSet
        return
    if type(current) is int:
        value = round(value)
    setattr(SettingsValues, key.name, type(current)(value))


# The panel calls these too; this controller has nothing to do for them.
def chart_action_from_cpp(action, value):
    pass


def sensor_value_from_cpp(sensor, state):
    pass


def shell_action_from_cpp(action, value):
    pass


def simulator_value_from_cpp(key, value):
    pass


def wifi_action_from_cpp(action, value):
    pass
