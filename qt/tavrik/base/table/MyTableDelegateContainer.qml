import QtQuick
import QtQuick.Controls
import tavrik.base

// Base of every cell: striped background, row highlight, padding.
Control {
    id: cell

    // A cell's text takes at most this many lines:
    // wrapped anywhere in a narrow column at a large font, a long text made
    // thousands of lines, and laying them out stopped the panel for seconds.
    readonly property int lineLimit: 50

    required default property Item content
    // Untyped: the table and its delegates refer to each other.
    required property var table
    required property int row
    required property var model

    contentItem: content
    leftPadding: 10
    rightPadding: 0
    topPadding: 5
    bottomPadding: 5
    hoverEnabled: true

    background: Rectangle {
        color: cell.table.tableView.hoveredRow === cell.row ? Common.colorHovered
                                                            : cell.row % 2 === 1 ? Common.bg2 : "transparent"
    }

    onHoveredChanged: {
        if (hovered) {
            table.resetRowTimer.stop()
            table.tableView.hoveredRow = row
        } else {
            table.resetRowTimer.restart()
        }
    }
}
