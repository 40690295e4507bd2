import QtQuick
import QtQuick.Layouts

// A coloured full-width panel that stacks its children in a column.
Rectangle {
    id: panel

    default property alias content: column.data
    property color defaultColor: Common.bg1

    color: defaultColor
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * Common.spacing

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Common.spacing
    }
}
