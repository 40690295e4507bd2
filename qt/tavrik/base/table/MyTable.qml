import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base

// A header row of column titles over a TableView. The header decides the
// column widths and scrolls sideways with the table.
ColumnLayout {
    id: root

    property int horizontalMargins: 10
    property alias model: view.model
    property alias headerModel: headerRepeater.model
    property alias headerMinWidths: headerRow.minWidths
    property alias headerMaxWidths: headerRow.maxWidths
    property alias headerFillWidths: headerRow.fillWidths
    property alias delegate: view.delegate
    // The model holds only the first rows of a longer list: a line "…"
    // under the last one says so.
    property bool rowsCut: false
    readonly property alias tableView: view
    readonly property alias resetRowTimer: resetTimer

    spacing: 0

    Flickable {
        id: header

        Layout.fillWidth: true
        implicitHeight: headerBackground.height
        interactive: false
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        contentWidth: headerBackground.width
        contentHeight: headerBackground.height
        contentX: view.contentX

        onWidthChanged: view.forceLayout()

        Rectangle {
            id: headerBackground

            property int verticalMargins: 5

            color: Common.bg1
            implicitHeight: headerRow.implicitHeight + 2 * verticalMargins
            implicitWidth: Math.max(headerRow.implicitWidth + 2 * root.horizontalMargins, root.width)

            RowLayout {
                id: headerRow

                property var minWidths: []
                property var maxWidths: []
                property var fillWidths: []

                // An entry that is missing or negative sets no limit (-1).
                function limit(list, column) {
                    const value = list ? list[column] : undefined
                    return typeof value === "number" && value >= 0 ? value : -1
                }

                anchors.fill: parent
                anchors.leftMargin: root.horizontalMargins
                anchors.rightMargin: root.horizontalMargins
                anchors.topMargin: headerBackground.verticalMargins
                anchors.bottomMargin: headerBackground.verticalMargins
                spacing: 10

                Repeater {
                    id: headerRepeater

                    Label {
                        required property int index
                        required property var modelData

                        text: modelData
                        textFormat: Text.PlainText
                        Layout.fillWidth: !!(headerRow.fillWidths && headerRow.fillWidths[index])
                        Layout.minimumWidth: headerRow.limit(headerRow.minWidths, index)
                        Layout.maximumWidth: headerRow.limit(headerRow.maxWidths, index)

                        // The columns take their widths from here.
                        onWidthChanged: Qt.callLater(view.forceLayout)
                    }
                }
            }
        }
    }

    TableView {
        id: view

        property int hoveredRow: -1

        // null for a cell that is not loaded (scrolled out of view).
        function itemAtRowAndColumn(row, col, noCheck) {
            if (!noCheck && !(row >= 0 && row < rows && col >= 0 && col < columns)) {
                console.debug(`Invalid row or column index: ${row}.${col} (${rows}.${columns})`)
                return null
            }
            return itemAtCell(Qt.point(col, row))
        }

        function itemsAtRow(row) {
            if (!(row >= 0 && row < rows)) {
                console.debug(`Invalid row index: ${row} (${rows})`)
                return []
            }
            const items = []
            for (let col = 0; col < columns; ++col)
                items.push(itemAtRowAndColumn(row, col, true))
            return items
        }

        Layout.fillWidth: true
        Layout.fillHeight: true
        flickableDirection: Flickable.AutoFlickIfNeeded
        clip: true
        reuseItems: false
        contentWidth: headerBackground.implicitWidth
        columnWidthProvider: function (column) {
            const label = headerRepeater.itemAt(column)
            if (!label)
                return -1
            return label.width + headerRow.spacing + (column === columns - 1 ? root.horizontalMargins : 0)
        }
        delegate: MyTableDefaultDelegate {
            table: root
        }

        onFlickEnded: forceLayout()
    }

    Label {
        objectName: "rowsCut"
        text: Texts.cutSign
        visible: root.rowsCut
        leftPadding: root.horizontalMargins
    }

    Timer {
        id: resetTimer

        interval: 10
        onTriggered: view.hoveredRow = -1
    }
}
