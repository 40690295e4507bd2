import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import QtTest
import tavrik.base
import tavrik.shell
import tavrik.test

Item {
    id: root

    width: 800
    height: 400

    // Rows as the page of available updates shows them; one table per test,
    // since a TableModel keeps the value types of its first rows.
    Component {
        id: tableComponent

        MyTable {
            id: updatesTable

            property alias rows: tableModel.rows

            anchors.fill: parent
            headerModel: ["Paket", "Dringlichkeit", "Änderungen", "Changelog"]
            headerFillWidths: [true]
            model: TableModel {
                id: tableModel

                TableModelColumn { display: "name" }
                TableModelColumn { display: "urgency" }
                TableModelColumn { display: "changes" }
                TableModelColumn { display: "changelogAvailable" }
            }
            delegate: DelegateChooser {
                DelegateChoice {
                    column: 0
                    MyTableDefaultDelegate { table: updatesTable }
                }
                DelegateChoice {
                    column: 1
                    MyTableUrgencyDelegate { table: updatesTable }
                }
                DelegateChoice {
                    column: 2
                    MyTableTextListDelegate { table: updatesTable }
                }
                DelegateChoice {
                    column: 3
                    MyTableChangelogBtnDelegate { table: updatesTable }
                }
            }
        }
    }

    Label {
        id: plainReference

        textFormat: Text.PlainText
    }

    Label {
        id: richReference

        textFormat: Text.RichText
    }

    TestCase {
        name: "MyTableCells"
        when: windowShown

        readonly property var colours: ({ low: "#00ff00", medium: "#ffff00", high: "#ff0000", other: "#808080" })

        property var table: null

        function init() {
            BackendControl.set("Shell.colorUrgencyLow", colours.low)
            BackendControl.set("Shell.colorUrgencyMedium", colours.medium)
            BackendControl.set("Shell.colorUrgencyHigh", colours.high)
            BackendControl.set("Shell.colorUrgencyOther", colours.other)
        }

        function showRows(rows) {
            table = createTemporaryObject(tableComponent, root)
            table.rows = rows
            tryVerify(() => table.tableView.itemAtRowAndColumn(rows.length - 1, 3) !== null)
        }

        function cell(row, column) {
            return table.tableView.itemAtRowAndColumn(row, column)
        }

        function cleanup() {
            BackendControl.set("Shell.upgradables", [])
        }

        function test_urgencyColour_data() {
            return [
                { tag: "low", urgency: "low", colour: colours.low },
                { tag: "medium", urgency: "medium", colour: colours.medium },
                { tag: "high", urgency: "high", colour: colours.high },
                { tag: "other text", urgency: "critical", colour: colours.other },
                { tag: "different case", urgency: "Low", colour: colours.other },
                { tag: "upper case", urgency: "HIGH", colour: colours.other },
                { tag: "empty", urgency: "", colour: colours.other },
                { tag: "question mark", urgency: "?", colour: colours.other },
                { tag: "padded", urgency: " low", colour: colours.other },
            ]
        }

        function test_urgencyColour(data) {
            compare(Shell.getUrgencyColor(data.urgency), Qt.color(data.colour))
        }

        function test_urgencyCells() {
            const upgradables = [
                { name: "a", urgency: "low" },
                { name: "b", urgency: "medium" },
                { name: "c", urgency: "high" },
                { name: "d", urgency: "Low" },
                { name: "e", urgency: "toString" },
                { name: "f" },
                { name: "g", urgency: null },
            ]
            BackendControl.set("Shell.upgradables", upgradables)
            compare(Shell.upgradables.length, 7)
            compare(Shell.upgradables[1].urgency, "medium")
            // One row more than Shell has.
            showRows(upgradables.concat([{ name: "h" }]).map(row => ({
                name: row.name, urgency: row.urgency ?? "", changes: [], changelogAvailable: false })))

            const expected = [
                ["low", "Niedrig", colours.low],
                ["medium", "Mittel", colours.medium],
                ["high", "Hoch", colours.high],
                ["Low", "Low", colours.other],
                ["toString", "toString", colours.other],
                ["?", "?", colours.other],
                ["?", "?", colours.other],
                ["?", "?", colours.other],
            ]
            for (let row = 0; row < expected.length; ++row) {
                const urgencyCell = cell(row, 1)
                compare(urgencyCell.urgency, expected[row][0], "row " + row)
                compare(urgencyCell.contentItem.text, expected[row][1], "row " + row)
                compare(urgencyCell.contentItem.color, Qt.color(expected[row][2]), "row " + row)
            }

            // A new list from the controller updates the cells.
            BackendControl.set("Shell.upgradables", [{ name: "a", urgency: "high" }])
            compare(cell(0, 1).contentItem.text, "Hoch")
            compare(cell(1, 1).contentItem.text, "?")
            BackendControl.set("Shell.colorUrgencyHigh", "#0000ff")
            compare(cell(0, 1).contentItem.color, Qt.color("#0000ff"))
        }

        function test_markupShowsLiterally() {
            const markup = "<b>fett</b> &amp; <img src=\"file:///etc/hostname\">"
            showRows([{ name: markup, urgency: "", changes: [markup], changelogAvailable: false }])
            plainReference.text = markup
            richReference.text = markup
            const nameLabel = cell(0, 0).contentItem
            compare(nameLabel.text, markup)
            // The natural width of the literal text, not of "fett & [image]".
            compare(nameLabel.implicitWidth, plainReference.implicitWidth)
            verify(Math.abs(plainReference.implicitWidth - richReference.implicitWidth) > 20)

            const entryLabel = entryRows(0)[0].children[1]
            compare(entryLabel.text, markup)
            compare(entryLabel.implicitWidth, plainReference.implicitWidth)
        }

        // The number and text of each entry of a list cell, in their order.
        function entryRows(row) {
            const rows = []
            const visit = item => {
                for (const child of Array.from(item.children)) {
                    if (child.objectName === "entryRow")
                        rows.push(child)
                    visit(child)
                }
            }
            visit(cell(row, 2))
            return rows
        }

        function test_textList() {
            showRows([
                { name: "eins", urgency: "", changes: ["nur eine Änderung"], changelogAvailable: true },
                { name: "drei", urgency: "", changes: ["erste", "zweite", "dritte"], changelogAvailable: true },
            ])
            const single = cell(0, 2)
            compare(single.tableData.length, 1)
            const singleRow = entryRows(0)[0]
            verify(!singleRow.children[0].visible, "no number for a single entry")
            compare(singleRow.children[1].text, "nur eine Änderung")

            const three = entryRows(1)
            compare(three.length, 3)
            const numbers = []
            const texts = []
            for (const entry of three) {
                verify(entry.children[0].visible)
                numbers.push(entry.children[0].text)
                texts.push(entry.children[1].text)
            }
            compare(numbers, ["1: ", "2: ", "3: "])
            compare(texts, ["erste", "zweite", "dritte"])
            verify(cell(1, 2).height > cell(0, 2).height, "the row grows with its entries")
        }

        function test_changelogButton_data() {
            return [
                { tag: "true", value: true, enabled: true },
                { tag: "text", value: "ja", enabled: true },
                { tag: "false", value: false, enabled: false },
                { tag: "empty", value: "", enabled: false },
                { tag: "null", value: null, enabled: false },
            ]
        }

        function test_changelogButton(data) {
            showRows([{ name: "p", urgency: "", changes: [], changelogAvailable: data.value }])
            const button = cell(0, 3).btn
            compare(button.text, "Changelog")
            compare(button.enabled, data.enabled)
        }
    }
}
