import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.gui

// A warning inside a page: heading, text and an optional dismiss button.
Rectangle {
    id: root

    property alias title: heading.text
    property alias text: body.text
    property alias labelHeading: heading
    property alias labelText: body
    property alias dismissBtn: dismiss

    color: Common.colorWarning
    implicitHeight: column.implicitHeight + 2 * Common.spacing

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Common.spacing

        Label {
            id: heading

            visible: text !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pointSize: Gui.hSize
        }

        Label {
            id: body

            visible: text !== ""
            Layout.fillWidth: true
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
    }

    ToolButton {
        id: dismiss

        anchors.top: parent.top
        anchors.right: parent.right
        visible: false
        icon.source: "qrc:/tavrik/base/img/x.svg"
        // Replaces whatever the page bound to the banner's visibility.
        onClicked: root.visible = false
    }
}
