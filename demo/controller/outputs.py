"""Outputs of the demo machine, switched by hand as the machine's own controller would.

No hardware: an output takes the requested state at once, unless the machine's
rules refuse the request. The heater runs only with manual heating enabled,
never during an automatic run, and never with the caustic tank below its level
switch while that check is on.
"""

from tavrik import Logger
from tavrik.actuator import Actuator, ActuatorEnum
from tavrik.auto import Auto
from tavrik.config import Config
from tavrik.gui import Gui
from tavrik.sensor import Sensor
from tavrik.settings import SettingsValues


def setup():
    # The caustic tank is full at start; the simulator window can lower it.
    Sensor.level.state = True


def _refuse(text):
    Logger.warning(text)
    Gui.toast_warn(text)


def _level_too_low():
    return SettingsValues.test_lauge_level and Config.has_level_switch and not Sensor.level.state


def _toggle_manual_heating():
    if Auto.active:
        _refuse("Heizungs-Handbetrieb ist während der Automatik nicht möglich")
        return
    enabled = not Actuator.manual_heating_enabled
    # Without manual heating the heater goes off.
    if not enabled and Actuator.heat_1.state:
        Actuator.heat_1.state = False
    Actuator.manual_heating_enabled = enabled
    Logger.info(f"Heizungs-Handbetrieb: {'an' if enabled else 'aus'}")


def _heater_refusal():
    if Auto.active:
        return "Heizung: während der Automatik nicht von Hand schaltbar"
    if not Actuator.manual_heating_enabled:
        return "Heizung: zuerst den Heizungs-Handbetrieb einschalten"
    if _level_too_low():
        return "Heizung gesperrt: Füllstand Laugebecken unterschritten"
    return None


def toggle(actuator):
    if actuator == ActuatorEnum.ToggleManualHeating:
        _toggle_manual_heating()
        return
    dout = Actuator.dout_from_enum(actuator)
    if dout is None:
        Logger.warning(f"Unbekannter Ausgang: {actuator.name}")
        return
    if dout is Actuator.heat_1 and not dout.state:
        refusal = _heater_refusal()
        if refusal:
            _refuse(refusal)
            return
    dout.state = not dout.state
    Logger.info(f"Ausgang {dout.log_name or dout.name}: {'an' if dout.state else 'aus'}")
