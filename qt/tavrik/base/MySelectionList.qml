import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A labelled selection box; stacks label and box when both do not fit in one row.
Rectangle {
    id: root

    property alias text: label.text
    property alias model: comboBox.model
    property alias comboBox: comboBox
    property alias currentIndex: comboBox.currentIndex

    readonly property bool wrapped: grid.flow === GridLayout.TopToBottom

    implicitHeight: grid.implicitHeight
    color: Common.bg1

    GridLayout {
        id: grid

        anchors.fill: parent
        columnSpacing: Common.spacing
        rowSpacing: Common.spacing
        // No row or column limit: one row side by side, one column stacked. The label's
        // side-by-side width decides, so stacking cannot feed back into the rule.
        flow: Common.minRightColWidth + Math.min(label.implicitWidth, Common.maxLeftColWidth) > root.width
              ? GridLayout.TopToBottom : GridLayout.LeftToRight

        Label {
            id: label

            wrapMode: Text.WordWrap
            Layout.maximumWidth: root.wrapped ? grid.width : Common.maxLeftColWidth
            Layout.leftMargin: Common.spacing
            Layout.topMargin: root.wrapped ? Common.spacing : 0
        }

        ComboBox {
            id: comboBox

            delegate: ComboBoxEntry { box: comboBox }
            Layout.fillWidth: true
            Layout.leftMargin: Common.spacing
            Layout.rightMargin: Common.spacing
        }
    }
}
