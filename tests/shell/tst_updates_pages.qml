import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.shell
import tavrik.test
import "qrc:/tavrik/shell/packagerows.js" as PackageRows

// The updates page with its overview and package tabs, in a stack like the
// settings stack: texts, enabling, requests, the testing password, the
// tables and the page reports.
Item {
    id: root

    width: 800
    height: 900

    // Shell.toPy as the controller would receive it: [action, payload].
    property var requests: []
    // Every Gui.toPy payload, as text: the dialog reports go to the controller.
    property var guiReports: []
    // The page values handed to the enclosing stack.
    property var stackReports: []

    Connections {
        target: Shell

        function onToPy(action, value) {
            root.requests.push([action, value])
        }
    }

    Connections {
        target: Gui

        function onToPy(key, value) {
            root.guiReports.push(JSON.stringify(value))
        }
    }

    StackLayout {
        id: stack

        function setCurrentPage(pageEnum) {
            root.stackReports.push(pageEnum)
        }

        anchors.fill: parent

        Item {}

        UpdatesOverview {
            id: updates
        }
    }

    TestCase {
        id: test

        name: "UpdatesPages"
        when: windowShown

        readonly property color green: Material.color(Material.Green)

        property var tabBar: null
        property var view: null

        function upgradable(i, extra) {
            return Object.assign({ name: "paket" + i, versionNew: "2." + i, versionOld: "1." + i, urgency: "low",
                                   lastChange: ["Änderung " + i], changelogAvailable: "paket" + i }, extra || {})
        }

        function installedRow(i, extra) {
            return Object.assign({ name: "paket" + i, version: "1." + i, arch: "armhf",
                                   description: "Beschreibung " + i, name2: "paket" + i }, extra || {})
        }

        function withoutUrgency(row) {
            delete row.urgency
            return row
        }

        function range(count, make) {
            return Array.from({ length: count }, (_, i) => make(i))
        }

        function tab(index) {
            return view.itemAt(index)
        }

        // Touches a tab of the tab bar and waits until its page stands still.
        function openTab(index) {
            mouseClick(tabBar.itemAt(index))
            compare(view.currentIndex, index)
            settle(view)
        }

        function settle(swipeView) {
            tryVerify(() => Math.abs(swipeView.currentItem.mapToItem(swipeView, 0, 0).x) < 0.5, 2000,
                      "the page has moved in")
        }

        function cell(packageTab, row, column) {
            tryVerify(() => packageTab.table.itemAtRowAndColumn(row, column, true) !== null, 2000,
                      "cell " + row + "." + column)
            return packageTab.table.itemAtRowAndColumn(row, column, true)
        }

        // What a cell shows: its text, its list of texts, or whether its button is enabled.
        function shown(item) {
            if (item.btn)
                return item.btn.enabled
            if (item.tableData !== undefined)
                return named(item, "entryText").map(label => label.text)
            return item.contentItem.text
        }

        // The items below `item` with the object name `name`, in their order.
        function named(item, name) {
            const found = []
            const visit = parent => {
                for (const child of Array.from(parent.children)) {
                    if (child.objectName === name)
                        found.push(child)
                    visit(child)
                }
            }
            visit(item)
            return found
        }

        // Whether `item` shows the line "…" named `name` (a list's or a text's cut).
        function cutShown(item, name) {
            const signs = named(item, name).filter(sign => sign.visible)
            return signs.length === 1 && signs[0].text === "\u2026"
        }

        function byName(name) {
            const item = findChild(updates, name)
            verify(item, name)
            return item
        }

        function initTestCase() {
            Dialogs.overlay = Overlay.overlay
            Common.w1 = Qt.binding(() => root.width)
            Common.mainHeight = 700
            tabBar = byName("updatesTabBar")
            view = byName("updatesView")
            stack.currentIndex = 1
        }

        function init() {
            BackendControl.set("Shell.upgradables", [])
            BackendControl.set("Shell.installed", [])
            BackendControl.set("Shell.locked", false)
            BackendControl.set("Shell.testingRepoEnabled", false)
            BackendControl.set("Auto_.active", false)
            openTab(0)
            root.requests = []
            root.guiReports = []
            root.stackReports = []
        }

        function cleanup() {
            if (Dialogs.popupActive) {
                Dialogs.rejectCurrent()
                tryVerify(() => !Dialogs.popupActive)
            }
        }

        function test_updateCounts_data() {
            return [
                { tag: "no update", count: 0, text: "Es sind aktuell keine Updates verfügbar", green: false },
                { tag: "one update", count: 1, text: "Es ist ein Update für ein Tavrik-Paket verfügbar", green: true },
                { tag: "three updates", count: 3, text: "Es sind Updates für 3 Tavrik-Pakete verfügbar", green: true },
            ]
        }

        function test_updateCounts(data) {
            BackendControl.set("Shell.upgradables", range(data.count, i => upgradable(i)))
            const box = byName("updatesBox")
            compare(byName("updatesLabel").text, data.text)
            compare(String(box.color), String(data.green ? green : Common.bg1))
            compare(String(byName("searchHint").color), String(data.green ? Qt.color("lightgrey") : Common.fg2))
            compare(byName("availableHint").visible, data.green)
            compare(byName("upgradeButton").enabled, data.green)
        }

        function test_installedCount_data() {
            return [
                { tag: "none installed", count: 0, shown: false },
                { tag: "five installed", count: 5, shown: true,
                  text: "Anzahl der installierten Tavrik-Pakete: 5" },
            ]
        }

        function test_installedCount(data) {
            BackendControl.set("Shell.installed", range(data.count, i => installedRow(i)))
            compare(byName("installedBox").visible, data.shown)
            if (data.shown)
                compare(byName("installedLabel").text, data.text)
        }

        // The four update buttons over locked × automatic run × updates available;
        // a touch on an enabled one sends its request without a payload.
        function test_enabling_data() {
            const rows = []
            for (const locked of [false, true]) {
                for (const active of [false, true]) {
                    for (const available of [false, true]) {
                        rows.push({ tag: "locked " + locked + ", run " + active + ", updates " + available,
                                    locked: locked, active: active, available: available })
                    }
                }
            }
            return rows
        }

        function test_enabling(data) {
            BackendControl.set("Shell.upgradables", data.available ? [upgradable(0)] : [])
            BackendControl.set("Auto_.active", data.active)
            BackendControl.set("Shell.locked", data.locked)
            const upgrade = !data.locked && !data.active && data.available
            const buttons = { searchButton: [!data.locked, Shell.Update], upgradeButton: [upgrade, Shell.Upgrade],
                              testingButton: [!data.locked], clearCacheButton: [!data.locked, Shell.ClearCache] }
            const expected = []
            for (const name in buttons) {
                const [enabled, request] = buttons[name]
                compare(byName(name).enabled, enabled, name)
                if (request === undefined)
                    continue
                mouseClick(byName(name))
                if (enabled)
                    expected.push([request, null])
            }
            compare(root.requests, expected)
            // The tabs stay usable.
            for (let i = 0; i < 4; ++i)
                verify(tabBar.itemAt(i).enabled)
        }

        function test_changelogButtonsStayUsableWhileLocked() {
            BackendControl.set("Shell.upgradables", [upgradable(0)])
            BackendControl.set("Shell.locked", true)
            openTab(1)
            const button = cell(tab(1), 0, 5).btn
            verify(button.enabled)
            mouseClick(button)
            compare(root.requests, [[Shell.Changelog, "paket0"]])
        }

        // The input dialog that the testing button opened.
        function openTestingDialog() {
            mouseClick(byName("testingButton"))
            let dialog = null
            tryVerify(() => {
                dialog = Array.from(Overlay.overlay.children).find(child => child.popup && child.popup.opened
                                                                    && child.input !== undefined) ?? null
                return dialog !== null
            }, 2000, "the password dialog is open")
            return dialog
        }

        function test_testingPassword_data() {
            return [
                { tag: "switch on, OK", enabled: false, button: "Testing aktivieren",
                  title: "'testing'-Komponente aktivieren", password: "Geheim-42", accept: true },
                { tag: "switch off, OK", enabled: true, button: "Testing deaktivieren",
                  title: "'testing'-Komponente deaktivieren", password: "x&<b>", accept: true },
                { tag: "switch on, cancelled", enabled: false, button: "Testing aktivieren",
                  title: "'testing'-Komponente aktivieren", password: "Geheim-42", accept: false },
            ]
        }

        // The title is the flag's at the touch; an empty input is refused; OK sends
        // the text, cancel nothing; the password appears in no log line or report.
        function test_testingPassword(data) {
            BackendControl.set("Shell.testingRepoEnabled", data.enabled)
            BackendControl.captureMessages()
            compare(byName("testingButton").text, data.button)
            const dialog = openTestingDialog()
            const dialogTexts = [dialog.title, dialog.text]
            compare(dialog.title, data.title)
            verify(dialog.password, "the input is hidden")
            compare(dialog.color, Qt.color("blue"))
            verify(dialog.text.startsWith("<i>Die Aktivierung der 'testing'-Komponente"))
            // The controller switching the flag meanwhile changes the button, not the open dialog.
            BackendControl.set("Shell.testingRepoEnabled", !data.enabled)
            compare(dialog.title, data.title)
            compare(byName("testingButton").text, data.enabled ? "Testing aktivieren" : "Testing deaktivieren")

            mouseClick(dialog.yesButton)
            compare(dialog.errorText, "Es ist eine Eingabe erforderlich")
            verify(dialog.popup.opened, "an empty input is refused")
            compare(root.requests, [])

            for (const character of data.password)
                keyClick(character)
            compare(dialog.value, data.password)
            mouseClick(data.accept ? dialog.yesButton : dialog.noButton)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, data.accept ? [[Shell.ToggleTesting, data.password]] : [])

            const seen = BackendControl.capturedMessages().concat(root.guiReports, dialogTexts)
            for (const text of seen)
                verify(!text.includes(data.password), "the password in: " + text)
        }

        // Each column shows its key of the row; the changelog buttons follow the
        // truth Python gives their key (empty lists, maps and byte strings are
        // false, NaN is true) and forward its value unchanged, then show the changelog. A row
        // without urgency shows "?". A value longer than a cell shows is sent back whole.
        function test_tables_data() {
            const longValue = "lang-" + "x".repeat(12000) + "-ende"
            return [
                { tag: "Verfügbar", tab: 1, backend: "Shell.upgradables", request: Shell.Changelog,
                  headers: ["Paketname", "Version", "installiert", "Priorität", "Änderungen", "Changelog einsehen"],
                  rows: [
                      upgradable(0, { urgency: "high", lastChange: ["eins", "zwei"], changelogAvailable: "lavorix" }),
                      upgradable(1, { urgency: "Low", changelogAvailable: 7 }),
                      upgradable(2, { changelogAvailable: true }),
                      upgradable(3, { changelogAvailable: false }),
                      upgradable(4, { changelogAvailable: "" }),
                      upgradable(5, { changelogAvailable: 0 }),
                      upgradable(6, { changelogAvailable: [] }),
                      upgradable(7, { changelogAvailable: {} }),
                      upgradable(8, { changelogAvailable: [0], urgency: null }),
                      upgradable(9, { changelogAvailable: NaN }),
                      withoutUrgency(upgradable(10, { changelogAvailable: { name: "" } })),
                      upgradable(11, { changelogAvailable: longValue }),
                  ],
                  shows: [
                      ["paket0", "2.0", "1.0", "Hoch", ["eins", "zwei"], true],
                      ["paket1", "2.1", "1.1", "Low", ["Änderung 1"], true],
                      ["paket2", "2.2", "1.2", "Niedrig", ["Änderung 2"], true],
                      ["paket3", "2.3", "1.3", "Niedrig", ["Änderung 3"], false],
                      ["paket4", "2.4", "1.4", "Niedrig", ["Änderung 4"], false],
                      ["paket5", "2.5", "1.5", "Niedrig", ["Änderung 5"], false],
                      ["paket6", "2.6", "1.6", "Niedrig", ["Änderung 6"], false],
                      ["paket7", "2.7", "1.7", "Niedrig", ["Änderung 7"], false],
                      ["paket8", "2.8", "1.8", "?", ["Änderung 8"], true],
                      ["paket9", "2.9", "1.9", "Niedrig", ["Änderung 9"], true],
                      ["paket10", "2.10", "1.10", "?", ["Änderung 10"], true],
                      ["paket11", "2.11", "1.11", "Niedrig", ["Änderung 11"], true],
                  ],
                  payloads: { 0: "lavorix", 1: 7, 2: true, 11: longValue } },
                { tag: "Installiert", tab: 2, backend: "Shell.installed", request: Shell.LocalChangelog,
                  headers: ["Paketname", "Version", "Architektur", "Beschreibung", "Changelog einsehen"],
                  rows: [
                      installedRow(0, { name2: "lavorix" }),
                      installedRow(1, { arch: "all", name2: 3 }),
                      installedRow(2, { name2: false }),
                      installedRow(3, { name2: "" }),
                      installedRow(4, { name2: 0 }),
                      installedRow(5, { name2: [] }),
                      installedRow(6, { name2: {} }),
                      installedRow(7, { name2: [""] }),
                      installedRow(8, { name2: new ArrayBuffer(0) }),
                      installedRow(9, { name2: { length: 0 } }),
                      installedRow(10, { name2: longValue }),
                  ],
                  shows: [
                      ["paket0", "1.0", "armhf", "Beschreibung 0", true],
                      ["paket1", "1.1", "all", "Beschreibung 1", true],
                      ["paket2", "1.2", "armhf", "Beschreibung 2", false],
                      ["paket3", "1.3", "armhf", "Beschreibung 3", false],
                      ["paket4", "1.4", "armhf", "Beschreibung 4", false],
                      ["paket5", "1.5", "armhf", "Beschreibung 5", false],
                      ["paket6", "1.6", "armhf", "Beschreibung 6", false],
                      ["paket7", "1.7", "armhf", "Beschreibung 7", true],
                      ["paket8", "1.8", "armhf", "Beschreibung 8", false],
                      ["paket9", "1.9", "armhf", "Beschreibung 9", true],
                      ["paket10", "1.10", "armhf", "Beschreibung 10", true],
                  ],
                  payloads: { 0: "lavorix", 1: 3, 10: longValue } },
            ]
        }

        function test_tables(data) {
            BackendControl.set(data.backend, data.rows)
            openTab(data.tab)
            const packageTab = tab(data.tab)
            compare(packageTab.packageTable.headerModel, data.headers)
            tryCompare(packageTab.table, "rows", data.rows.length)
            for (let row = 0; row < data.rows.length; ++row) {
                packageTab.table.positionViewAtRow(row, TableView.Contain)
                const cells = data.headers.map((_, column) => shown(cell(packageTab, row, column)))
                compare(cells, data.shows[row], "row " + row)
            }

            for (const key in data.payloads) {
                const row = Number(key)
                root.requests = []
                packageTab.table.positionViewAtRow(row, TableView.Contain)
                mouseClick(cell(packageTab, row, data.headers.length - 1).btn)
                compare(root.requests.length, 1)
                compare(root.requests[0][0], data.request)
                compare(typeof root.requests[0][1], typeof data.payloads[row])
                compare(root.requests[0][1], data.payloads[row])
                compare(packageTab.currentIndex, 1, "the changelog is shown")
                settle(packageTab)
                mouseClick(packageTab.changelogView.backBtn)
                compare(packageTab.currentIndex, 0, "back to the table")
                settle(packageTab)
            }
            compare(root.stackReports.filter(page => page !== Gui.PageUpdatesOverview),
                    [data.tab === 1 ? Gui.PageUpdatesAvailable : Gui.PageUpdatesInstalled],
                    "the changelog view reports nothing of its own")
        }

        // A table model takes the value types of its first rows (None gives no
        // type at all); later lists with other types must still replace every row.
        function test_laterListsWithOtherValueTypes() {
            BackendControl.set("Shell.upgradables", [
                upgradable(0, { versionOld: null, lastChange: "eine Zeile", changelogAvailable: null }),
                upgradable(1),
            ])
            openTab(1)
            const packageTab = tab(1)
            tryCompare(packageTab.table, "rows", 2)
            compare([2, 4, 5].map(column => shown(cell(packageTab, 0, column))), ["", ["eine Zeile"], false])
            compare(shown(cell(packageTab, 1, 5)), true)

            BackendControl.set("Shell.upgradables", [
                { name: 42, versionNew: 2.5, versionOld: "1", urgency: "medium", lastChange: [1, "zwei"],
                  changelogAvailable: "lavorix" },
                upgradable(1, { lastChange: [], changelogAvailable: false }),
                upgradable(2, { lastChange: null, changelogAvailable: 17 }),
            ])
            tryCompare(packageTab.table, "rows", 3)
            compare(packageTab.table.rows, 3)
            compare([0, 1, 2, 4, 5].map(column => shown(cell(packageTab, 0, column))),
                    ["42", "2.5", "1", ["1", "zwei"], true])
            compare([4, 5].map(column => shown(cell(packageTab, 1, column))), [[], false])
            compare([4, 5].map(column => shown(cell(packageTab, 2, column))), [[], true])
            mouseClick(cell(packageTab, 0, 5).btn)
            compare(root.requests, [[Shell.Changelog, "lavorix"]])
        }

        // A cell shows the first 5000 characters of a text and the first 100 texts of a list.
        function test_longCellsAreCut() {
            const longName = "Wort ".repeat(2000) + "\ud83d\ude00"
            BackendControl.set("Shell.upgradables",
                               [upgradable(0, { name: longName, urgency: "x".repeat(4999) + "\ud83d\ude00".repeat(10),
                                                lastChange: range(100000, i => "Zeile " + i) })])
            openTab(1)
            const packageTab = tab(1)
            tryCompare(packageTab.table, "rows", 1)
            compare(shown(cell(packageTab, 0, 0)), "Wort ".repeat(1000) + "\u2026")
            compare(shown(cell(packageTab, 0, 3)), "x".repeat(4999) + "\u2026")
            const changes = shown(cell(packageTab, 0, 4))
            compare(changes.length, 100)
            compare(changes[99], "Zeile 99")
            verify(cutShown(cell(packageTab, 0, 4), "entriesCut"), "the list ends with a line \u2026")

            BackendControl.set("Shell.upgradables", [upgradable(0, { name: "x".repeat(4999) + "\ud83d\ude00" })])
            tryCompare(packageTab.table, "rows", 1)
            tryVerify(() => shown(cell(packageTab, 0, 0)) === "x".repeat(4999) + "\u2026")
        }

        // Huge values in the cells (a list of 100 000 chart points, nested
        // lists, maps of many keys, one read as a list) show as the whole
        // values would, though the tables get only the part that shows; the
        // changelog button hands the controller its whole value.
        function test_hugeValuesShowAsTheWholeValue() {
            const points = range(100000, i => [i * 0.25, i % 17])
            const keys = {}
            for (let i = 0; i < 20000; ++i)
                keys["k" + i] = i
            const arrayLike = Object.assign({ length: 3 }, { 0: "null", 1: points, 2: null })
            const rows = [
                { name: points, versionNew: range(20000, i => i), versionOld: range(100000, i => []),
                  urgency: range(3, () => range(3000, i => "u")), lastChange: range(150, i => range(i * 50, j => j)),
                  changelogAvailable: keys },
                { name: arrayLike, versionNew: "x".repeat(100000), versionOld: range(7000, i => null),
                  urgency: keys, lastChange: arrayLike, changelogAvailable: {} },
            ]
            BackendControl.set("Shell.upgradables", rows)
            openTab(1)
            const packageTab = tab(1)
            tryCompare(packageTab.table, "rows", 2)
            // The rows the tab made of the part it got are those of the whole values.
            const whole = PackageRows.upgradable(rows)
            for (let row = 0; row < 2; ++row) {
                for (const key in whole[row])
                    compare(JSON.stringify(packageTab.rows[row][key]), JSON.stringify(whole[row][key]), row + "." + key)
            }
            for (let row = 0; row < 2; ++row) {
                // The urgency cell shows the text of the value itself.
                packageTab.table.positionViewAtCell(Qt.point(3, row), TableView.Contain)
                compare(shown(cell(packageTab, row, 3)), Texts.cut(String(rows[row].urgency), 5000), "urgency " + row)
            }
            compare(tab(0).updateCount, 2)
            packageTab.table.positionViewAtCell(Qt.point(5, 0), TableView.Contain)
            cell(packageTab, 0, 5).btn.clicked()
            compare(root.requests.length, 1)
            compare(Object.keys(root.requests[0][1]).length, 20000)

            // The next test finds its table where it starts.
            BackendControl.set("Shell.upgradables", [upgradable(0)])
            tryCompare(packageTab.table, "rows", 1)
            packageTab.table.positionViewAtCell(Qt.point(0, 0), TableView.Contain)
        }

        // A long text wrapped in a column takes at most 50 lines: at a large
        // font 2500 combined letters made a line each, and laying them out
        // took 3 s and 1.2 GB.
        function test_cellsTakeFiftyLinesAtMost() {
            const text = "e\u0301".repeat(2500)
            const fewLines = "Wort ".repeat(20)
            BackendControl.set("Shell.upgradables", [upgradable(0, { name: fewLines, lastChange: [fewLines] }),
                                                     upgradable(1, { name: text, lastChange: [text] })])
            openTab(1)
            const packageTab = tab(1)
            tryCompare(packageTab.table, "rows", 2)
            const labels = row => [cell(packageTab, row, 0).contentItem, named(cell(packageTab, row, 4), "entryText")[0]]
            for (const label of labels(1)) {
                compare(label.text, text)
                compare(label.lineCount, 50)
                verify(label.truncated)
            }
            // The cut shows: the plain cell's last line ends with "…", the
            // list's entry has a line "…" below it.
            verify(labels(1)[0].elide === Text.ElideRight)
            verify(cutShown(cell(packageTab, 1, 4), "linesCut"))
            // A text of a few lines shows them all.
            for (const label of labels(0)) {
                verify(label.lineCount > 1)
                verify(!label.truncated)
            }
            verify(!cutShown(cell(packageTab, 0, 4), "linesCut"))
            verify(!cutShown(cell(packageTab, 0, 4), "entriesCut"))
        }

        // A table has a row for each of the first 1000 packages and a line
        // "…" under them; the counts and the cells' urgency still come from
        // the whole list.
        function test_tablesOfAHugeList() {
            BackendControl.set("Shell.upgradables", range(1500, i => upgradable(i, { urgency: i === 999 ? "high" : "low" })))
            BackendControl.set("Shell.installed", range(1500, i => installedRow(i)))
            openTab(1)
            tryCompare(tab(1).table, "rows", 1000)
            tab(1).table.positionViewAtRow(999, TableView.Contain)
            compare(shown(cell(tab(1), 999, 0)), "paket999")
            compare(cell(tab(1), 999, 3).urgency, "high")
            verify(cutShown(tab(1).packageTable, "rowsCut"))
            openTab(2)
            tryCompare(tab(2).table, "rows", 1000)
            verify(cutShown(tab(2).packageTable, "rowsCut"))
            openTab(0)
            compare([tab(0).updateCount, tab(0).installedCount], [1500, 1500])
            // Exactly as many as a table shows: nothing is cut.
            BackendControl.set("Shell.upgradables", range(1000, i => upgradable(i)))
            tryVerify(() => !cutShown(tab(1).packageTable, "rowsCut"))
        }

        // Another tab shows the table tabs' tables again.
        function test_tabChangeShowsTheTables() {
            BackendControl.set("Shell.upgradables", [upgradable(0)])
            BackendControl.set("Shell.installed", [installedRow(0)])
            for (const [index, other] of [[1, 0], [2, 3], [1, 2]]) {
                openTab(index)
                mouseClick(cell(tab(index), 0, index === 1 ? 5 : 4).btn)
                compare(tab(index).currentIndex, 1)
                openTab(other)
                compare([tab(1).currentIndex, tab(2).currentIndex], [0, 0], "after leaving tab " + index)
            }
        }

        // Each tab reports its page through the stack, also while another section
        // is shown; the page re-reports its tab when it becomes the stack's page.
        function test_pageReports() {
            BackendControl.captureMessages()
            const touches = [[1, Gui.PageUpdatesAvailable], [2, Gui.PageUpdatesInstalled],
                             [3, Gui.PageUpdatesConsole], [0, Gui.PageUpdatesOverview]]
            for (const [index, page] of touches) {
                root.stackReports = []
                openTab(index)
                compare(root.stackReports, [page], "tab " + index)
                compare(view.currentPage, page)
            }
            verify(BackendControl.capturedMessages().includes("tab available"))

            stack.currentIndex = 0
            root.stackReports = []
            updates.currentIndex = 3
            compare(root.stackReports, [Gui.PageUpdatesConsole], "reported while another section is shown")
            stack.currentIndex = 1
            compare(root.stackReports, [Gui.PageUpdatesConsole, Gui.PageUpdatesConsole])
        }
    }
}
