import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A labelled slider with minus and plus buttons of one step each.
Rectangle {
    id: root

    property alias value: slider.value
    property alias text: label.text
    property alias slider: slider
    property alias label: label
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize

    height: column.implicitHeight
    color: Common.bg1

    ColumnLayout {
        id: column

        anchors.fill: parent
        spacing: Common.spacing

        Label {
            id: label

            Layout.leftMargin: Common.spacing
            Layout.topMargin: Common.spacing
        }

        RowLayout {
            Layout.fillWidth: true

            ToolButton {
                id: minusButton

                objectName: "minusButton"

                icon.source: "qrc:/tavrik/base/img/dash-lg.svg"
                onClicked: slider.value = Math.max(Math.min(slider.from, slider.to), slider.value - slider.stepSize)
            }

            Slider {
                id: slider

                snapMode: Slider.SnapOnRelease
                Layout.fillWidth: true
            }

            ToolButton {
                id: plusButton

                objectName: "plusButton"

                icon.source: "qrc:/tavrik/base/img/plus-lg.svg"
                onClicked: slider.value = Math.min(Math.max(slider.from, slider.to), slider.value + slider.stepSize)
            }
        }
    }
}
