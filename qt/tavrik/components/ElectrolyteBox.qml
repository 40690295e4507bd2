import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.auto
import tavrik.gui

// The conductivity test of one electrolyte. Sends nothing itself: its user
// binds the values and reacts to the spin boxes and the start button.
TavrikBox {
    id: box

    property real lwActualMax: 0
    property string what: ""
    property string unit: "mS/cm"
    property bool active: false
    property alias product: productLabel.text
    property alias sbMinimum: sbMinimum
    property alias sbSetpoint: sbSetpoint
    property alias btnStart: btnStart

    Label {
        text: box.what
        horizontalAlignment: Text.AlignHCenter
        font.bold: true
        font.pointSize: Gui.fSizeL
        Layout.fillWidth: true
    }

    // The product name is the operator's own text: shown as typed, never as
    // markup, on one line; one wider than the box, or with a line break,
    // ends in an ellipsis.
    Label {
        id: productLabel

        objectName: "productLabel"

        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        elide: Text.ElideRight
        Layout.fillWidth: true
    }

    TavrikBoxSeparatorLine {}

    RowLayout {
        Layout.fillWidth: true

        Item { Layout.fillWidth: true }

        GridLayout {
            columns: 2
            Layout.fillWidth: true

            Label {
                text: "Aktueller Höchstwert: "
                Layout.alignment: Qt.AlignRight
            }
            Label {
                objectName: "actualMaxValue"
                text: box.lwActualMax.toFixed(2) + " " + box.unit
                Layout.alignment: Qt.AlignLeft
            }
            Label {
                text: "Sollwert " + box.what + ": "
                Layout.alignment: Qt.AlignRight
            }
            Label {
                objectName: "setpointValue"
                text: sbSetpoint.value + " " + box.unit
                Layout.alignment: Qt.AlignLeft
            }
            Label {
                text: "Mindestwert " + box.what + ": "
                Layout.alignment: Qt.AlignRight
            }
            Label {
                objectName: "minimumValue"
                text: sbMinimum.value + " " + box.unit
                Layout.alignment: Qt.AlignLeft
            }
        }

        Item { Layout.fillWidth: true }
    }

    TavrikBoxSeparatorLine {}

    GridLayout {
        columns: 2
        Layout.fillWidth: true

        Label {
            text: "Minimum"
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            text: "Sollwert"
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        SpinBox {
            id: sbMinimum

            editable: true
            enabled: !Auto_.active
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter
        }
        SpinBox {
            id: sbSetpoint

            from: sbMinimum.value + 1
            editable: true
            enabled: !Auto_.active
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter
        }
    }

    TavrikBoxSeparatorLine {}

    TavrikDelayButton {
        id: btnStart

        delay: 1000
        enabled: false
        text: !box.active ? "Überprüfung starten"
                          : Auto_.lwSpReached ? "Überprüfung abschließen" : "Überprüfung abbrechen"
    }
}
