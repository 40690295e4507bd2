"""Sensor calibration of the demo machine.

Calibrating takes the sensor's present raw reading as its offset, so that the
panel shows zero from then on; resetting drops the offset. A reading that
cannot be a system at rest is refused with a warning, as the panel's box
titles ask for a pressureless, rinsed and empty system. In simulation the
window's sliders set the shown values: what they show, with the offset put
back, is the reading.
"""

from tavrik import Logger
from tavrik.gui import Gui
from tavrik.sensor import Sensor
from tavrik.settings import SettingsValues
from tavrik.simulator import Simulator

# name of the offset, raw reading, shown value, how the reading is applied
# again, highest reading at rest, what the operator must do first
_SENSORS = {
    "P": ("p_offset", lambda: Sensor.raw_druck, lambda: Sensor.druck, Sensor.set_p_and_apply_offset, 0.3,
          "Das System ist nicht drucklos"),
    "Lw": ("lw_offset", lambda: Sensor.raw_leitwert, lambda: Sensor.leitwert, Sensor.set_lw_and_apply_offset, 1.0,
           "Das System ist nicht gespült und leer"),
}

COMMANDS = ("POffsetSet", "POffsetReset", "LwOffsetSet", "LwOffsetReset")


def command(name):
    """Handles one of COMMANDS."""
    sensor = "P" if name.startswith("P") else "Lw"
    offset_name, raw, shown, apply, at_rest, not_at_rest = _SENSORS[sensor]
    if Simulator.enabled:
        apply(shown() + getattr(SettingsValues, offset_name))
    reading = raw()
    if name.endswith("Set"):
        if abs(reading) > at_rest:
            Gui.message("Kalibrierung abgelehnt",
                        f"{not_at_rest} (Messwert {reading:.3f}). Der Offset bleibt unverändert.", "warning")
            Logger.warning(f"Kalibrierung {sensor} abgelehnt: Messwert {reading:.3f}")
            return
        offset = round(reading, 3)
    else:
        offset = 0.0
    setattr(SettingsValues, offset_name, offset)
    apply(reading)
    Logger.info(f"Offset {offset_name} = {offset}")
