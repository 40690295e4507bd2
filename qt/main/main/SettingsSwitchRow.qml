import QtQuick
import tavrik.components
import tavrik.settings
import "settingrequest.js" as SettingRequest

// An on/off row of the settings pages, tied to the setting `key` of
// TavrikSettings. It shows the setting; a touch asks for the new state.
SettingsStepBoxSwitch {
    required property string key

    objectName: key
    checked: TavrikSettings[key]
    defaultValue: TavrikSettings[key + "Default"]
    onToggled: on => TavrikSettings.toPy(TavrikSettings[SettingRequest.nameOf(key)], on)
}
