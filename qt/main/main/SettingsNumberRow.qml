import QtQuick
import tavrik.components

// A number row of the settings pages, tied to the setting `key` of
// TavrikSettings: bounds, value and default hint come from the setting.
SettingsStepBoxSpinBox {
    id: row

    required property string key
    readonly property alias link: link

    objectName: key
    defaultValue: link.defaultValue
    from: link.minimum
    to: link.maximum
    value: link.counts

    SettingLink {
        id: link

        spinBox: row.spinBox
        key: row.key
        factor: row.factor
    }
}
