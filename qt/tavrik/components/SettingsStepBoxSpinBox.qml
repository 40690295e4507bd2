import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.base

// A number setting. `value`, `from` and `to` count units of the last shown
// decimal; `defaultValue` is in real units.
RowLayout {
    id: row

    required property real defaultValue
    required property string description
    readonly property string suffix: realValue === defaultValue ? "" : Common.defaultSuffixNumber(defaultValue, label.Material.accent)
    property alias text: label.text
    property alias spinBox: spinBox
    property alias value: spinBox.value
    property alias realValue: spinBox.realValue
    property alias from: spinBox.from
    property alias to: spinBox.to
    property alias factor: spinBox.factor
    property alias stepSize: spinBox.stepSize
    property int precision: 0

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

    MyFloatingPointSpinBox {
        id: spinBox

        precision: row.precision
        editable: true
    }
}
