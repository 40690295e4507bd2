import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.actuator

// One output lamp with the output's name.
RowLayout {
    id: indicator

    required property DOut out
    readonly property alias lamp: lamp

    Rectangle {
        id: lamp

        implicitWidth: 10
        implicitHeight: 10
        color: indicator.out.state ? "green" : "lightgrey"
    }

    // The controller's name for the output, shown as written; one wider
    // than the indicator ends in "…".
    Label {
        objectName: "indicatorName"
        textFormat: Text.PlainText
        elide: Text.ElideRight
        Layout.fillWidth: true
        text: indicator.out.name
    }
}
