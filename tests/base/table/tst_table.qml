import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import QtTest
import tavrik.base
import tavrik.test

Item {
    id: root

    width: 600
    height: 400

    function makeRows(count) {
        const rows = []
        for (let i = 0; i < count; ++i)
            rows.push({ a: "r" + i + "a", b: "r" + i + "b", c: "r" + i + "c", d: "r" + i + "d" })
        return rows
    }

    MyTable {
        id: table

        width: 600
        height: 300
        headerModel: ["Paket", "Beschreibung", "Version", "Arch"]
        // Shorter than the columns: the rest have no limits and do not fill.
        headerMinWidths: [120, -1, 0]
        headerMaxWidths: [-5]
        headerFillWidths: [false, true]
        model: TableModel {
            id: tableModel

            TableModelColumn { display: "a" }
            TableModelColumn { display: "b" }
            TableModelColumn { display: "c" }
            TableModelColumn { display: "d" }
            rows: root.makeRows(250)
        }
    }

    TestCase {
        name: "MyTable"
        when: windowShown

        function headerLabel(column) {
            const headerRow = table.children[0].contentItem.children[0].children[0]
            const title = table.headerModel[column]
            return Array.from(headerRow.children).find(child => child.text === title)
        }

        function cellX(item) {
            return item.contentItem.mapToItem(table, 0, 0).x
        }

        function waitForCell(row, column) {
            tryVerify(() => table.tableView.itemAtRowAndColumn(row, column) !== null)
            return table.tableView.itemAtRowAndColumn(row, column)
        }

        // The text of every loaded cell starts under its column title, and the
        // columns add up to the header's width.
        function verifyColumnsUnderHeader(row) {
            const view = table.tableView
            const header = table.children[0]
            tryVerify(() => {
                let loaded = 0
                for (let col = 0; col < 4; ++col) {
                    const cell = view.itemAtRowAndColumn(row, col)
                    if (!cell)
                        continue
                    ++loaded
                    if (Math.abs(cellX(cell) - headerLabel(col).mapToItem(table, 0, 0).x) > 0.5)
                        return false
                }
                return loaded > 0
            }, 2000, "cells aligned with the header")
            compare(view.contentWidth, header.contentWidth)
            const cells = view.itemsAtRow(row)
            if (cells.every(cell => cell !== null))
                compare(cells.reduce((sum, cell) => sum + cell.width, 0), header.contentWidth)
        }

        function init() {
            table.width = 600
            table.tableView.contentX = 0
            table.tableView.positionViewAtRow(0, TableView.AlignTop)
            waitForCell(0, 0)
            mouseMove(root, root.width - 1, root.height - 1)
            tryCompare(table.tableView, "hoveredRow", -1)
        }

        function test_lookupAfterScrollingToTheMiddle() {
            const view = table.tableView
            view.positionViewAtRow(125, TableView.AlignTop)
            const cell = waitForCell(125, 2)
            compare(cell.row, 125)
            compare(cell.contentItem.text, "r125c")
            const items = view.itemsAtRow(126)
            compare(items.length, 4)
            compare(items.map(item => item.contentItem.text), ["r126a", "r126b", "r126c", "r126d"])
            compare(view.itemAtRowAndColumn(0, 0), null, "scrolled out of view")
        }

        function test_invalidIndices() {
            const view = table.tableView
            BackendControl.captureMessages()
            compare(view.itemAtRowAndColumn(-1, 0), null)
            compare(view.itemAtRowAndColumn(0, 4), null)
            compare(view.itemAtRowAndColumn(250, 0), null)
            compare(view.itemsAtRow(250), [])
            compare(BackendControl.capturedMessages(), [
                "Invalid row or column index: -1.0 (250.4)",
                "Invalid row or column index: 0.4 (250.4)",
                "Invalid row or column index: 250.0 (250.4)",
                "Invalid row index: 250 (250)",
            ])
            BackendControl.clearCapturedMessages()
            compare(view.itemAtRowAndColumn(-1, 0, true), null)
            verify(view.itemAtRowAndColumn(0, 1, true) !== null)
            compare(BackendControl.capturedMessages(), [], "noCheck logs nothing")
        }

        function test_headerLimits() {
            tryVerify(() => headerLabel(0).width === 120, 2000, "minimum width 120")
            verify(headerLabel(2).implicitWidth > 0)
            fuzzyCompare(headerLabel(2).width, headerLabel(2).implicitWidth, 1, "minimum 0 is no fill")
            fuzzyCompare(headerLabel(3).width, headerLabel(3).implicitWidth, 1, "missing entries: no fill")
            compare(headerLabel(1).width, table.width - 2 * table.horizontalMargins - 3 * 10
                    - headerLabel(0).width - headerLabel(2).width - headerLabel(3).width, "fill column takes the rest")
        }

        function test_wideTable() {
            verifyColumnsUnderHeader(0)
            const fillBefore = headerLabel(1).width
            table.width = 900
            tryVerify(() => headerLabel(1).width === fillBefore + 300)
            compare(table.children[0].contentWidth, 900, "header spans the table")
            verifyColumnsUnderHeader(0)
        }

        // A header width that changes on its own takes its column along.
        function test_columnsFollowHeaderWidths() {
            verifyColumnsUnderHeader(0)
            table.headerMinWidths = [200, -1, 0]
            tryCompare(headerLabel(0), "width", 200)
            verifyColumnsUnderHeader(0)
            table.headerMinWidths = [120, -1, 0]
            tryCompare(headerLabel(0), "width", 120)
            verifyColumnsUnderHeader(0)
        }

        function test_narrowTableScrollsWithHeader() {
            table.width = 200
            const view = table.tableView
            tryVerify(() => view.contentWidth > view.width)
            verifyColumnsUnderHeader(0)
            const header = table.children[0]
            verify(!header.interactive)
            view.contentX = 150
            compare(header.contentX, 150)
            verifyColumnsUnderHeader(0)
            // Flicking the table sideways moves the header along.
            view.contentX = 0
            mouseDrag(view, 150, 50, -120, 0)
            tryVerify(() => view.contentX > 0)
            compare(header.contentX, view.contentX)
        }

        function test_stripesAndHighlight() {
            const view = table.tableView
            const bg = row => view.itemAtRowAndColumn(row, 1).background.color
            compare(bg(0), Qt.color("transparent"))
            compare(bg(1), Common.bg2)
            compare(bg(2), Qt.color("transparent"))

            const cell = view.itemAtRowAndColumn(2, 1)
            mouseMove(cell, 5, 5)
            tryCompare(view, "hoveredRow", 2)
            for (const item of view.itemsAtRow(2))
                compare(item.background.color, Common.colorHovered)
            compare(bg(1), Common.bg2)

            // Moving to the next row's cell moves the highlight without a gap.
            mouseMove(view.itemAtRowAndColumn(1, 0), 5, 5)
            tryCompare(view, "hoveredRow", 1)
            compare(bg(1), Common.colorHovered)
            compare(bg(2), Qt.color("transparent"))

            mouseMove(root, root.width - 1, root.height - 1)
            tryCompare(view, "hoveredRow", -1)
            compare(bg(1), Common.bg2)
        }
    }
}
