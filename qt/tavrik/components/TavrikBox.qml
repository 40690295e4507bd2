import QtQuick
import QtQuick.Layouts
import tavrik.base

// A framed box; its children stack in a column.
Rectangle {
    id: box

    default property alias content: column.data
    readonly property real margins: 10

    radius: 5
    color: Common.bg2
    border.width: 1
    border.color: Common.borderColor
    Layout.fillWidth: true
    Layout.preferredHeight: column.implicitHeight + 2 * margins
    implicitHeight: column.implicitHeight + 2 * margins

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: box.margins
    }
}
