import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import tavrik.base
import tavrik.chart
import tavrik.gui
import tavrik.test

// The chart browser inside the chart tab, in a stack like the main window's:
// the rows, the requests with their questions and dialogs, outside text
// shown as it is, answers that outlive their row, and the page reports.
Item {
    id: root

    width: 800
    height: 900

    // Chart.toPy as the controller would receive it: [action, payload].
    property var requests: []

    Connections {
        target: Chart

        function onToPy(action, value) {
            root.requests.push([action, value])
        }
    }

    // The main window's page stack: another page and the chart tab.
    StackLayout {
        id: tabs

        anchors.fill: parent

        Item {}

        ChartsOverview {
            id: overview
        }
    }

    // A text as plain text shows it, for width comparisons.
    Text {
        id: plainText

        visible: false
        textFormat: Text.PlainText
    }

    // Shows a text the way a label of that format shows it.
    TextEdit {
        id: probe

        visible: false
    }

    TestCase {
        name: "ChartsBrowser"
        when: windowShown

        property var browser: null
        property var list: null

        // A stored run; `extra` replaces any of its values.
        function run(name, extra) {
            return Object.assign({ name: name, result: "success", status: "Reinigung abgeschlossen",
                                   dateTimeStr: "02.06.2025 08:14:03", duration: 754 }, extra || {})
        }

        // What a label shows of its text.
        function shown(label) {
            probe.textFormat = label.textFormat
            probe.text = label.text
            return probe.getText(0, probe.length)
        }

        function row(index) {
            list.positionViewAtIndex(index, ListView.Beginning)
            const item = list.itemAtIndex(index)
            verify(item, "row " + index)
            return item
        }

        function part(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }

        // The first visible item under `item` that `match` accepts.
        function find(item, match) {
            for (const child of Array.from(item.children || [])) {
                if (!child.visible)
                    continue
                if (match(child))
                    return child
                const inner = find(child, match)
                if (inner)
                    return inner
            }
            return null
        }

        function openQuestion() {
            let yes = null
            tryVerify(() => {
                yes = find(Overlay.overlay, item => item.text === "Ja" && item.clicked !== undefined)
                return yes !== null
            }, 2000, "the question is open")
            return {
                yes: yes,
                no: find(Overlay.overlay, item => item.text === "Abbrechen" && item.clicked !== undefined),
                title: find(Overlay.overlay, item => item.text === "Chart löschen"),
                text: find(Overlay.overlay, item => item.textFormat === Text.RichText && item.text.indexOf("Soll") >= 0)
            }
        }

        function openInput() {
            let dialog = null
            tryVerify(() => {
                dialog = Array.from(Overlay.overlay.children).find(child => child.popup && child.popup.opened)
                return dialog !== undefined
            }, 2000, "the rename dialog is open")
            return dialog
        }

        function labelOf(dialog, text) {
            return find(dialog.popup.contentItem, item => item.text === text && item.textFormat !== undefined)
        }

        // Whether the label shows `text` whole, every character and blank as written: as
        // wide as the plain text (markup read as such, or blanks run together, are narrower).
        function showsAsWritten(label, text) {
            plainText.font = label.font
            plainText.text = text
            return Math.abs(label.implicitWidth - label.leftPadding - label.rightPadding - plainText.implicitWidth) < 1
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c === " " ? Qt.Key_Space : c)
        }

        function initTestCase() {
            BackendControl.setDefaultLocale("de_DE")
            Dialogs.overlay = Overlay.overlay
            Common.w1 = Qt.binding(() => root.width)
            Common.mainHeight = 700
            browser = findChild(overview, "chartsBrowser")
            list = findChild(overview, "chartList")
            verify(browser && list)
            tabs.currentIndex = 1
            overview.currentIndex = 1
        }

        function init() {
            BackendControl.setChartCatalogue([])
            BackendControl.set("Chart.assignedNames", [])
            tabs.currentIndex = 1
            overview.currentIndex = 1
            root.requests = []
        }

        function cleanup() {
            while (Dialogs.popupActive) {
                Dialogs.rejectCurrent()
                tryVerify(() => !Dialogs.popupActive)
            }
        }

        function test_rows_data() {
            return [
                { tag: "success, under a second", result: "success", duration: 0, color: "lightgreen",
                  durationText: "weniger als eine Sekunde" },
                { tag: "warning, seconds", result: "warning", duration: 45, color: Qt.lighter("orange", 1.5),
                  durationText: "45 Sekunden" },
                { tag: "error, a minute", result: "error", duration: 60, color: "lightcoral",
                  durationText: "1 Minuten" },
                { tag: "no result, minute and second", result: "", duration: 61, color: "lightblue",
                  durationText: "1 Minuten und 1 Sekunden" },
                { tag: "other result, no hours", result: "Success", duration: 3725, color: "lightblue",
                  durationText: "62 Minuten und 5 Sekunden" },
            ]
        }

        function test_rows(data) {
            BackendControl.setChartCatalogue([run("Fass 7"),
                                              run("Fass 8", { result: data.result, duration: data.duration,
                                                              status: "Leitwert zu niedrig",
                                                              dateTimeStr: "03.06.2025 13:40:51" })])
            compare(list.count, 2)
            const item = row(1)
            compare(shown(part(item, "chartHeader")), "Fass 8 - Leitwert zu niedrig")
            verify(Qt.colorEqual(part(item, "chartHeaderBackground").color, data.color),
                   String(part(item, "chartHeaderBackground").color))
            compare(shown(part(item, "chartDateTime")), "Datum/Zeit: 03.06.2025 13:40:51")
            compare(shown(part(item, "chartDuration")), "Prozessdauer: " + data.durationText)
        }

        function test_emptyListLeavesTheBackButton() {
            BackendControl.setChartCatalogue([run("Fass 7")])
            compare(list.count, 1)
            BackendControl.setChartCatalogue([])
            compare(list.count, 0)
            const back = part(browser, "backToChartButton")
            verify(back.visible)
            compare(back.text, "Zurück zum Chart")
            mouseClick(back)
            compare(overview.currentIndex, 0)
            compare(root.requests, [])
        }

        function test_loadSendsAtOnce() {
            BackendControl.setChartCatalogue([run("Fass 7"), run("Fass 8")])
            mouseClick(part(row(1), "loadButton"))
            compare(root.requests, [[Chart.ChartLoad, "Fass 8"]])
            verify(!Dialogs.popupActive, "no question")
            compare(overview.currentIndex, 1)
        }

        function test_deleteAsksFirst_data() {
            return [{ tag: "Ja", accept: true }, { tag: "Abbrechen", accept: false }]
        }

        function test_deleteAsksFirst(data) {
            BackendControl.setChartCatalogue([run("Fass 7"), run("Fass 8")])
            mouseClick(part(row(0), "deleteButton"))
            const question = openQuestion()
            verify(question.title)
            compare(shown(question.text), "Soll das Chart 'Fass 7' wirklich gelöscht werden?")
            compare(root.requests, [])
            mouseClick(data.accept ? question.yes : question.no)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, data.accept ? [[Chart.ChartDelete, "Fass 7"]] : [])
        }

        function test_deleteActsOnTheChartAskedFor() {
            BackendControl.setChartCatalogue([run("alpha"), run("beta")])
            mouseClick(part(row(0), "deleteButton"))
            const question = openQuestion()
            // The controller re-sorts the list meanwhile: the rows are new.
            BackendControl.setChartCatalogue([run("beta"), run("gamma"), run("alpha")])
            compare(shown(part(row(0), "chartHeader")), "beta - Reinigung abgeschlossen")
            compare(shown(question.text), "Soll das Chart 'alpha' wirklich gelöscht werden?")
            mouseClick(question.yes)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, [[Chart.ChartDelete, "alpha"]])
        }

        function test_renameChecksNamesExactly() {
            BackendControl.set("Chart.assignedNames", ["Fass 7", "Fass 8"])
            BackendControl.setChartCatalogue([run("Fass 7"), run("Fass 8")])
            mouseClick(part(row(1), "renameButton"))
            const dialog = openInput()
            compare(shown(labelOf(dialog, dialog.title)), "Chart Fass 8 umbenennen")
            compare(dialog.text, "Bitte einen neuen Namen für das Chart eingeben:")
            compare(dialog.value, "Fass 8")
            // Its own, assigned name: refused from the start, by OK and by Enter.
            compare(shown(labelOf(dialog, dialog.errorText)), "Der Name Fass 8 ist bereits vergeben")
            verify(!dialog.yesButton.enabled)
            keyClick(Qt.Key_Return)
            verify(dialog.popup.opened)
            compare(root.requests, [])

            dialog.input.selectAll()
            keyClick(Qt.Key_Backspace)
            compare(shown(labelOf(dialog, dialog.errorText)), "Es ist eine Eingabe erforderlich")
            verify(!dialog.yesButton.enabled)
            typeText("Fass 7")
            compare(shown(labelOf(dialog, dialog.errorText)), "Der Name Fass 7 ist bereits vergeben")
            keyClick(Qt.Key_Enter)
            verify(dialog.popup.opened)

            // Another capitalisation of an assigned name passes.
            dialog.input.selectAll()
            typeText("fass 7")
            compare(dialog.errorText, "")
            verify(dialog.yesButton.enabled)
            keyClick(Qt.Key_Return)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, [[Chart.ChartRename, ["Fass 8", "fass 7"]]])
        }

        function test_renameCancelled() {
            BackendControl.setChartCatalogue([run("Fass 7")])
            mouseClick(part(row(0), "renameButton"))
            const dialog = openInput()
            verify(dialog.yesButton.enabled, "a free name may be kept")
            mouseClick(dialog.noButton)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, [])
        }

        function test_renameActsOnTheChartAskedFor() {
            BackendControl.setChartCatalogue([run("alpha"), run("beta")])
            mouseClick(part(row(1), "renameButton"))
            const dialog = openInput()
            BackendControl.setChartCatalogue([run("beta"), run("alpha"), run("delta")])
            dialog.input.selectAll()
            typeText("gamma")
            mouseClick(dialog.yesButton)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, [[Chart.ChartRename, ["beta", "gamma"]]])
        }

        // Names and dates of 100 000 characters without a break: at most three
        // lines each, the last ending in "…".
        function test_hugeNamesTakeThreeLines() {
            BackendControl.setChartCatalogue([run("x".repeat(100000), { dateTimeStr: "y".repeat(100000) })])
            for (const name of ["chartHeader", "chartDateTime"]) {
                const label = part(row(0), name)
                tryVerify(() => label.width > 0 && label.truncated, 1000, name)
                verify(label.lineCount <= 3, name + ": " + label.lineCount)
            }
        }

        function test_markupInNamesShownAsItIs() {
            const name = "<b>Fass</b> & <img src=\"file:///x.png\">"
            const status = "<i>ok</i> &amp;"
            BackendControl.set("Chart.assignedNames", [name])
            BackendControl.setChartCatalogue([run(name, { status: status, dateTimeStr: "<u>heute</u>" })])
            const item = row(0)
            compare(shown(part(item, "chartHeader")), name + " - " + status)
            compare(shown(part(item, "chartDateTime")), "Datum/Zeit: <u>heute</u>")

            mouseClick(part(item, "deleteButton"))
            const question = openQuestion()
            compare(shown(question.text), "Soll das Chart '" + name + "' wirklich gelöscht werden?")
            mouseClick(question.yes)
            tryVerify(() => !Dialogs.popupActive)

            mouseClick(part(row(0), "renameButton"))
            const dialog = openInput()
            compare(shown(labelOf(dialog, dialog.title)), "Chart " + name + " umbenennen")
            compare(shown(labelOf(dialog, dialog.errorText)), "Der Name " + name + " ist bereits vergeben")
            compare(dialog.value, name)
            dialog.input.selectAll()
            typeText("neu")
            mouseClick(dialog.yesButton)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, [[Chart.ChartDelete, name], [Chart.ChartRename, [name, "neu"]]])
        }

        // Runs of blanks in a name stay in every dialog that names the chart.
        function test_blanksInNamesKept() {
            const name = "Fass  7   neu"
            BackendControl.set("Chart.assignedNames", [name])
            BackendControl.setChartCatalogue([run(name)])
            mouseClick(part(row(0), "deleteButton"))
            const question = openQuestion()
            // A no-break space shows as a blank.
            compare(shown(question.text).replace(/\u00a0/g, " "), "Soll das Chart '" + name + "' wirklich gelöscht werden?")
            mouseClick(question.no)
            tryVerify(() => !Dialogs.popupActive)

            mouseClick(part(row(0), "renameButton"))
            const dialog = openInput()
            const title = labelOf(dialog, dialog.title)
            verify(showsAsWritten(title, "Chart " + name + " umbenennen"), title.implicitWidth + " wide")
            const error = labelOf(dialog, dialog.errorText)
            verify(showsAsWritten(error, "Der Name " + name + " ist bereits vergeben"), error.implicitWidth + " wide")
            mouseClick(dialog.noButton)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, [])
        }

        function test_pageReportsOnlyWhileTheTabIsCurrent() {
            overview.currentIndex = 0
            tabs.currentIndex = 0
            Gui.changePage(Gui.PageAuto)
            BackendControl.clearPageReports()
            BackendControl.setChartCatalogue([run("Fass 7")])
            overview.currentIndex = 1
            compare(BackendControl.pageReports(), [], "the tab is not shown")
            tabs.currentIndex = 1
            compare(BackendControl.pageReports(), [Gui.PageChartsList])
            mouseClick(part(browser, "backToChartButton"))
            compare(BackendControl.pageReports(), [Gui.PageChartsList, Gui.PageChart])
            overview.currentIndex = 1
            compare(BackendControl.pageReports(), [Gui.PageChartsList, Gui.PageChart, Gui.PageChartsList])
        }
    }
}
