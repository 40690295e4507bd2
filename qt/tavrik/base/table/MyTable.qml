import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base

// A header row of column titles over a TableView. The header decides the
// column widths and scrolls sideways with the table. A column is as wide as
// its title (or its preferred width) where the table has room; where it has
// not, the columns shrink towards their minimum widths, a title breaking
// between its words; only a table narrower than the columns' minimum widths
// scrolls sideways.
ColumnLayout {
    id: root

    property int horizontalMargins: 10
    property alias model: view.model
    property alias headerModel: headerRepeater.model
    property alias headerMinWidths: headerRow.minWidths
    property alias headerPreferredWidths: headerRow.preferredWidths
    property alias headerMaxWidths: headerRow.maxWidths
    property alias headerFillWidths: headerRow.fillWidths
    property alias delegate: view.delegate
    readonly property alias tableView: view
    readonly property alias resetRowTimer: resetTimer
    // Measures texts in the cells' font.
    readonly property alias fontMetrics: metrics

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
            implicitWidth: Math.max(headerRow.minimumWidth + 2 * root.horizontalMargins, root.width)

            RowLayout {
                id: headerRow

                property var minWidths: []
                property var preferredWidths: []
                property var maxWidths: []
                property var fillWidths: []
                // The columns' minimum widths and the spaces between them.
                readonly property real minimumWidth: {
                    const titles = headerRepeater.model || []
                    let sum = spacing * Math.max(0, titles.length - 1)
                    for (let column = 0; column < titles.length; ++column)
                        sum += columnMinimum(column, titles[column])
                    return sum
                }

                // An entry that is missing or negative sets no limit (-1).
                function limit(list, column) {
                    const value = list ? list[column] : undefined
                    return typeof value === "number" && value >= 0 ? value : -1
                }

                // A column is never narrower than the longest word of its title.
                function columnMinimum(column, title) {
                    void metrics.font
                    let widest = 0
                    for (const word of String(title).split(/\s+/))
                        widest = Math.max(widest, Math.ceil(metrics.advanceWidth(word)))
                    return Math.max(limit(minWidths, column), widest)
                }

                // A column that fills has its maximum width (or none, -1); one
                // that does not fill, its preferred width; neither is below
                // the minimum.
                function columnMaximum(column, title, implicitWidth) {
                    const maximum = limit(maxWidths, column)
                    if (fillWidths && fillWidths[column])
                        return maximum
                    const preferred = limit(preferredWidths, column)
                    const width = preferred >= 0 ? preferred : implicitWidth
                    return Math.max(maximum >= 0 ? Math.min(width, maximum) : width, columnMinimum(column, title))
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
                        wrapMode: Text.WordWrap
                        // A layout shrinks only the items that fill: a column that
                        // does not fill grows no wider than its preferred width.
                        Layout.fillWidth: true
                        Layout.minimumWidth: headerRow.columnMinimum(index, modelData)
                        Layout.preferredWidth: headerRow.limit(headerRow.preferredWidths, index)
                        Layout.maximumWidth: headerRow.columnMaximum(index, modelData, implicitWidth)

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

    // The cells' font: a Label's, which follows the window's.
    Label {
        id: fontSource

        visible: false
    }

    FontMetrics {
        id: metrics

        font: fontSource.font
    }

    Timer {
        id: resetTimer

        interval: 10
        onTriggered: view.hoveredRow = -1
    }
}
