import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.base

// An on/off setting. `checked` is what the switch shows (the user binds it to the
// setting); a touch only asks for the change: toggled(checked) carries the
// requested state, then the switch shows `checked` again until the setting changes.
RowLayout {
    id: row

    required property bool defaultValue
    required property string description
    readonly property string suffix: sw.checked === defaultValue ? "" : Common.defaultSuffixBool(defaultValue, label.Material.accent)
    property alias text: label.text
    property alias switch_: sw
    property bool checked: false
    property int switchWidth: 150

    signal toggled(bool checked)

    Label {
        id: label

        objectName: "rowDescription"
        text: row.description + row.suffix
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        Layout.fillWidth: true
        // As high as the row: a layout inside a layout is not arranged again
        // when only a child's height changes, so a label that wraps once the
        // row has given it its width would keep the height of one line.
        Layout.fillHeight: true
    }

    Switch {
        id: sw

        checked: row.checked
        Layout.preferredWidth: row.switchWidth
        Layout.alignment: Qt.AlignHCenter
        onToggled: {
            row.toggled(checked)
            // After every handler of this touch has seen the requested state.
            Qt.callLater(row.showSetting)
        }
    }

    function showSetting() {
        sw.checked = Qt.binding(function() { return row.checked })
    }
}
