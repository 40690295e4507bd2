import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.shell
import tavrik.test

// The package tables at the panel's width of 800 px, in the window's font:
// each fits the page with every title whole, and a version breaks into lines
// only after its own separators.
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
        // Every separator, an epoch and more text than the page takes on one line.
        readonly property string longVersion: "1:2.38.1-5+deb12u3~bpo11+1" + ".20250603".repeat(8)
        readonly property string separators: "+~-.:"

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
            return labels
        }

        // The right edge of an item, in the page's coordinates.
        function rightEdge(item) {
            return item.mapToItem(page, item.width, 0).x
        }

        // Every word of the title on a line of its own or beside others, none cut.
        function verifyTitleWhole(label) {
            verify(!label.truncated, label.text)
            verify(label.contentWidth <= label.width + 0.5,
                   label.text + ": " + label.contentWidth + " wide in " + label.width)
        }

        // The version's lines, each but the last ending after one of its
        // separators, each within the cell, none broken again or cut.
        function verifyVersionLines(versionCell, version) {
            const label = versionCell.contentItem
            const lines = label.text.split("\n")
            compare(lines.join(""), version)
            for (let i = 0; i < lines.length - 1; ++i)
                verify(separators.includes(lines[i][lines[i].length - 1]), "line " + i + ": " + lines[i])
            compare(label.lineCount, lines.length, "no line broken again")
            verify(!label.truncated)
            verify(label.contentWidth <= versionCell.availableWidth + 0.5,
                   label.contentWidth + " px in " + versionCell.availableWidth)
            return lines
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
            BackendControl.set("Gui.fSizeS", 14)
            openTab(0)
        }

        function test_tablesFitThePage_data() {
            return [
                { tag: "Verfügbar", tab: 1, rows: upgradables, versions: { 1: "versionNew", 2: "versionOld" } },
                { tag: "Installiert", tab: 2, rows: installed, versions: { 1: "version" } },
            ]
        }

        // Both tables end within the page, each title, version and button whole.
        function test_tablesFitThePage(data) {
            openTab(data.tab)
            const packageTab = view.itemAt(data.tab)
            const table = packageTab.table
            tryCompare(table, "rows", data.rows.length)
            tryVerify(() => table.contentWidth <= table.width + 0.5, 2000,
                      "the table's " + table.contentWidth + " px in " + table.width)
            for (const label of headerLabels(packageTab)) {
                verifyTitleWhole(label)
                verify(rightEdge(label) <= page.width + 0.5, label.text + " ends at " + rightEdge(label))
            }
            const last = packageTab.packageTable.headerModel.length - 1
            for (let row = 0; row < data.rows.length; ++row) {
                for (const column in data.versions)
                    verifyVersionLines(cell(packageTab, row, Number(column)), data.rows[row][data.versions[column]])
                const button = cell(packageTab, row, last).btn
                verify(rightEdge(button) <= page.width + 0.5, "button " + row + " ends at " + rightEdge(button))
                verify(!button.contentItem.label.truncated, "button " + row + ": " + button.text)
            }
        }

        function test_versionsBreakAtTheirSeparators_data() {
            return [
                { tag: "Verfügbar, new", tab: 1, column: 1, row: { versionNew: longVersion } },
                { tag: "Verfügbar, installed", tab: 1, column: 2, row: { versionOld: longVersion } },
                { tag: "Installiert", tab: 2, column: 1, row: { version: longVersion } },
            ]
        }

        // A long version takes several lines, each ending after a separator,
        // each within its column; the changelog buttons stay whole beside it.
        function test_versionsBreakAtTheirSeparators(data) {
            const backend = data.tab === 1 ? "Shell.upgradables" : "Shell.installed"
            const rows = (data.tab === 1 ? upgradables : installed).slice()
            rows.push(Object.assign({}, rows[0], data.row))
            BackendControl.set(backend, rows)
            openTab(data.tab)
            const packageTab = view.itemAt(data.tab)
            tryCompare(packageTab.table, "rows", rows.length)
            const lines = verifyVersionLines(cell(packageTab, rows.length - 1, data.column), longVersion)
            verify(lines.length > 1, lines.join("|"))
            const button = cell(packageTab, rows.length - 1, packageTab.packageTable.headerModel.length - 1).btn
            verify(!button.contentItem.label.truncated)
        }

        // With a much larger font the tables no longer fit: they scroll
        // sideways under their header, and no title is cut.
        function test_aLargeFontScrollsWithTitlesWhole() {
            BackendControl.set("Gui.fSizeS", 28)
            openTab(1)
            const packageTab = view.itemAt(1)
            const table = packageTab.table
            tryVerify(() => table.contentWidth > table.width, 2000, "wider than the page")
            for (const label of headerLabels(packageTab))
                verifyTitleWhole(label)
            verifyVersionLines(cell(packageTab, 2, 1), upgradables[2].versionNew)
        }
    }
}
