import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.shell
import tavrik.test

// The package tables at the panel's width of 800 px, in the window's font:
// each column as wide as its title, the table scrolling sideways under its
// header where the titles need more than the page.
Item {
    id: root

    width: 800
    height: 1000

    // The window's font, as the panel's window sets it.
    Page {
        id: page

        anchors.fill: parent
        font.pointSize: Gui.fSizeS

        StackLayout {
            id: stack

            function setCurrentPage(pageEnum) {
            }

            anchors.fill: parent

            UpdatesOverview {
                id: updates
            }
        }
    }

    TestCase {
        id: test

        name: "UpdatesTables"
        when: windowShown

        // The demo controller's packages.
        readonly property var upgradables: [
            { name: "lavorix", versionNew: "2506031", versionOld: "2505211", urgency: "medium",
              lastChange: ["Zoom im Chart", "WLAN-Liste sortiert"], changelogAvailable: "lavorix" },
            { name: "tavrik-steuerung", versionNew: "3.5.0", versionOld: "3.4.1", urgency: "high",
              lastChange: ["Leitwertprüfung mit Haltezeit"], changelogAvailable: "tavrik-steuerung" },
            { name: "tzdata", versionNew: "2025b-0+deb12u1", versionOld: "2025a-0+deb12u1", urgency: "low",
              lastChange: ["Neue Zeitzonendaten"], changelogAvailable: "tzdata" },
        ]
        readonly property var installed: [
            { name: "lavorix", version: "2505211", arch: "arm64", description: "Bedienoberfläche", name2: "lavorix" },
            { name: "tavrik-steuerung", version: "3.4.1", arch: "all", description: "Steuerung", name2: "x" },
            { name: "tzdata", version: "2025a-0+deb12u1", arch: "all", description: "Zeitzonen", name2: "tzdata" },
        ]
        property var tabBar: null
        property var view: null

        function byName(name) {
            const item = findChild(updates, name)
            verify(item, name)
            return item
        }

        function openTab(index) {
            mouseClick(tabBar.itemAt(index))
            compare(view.currentIndex, index)
            tryVerify(() => Math.abs(view.currentItem.mapToItem(view, 0, 0).x) < 0.5, 2000, "the tab has moved in")
        }

        function cell(packageTab, row, column) {
            tryVerify(() => packageTab.table.itemAtRowAndColumn(row, column, true) !== null, 2000,
                      "cell " + row + "." + column)
            return packageTab.table.itemAtRowAndColumn(row, column, true)
        }

        function headerLabels(packageTab) {
            const titles = packageTab.packageTable.headerModel
            const labels = []
            const visit = item => {
                for (const child of Array.from(item.children)) {
                    if (child.truncated !== undefined && titles.includes(child.text) && child.visible)
                        labels.push(child)
                    visit(child)
                }
            }
            visit(packageTab.packageTable)
            compare(labels.length, titles.length, "a label for every title")
            return labels.sort((a, b) => titles.indexOf(a.text) - titles.indexOf(b.text))
        }

        // Where an item starts, in the page's coordinates.
        function leftEdge(item) {
            return item.mapToItem(page, 0, 0).x
        }

        function initTestCase() {
            BackendControl.setDefaultLocale("de_DE")
            Common.w1 = Qt.binding(() => root.width)
            Common.mainHeight = 900
            tabBar = byName("updatesTabBar")
            view = byName("updatesView")
        }

        function init() {
            BackendControl.set("Shell.upgradables", upgradables)
            BackendControl.set("Shell.installed", installed)
        }

        function cleanup() {
            openTab(0)
        }

        function tables_data() {
            return [
                { tag: "Verfügbar", tab: 1, rows: upgradables, minimum: [120, 0, 0, 0, 200], fill: 4,
                  versions: { 1: "versionNew", 2: "versionOld" } },
                { tag: "Installiert", tab: 2, rows: installed, minimum: [120, 0, 0, 200], fill: 3,
                  versions: { 1: "version" } },
            ]
        }

        function test_columnsTakeTheirTitlesWidths_data() {
            return tables_data()
        }

        // Each title is as wide as its text or its minimum, the one column
        // that fills at least that; each column is its title's width and the
        // space after it (the last one the margin too), so every cell's text
        // starts under its title. The version columns wrap their text like
        // any other plain cell.
        function test_columnsTakeTheirTitlesWidths(data) {
            openTab(data.tab)
            const packageTab = view.itemAt(data.tab)
            const table = packageTab.table
            tryCompare(table, "rows", data.rows.length)
            const labels = headerLabels(packageTab)
            const last = labels.length - 1
            for (let column = 0; column <= last; ++column) {
                const label = labels[column]
                const natural = Math.max(label.implicitWidth, data.minimum[column] ?? -1)
                if (column === data.fill)
                    verify(label.width >= natural - 0.5, label.text + ": " + label.width + " < " + natural)
                else
                    verify(Math.abs(label.width - natural) <= 1, label.text + ": " + label.width + " for " + natural)
                verify(!label.truncated, label.text)
                compare(label.lineCount, 1, label.text + " on one line")
                const first = cell(packageTab, 0, column)
                tryVerify(() => Math.abs(first.width - (label.width + 10 + (column === last ? 10 : 0))) < 0.5, 2000,
                          label.text + ": column " + first.width + " for a title of " + label.width)
                tryVerify(() => Math.abs(leftEdge(first.contentItem) - leftEdge(label)) < 0.5, 2000,
                          label.text + ": cell text under its title")
            }
            for (let row = 0; row < data.rows.length; ++row) {
                for (const column in data.versions) {
                    const text = cell(packageTab, row, Number(column)).contentItem
                    compare(text.text, data.rows[row][data.versions[column]])
                    compare(text.wrapMode, Text.WrapAtWordBoundaryOrAnywhere)
                }
            }
        }

        // The titles of "Installiert" fit 800 px: its description column
        // takes what is left and nothing scrolls.
        function test_aWidePageFillsTheTable() {
            openTab(2)
            const packageTab = view.itemAt(2)
            const table = packageTab.table
            tryCompare(table, "rows", installed.length)
            const labels = headerLabels(packageTab)
            tryVerify(() => Math.abs(table.contentWidth - table.width) < 0.5, 2000,
                      table.contentWidth + " px in " + table.width)
            verify(labels[3].width > labels[3].implicitWidth, "the description column fills")
            compare(table.contentX, 0)
        }

        // At 800 px the titles of "Verfügbar" are wider than the page: the
        // table scrolls sideways and the header follows it exactly.
        function test_aNarrowPageScrollsTheTableUnderItsHeader() {
            openTab(1)
            const packageTab = view.itemAt(1)
            const table = packageTab.table
            tryCompare(table, "rows", upgradables.length)
            const labels = headerLabels(packageTab)
            tryVerify(() => table.contentWidth > table.width, 2000,
                      "the titles need " + table.contentWidth + " px of " + table.width)
            const column = labels.length - 1
            const button = cell(packageTab, 0, column)
            mouseDrag(table, table.width - 20, 20, -(table.contentWidth - table.width) - 50, 0)
            tryVerify(() => !table.moving, 5000, "the table comes to rest")
            verify(table.contentX > 0, "scrolled: " + table.contentX)
            tryVerify(() => Math.abs(leftEdge(button.contentItem) - leftEdge(labels[column])) < 0.5, 2000,
                      "the last title above its cells after the scroll")
            verify(leftEdge(labels[column]) + labels[column].width <= page.width + 0.5,
                   "the last title scrolled into the page")
            table.contentX = 0
            tryVerify(() => Math.abs(leftEdge(cell(packageTab, 0, 0).contentItem) - leftEdge(labels[0])) < 0.5, 2000,
                      "the first title above its cells again")
        }
    }
}
