import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Two columns of texts: bold labels on the left, their values on the right.
GridLayout {
    id: grid

    // Flat list: label, value, label, value, ...
    property var model: []
    property int alignmentLeft: Qt.AlignRight | Qt.AlignVCenter
    property int alignmentRight: Qt.AlignLeft | Qt.AlignVCenter

    function isFirstRow(index: int): bool {
        return index === 0 || index === 1
    }

    function isLastRow(index: int, count: int): bool {
        return index === count - 1 || index === count - 2
    }

    columns: 2
    columnSpacing: Common.spacing
    rowSpacing: Common.spacing

    Repeater {
        model: grid.model

        Label {
            id: cell

            required property int index
            required property var modelData

            readonly property bool isLabel: cell.index % 2 === 0

            text: cell.modelData
            font.bold: cell.isLabel
            Layout.alignment: cell.isLabel ? grid.alignmentLeft : grid.alignmentRight
            Layout.topMargin: grid.isFirstRow(cell.index) ? Common.spacing : 0
            Layout.bottomMargin: grid.isLastRow(cell.index, grid.model.length) ? Common.spacing : 0
        }
    }
}
