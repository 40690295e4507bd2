import QtCharts
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtTest
import tavrik.base
import tavrik.chart
import tavrik.gui
import tavrik.test

// The chart tab in a stack like the main window's: drawing what the controller
// writes, the options, the buttons and their requests, the save dialog and
// the page reports.
Item {
    id: root

    width: 800
    height: 1000

    // Chart.toPy as the controller would receive it: [action, payload].
    property var requests: []

    Connections {
        target: Chart

        function onToPy(action, value) {
            root.requests.push([action, value])
        }
    }

    StackLayout {
        id: stack

        anchors.fill: parent
        currentIndex: 1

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

    // What rich text shows, as Qt Charts reads its title.
    TextEdit {
        id: richText

        visible: false
        textFormat: TextEdit.RichText
    }

    SignalSpy {
        id: frameSpy

        signalName: "drawn"
    }

    SignalSpy {
        id: changeSpy

        signalName: "changed"
    }

    TestCase {
        id: test

        name: "ChartsOverview"
        when: windowShown

        property var view: null
        property var records: null

        function byName(name, parent) {
            const item = parent ? findChild(parent, name)
                                : view.axes[name] ?? view.series[name] ?? findChild(overview, name)
            verify(item, name)
            return item
        }

        // The curve the series draws, every point of it, and what its buffer
        // holds of it (what the time window shows).
        function points(series) {
            return records.curvePoints(series).map(p => [p.x, p.y])
        }

        function buffered(series) {
            return records.bufferPoints(series).map(p => [p.x, p.y])
        }

        // Waits for the frame that draws what the controller wrote.
        function drawn() {
            const frames = frameSpy.count
            tryVerify(() => frameSpy.count > frames, 2000, "a frame drew the curves")
        }

        // Waits until the group's extended options have unfolded.
        function unfolded(group) {
            const area = byName("extendedOptions", group)
            tryVerify(() => area.height > 0 && area.height === area.children[0].implicitHeight, 2000, "unfolded")
        }

        // The dialog's red error line.
        function errorLabel(dialog) {
            const find = item => {
                for (const child of Array.from(item.children)) {
                    if (child.visible && child.text === dialog.errorText && child.textFormat !== undefined)
                        return child
                    const inner = find(child)
                    if (inner)
                        return inner
                }
                return null
            }
            const label = find(dialog.popup.contentItem)
            verify(label, "the error line shows")
            return label
        }

        // Whether the label shows `text` whole, every character and blank as written: as
        // wide as the plain text (markup read as such, or blanks run together, are narrower).
        function showsAsWritten(label, text) {
            plainText.font = label.font
            plainText.text = text
            return Math.abs(label.implicitWidth - label.leftPadding - label.rightPadding - plainText.implicitWidth) < 1
        }

        function openSaveDialog() {
            mouseClick(byName("saveChartButton"))
            let dialog = null
            tryVerify(() => {
                dialog = Array.from(Overlay.overlay.children).find(child => child.popup && child.popup.opened
                                                                    && child.input !== undefined) ?? null
                return dialog !== null
            }, 2000, "the save dialog is open")
            return dialog
        }

        function initTestCase() {
            BackendControl.setDefaultLocale("de_DE")
            Dialogs.overlay = Overlay.overlay
            Common.w1 = Qt.binding(() => root.width)
            Common.mainHeight = 700
            view = findChild(overview, "chartView")
            records = byName("chartCurveRecords")
            frameSpy.target = records
            changeSpy.target = records
        }

        function init() {
            BackendControl.clearChart()
            BackendControl.set("Chart.active", false)
            BackendControl.set("Chart.savable", false)
            BackendControl.set("Chart.currentName", "Kein Chart geladen")
            BackendControl.set("Chart.assignedNames", [])
            BackendControl.set("Auto_.active", false)
            BackendControl.setChartCatalogue([])
            Chart.shownSecs = 60
            overview.currentIndex = 0
            stack.currentIndex = 1
            root.requests = []
        }

        function cleanup() {
            if (Dialogs.popupActive) {
                Dialogs.rejectCurrent()
                tryVerify(() => !Dialogs.popupActive)
            }
        }

        function test_a_atCreation() {
            compare(byName("axisTime").min, 0)
            compare(byName("axisTime").max, 60)
            compare(byName("axisTime").titleText, "Zeit in Sekunden")
            const shown = ["lineP", "lineLw"]
            for (const name of ["lineP", "lineLw", "lineStep", "lineLIn", "lineSIn", "lineKalt", "lineHeiss",
                                "lineKreis", "lineSOut", "lineLOut", "lineLuft", "lineCo2", "lineKanal",
                                "linePumpe", "lineSteam"]) {
                compare(byName(name).visible, shown.includes(name), name)
                compare(buffered(byName(name)).length, 0, name)
            }
            compare(["axisP", "axisLw", "axisSteps", "axisValves"].map(name => byName(name).visible),
                    [true, true, false, false])
            compare(["axisP", "axisLw"].map(name => byName(name).gridVisible), [false, false])
            compare(byName("chart").title, "Kein Chart geladen")
            compare(byName("swAutoScroll").checked, true)
            compare(byName("swShowAll").text, "Zeige alles (aktuell 0.0 bis 60.0 von -- Sekunden)")
        }

        // Whole lists and points from the controller's thread, drawn by
        // the rules of each curve kind; the window follows the pressure.
        function test_drawsWhatTheControllerWrites() {
            BackendControl.setChartData("p", [[0, 0.3], [30, 1.2]])
            BackendControl.addChartPoints("p", [[100, 2.5], [150, 1.0]])
            BackendControl.addChartPoints("lw", [[10, 20], [150, 30]])
            BackendControl.addChartPoints("step", [[5, 1], [20, 2]])
            BackendControl.addChartPoints("lIn", [[3, 4], [9, 0], [12, 4]])
            drawn()
            compare(points(byName("lineP")), [[0, 0.3], [30, 1.2], [100, 2.5], [150, 1.0]])
            compare(points(byName("lineLw")), [[10, 20], [150, 30]])
            compare(points(byName("lineStep")), [[5, 0], [5, 1], [20, 1], [20, 2], [10000, 2]])
            compare(points(byName("lineLIn")), [[3, 0], [3, 4], [9, 4], [9, 0], [12, 0], [12, 4], [10000, 4]])
            compare(byName("axisP").max, 2.5)
            compare(byName("axisP").maxY, 2.5)
            compare(view.lastX, 150)
            compare([byName("axisTime").min, byName("axisTime").max], [90, 150])
            compare([Chart.prevXMin, Chart.prevXMax], [90, 150])
            compare(byName("swShowAll").text, "Zeige alles (aktuell 90.0 bis 150.0 von 150.0 Sekunden)")
            // The curves' item is told once of a frame's change, also while
            // the window moves (the buffer holds the window's points and the
            // one before it; the series none).
            // Counted per frame: the plot area that new axis labels move may
            // come in a frame of its own.
            changeSpy.clear()
            const changesPerFrame = []
            let before = 0
            const atDraw = () => {
                changesPerFrame.push(changeSpy.count - before)
                before = changeSpy.count
            }
            records.drawn.connect(atDraw)
            BackendControl.addChartPoints("p", [[160, 1]])
            drawn()
            records.drawn.disconnect(atDraw)
            verify(changesPerFrame.every(count => count <= 1), JSON.stringify(changesPerFrame))
            compare(changeSpy.count, before, "no change between frames")
            verify(before >= 1)
            compare(byName("lineP").count, 0)
            compare(buffered(byName("lineP")).length, 4)

            // A whole list that comes after points not yet drawn replaces them.
            BackendControl.addChartPoints("p", [[160, 9]])
            BackendControl.setChartData("p", [[0, 0.1], [5, 0.2]])
            BackendControl.addChartPoints("p", [[6, 0.4]])
            drawn()
            compare(points(byName("lineP")), [[0, 0.1], [5, 0.2], [6, 0.4]])
            compare(byName("axisP").max, 0.5)
            compare([byName("axisTime").min, byName("axisTime").max], [0, 6])
            // Clearing the chart empties every series.
            BackendControl.clearChart()
            drawn()
            for (const name of ["lineP", "lineLw", "lineStep", "lineLIn"]) {
                compare(buffered(byName(name)).length, 0, name)
                compare(points(byName(name)), [], name)
            }
            compare(view.lastX, 0)
        }

        function shownTitle() {
            richText.text = byName("chart").title
            return richText.getText(0, richText.length).replace(/\u00a0/g, " ")
        }

        // The chart's name is shown as text, whatever markup it holds.
        // A name far longer than the chart is wide reaches Qt Charts cut to
        // what it can show at most: its start, with more than the chart
        // holds, and "…".
        function test_aVeryLongNameIsCutBeforeTheChartTakesIt() {
            const chartItem = byName("chart")
            const name = "Ein sehr langer Chartname ".repeat(800)
            BackendControl.set("Chart.currentName", name)
            const shown = shownTitle()
            const kept = shown.length - 1
            verify(kept <= Math.max(64, Math.ceil(chartItem.width)), kept)
            verify(kept >= chartItem.width / 2)
            compare(shown, name.slice(0, kept) + "\u2026")

            // However wide a layout makes the chart; never half a surrogate pair.
            const width = chartItem.width
            chartItem.width = 1e6
            compare(shownTitle(), name.slice(0, 2000) + "\u2026")
            BackendControl.set("Chart.currentName", "x".repeat(1999) + "\ud83d\ude00".repeat(10))
            compare(shownTitle(), "x".repeat(1999) + "\u2026")
            chartItem.width = width
            BackendControl.set("Chart.currentName", "Kein Chart geladen")
        }

        function test_titleShowsMarkupLiterally_data() {
            return [
                { tag: "markup", name: "<b>Fass</b> & <img src=\"x\">" },
                { tag: "entities", name: "Lauge &amp; S&auml;ure" },
                { tag: "blanks", name: " Fass  17   leer " },
            ]
        }

        function test_titleShowsMarkupLiterally(data) {
            BackendControl.set("Chart.currentName", data.name)
            compare(shownTitle(), data.name)
            BackendControl.set("Chart.currentName", "Kein Chart geladen")
        }

        function test_categoryLabels() {
            mouseClick(byName("moreOptionsButton"))
            compare(byName("moreOptionsButton").text, "weniger Optionen")
            const steps = byName("axisSteps")
            const valves = byName("axisValves")
            BackendControl.set("Chart.stepNames", ["Dichtheit", "Lauge", "Spülen"])
            BackendControl.set("Chart.actuatorNames", ["Lauge ein", "Säure ein"])
            compare(steps.categoriesLabels, ["1", "2", "3"])
            compare(valves.categoriesLabels, ["Lauge ein", "Säure ein"])
            compare([steps.max, valves.max], [3, 2])

            const optsSteps = byName("optsSteps")
            mouseClick(byName("showLineSwitch", optsSteps))
            unfolded(optsSteps)
            mouseClick(byName("shortLabelsSwitch", optsSteps))
            compare(steps.categoriesLabels, ["Dichtheit", "Lauge", "Spülen"])
            const optsValves = byName("optsValves")
            mouseClick(byName("showLineSwitch", optsValves))
            mouseClick(byName("shortLabelsSwitch", optsValves))
            compare(valves.categoriesLabels, ["1", "2"])
            mouseClick(byName("moreOptionsButton"))
            mouseClick(byName("showLineSwitch", optsValves))
            mouseClick(byName("showLineSwitch", optsSteps))
            optsSteps.shortLabels = true
            optsValves.shortLabels = false
            BackendControl.set("Chart.stepNames", [])
            BackendControl.set("Chart.actuatorNames", [])
        }

        // What each option group switches on the chart.
        function test_optionsReachTheChart_data() {
            return [
                { tag: "Leitwert", group: "optsLw", axis: "axisLw", series: ["lineLw"], lineAtStart: true },
                { tag: "Druck", group: "optsP", axis: "axisP", series: ["lineP"], lineAtStart: true },
                { tag: "Aktoren", group: "optsValves", axis: "axisValves",
                  series: ["lineLIn", "lineSteam", "linePumpe"], lineAtStart: false },
                { tag: "Schritt", group: "optsSteps", axis: "axisSteps", series: ["lineStep"], lineAtStart: false },
            ]
        }

        function test_optionsReachTheChart(data) {
            const group = byName(data.group)
            const axis = byName(data.axis)
            mouseClick(byName("moreOptionsButton"))
            const labels = byName("showLabelsSwitch", group)
            unfolded(group)
            if (!data.lineAtStart)
                mouseClick(byName("showLineSwitch", group))
            for (const name of data.series)
                verify(byName(name).visible, name)
            verify(axis.visible)
            mouseClick(byName("showGridSwitch", group))
            verify(axis.gridVisible)
            mouseClick(byName("showTitleSwitch", group))
            verify(!axis.titleVisible)
            mouseClick(labels)
            verify(!axis.labelsVisible)
            mouseClick(byName("showAxisSwitch", group))
            verify(!axis.visible)
            verify(byName(data.series[0]).visible, "the curves stay")
            mouseClick(byName("showAxisSwitch", group))
            mouseClick(byName("showLineSwitch", group))
            for (const name of data.series)
                verify(!byName(name).visible, name)
            verify(!axis.visible, "no axis without its curves")
            // Back as at the start.
            group.showGrid = false
            group.showTitle = true
            group.showLabels = true
            group.showLine = data.lineAtStart
            mouseClick(byName("moreOptionsButton"))
        }

        function test_themeColours_data() {
            return [
                { tag: "dark", theme: Material.Dark, axis: "lightgrey", grid: "grey", label: "white" },
                { tag: "light", theme: Material.Light, axis: "grey", grid: "lightgrey", label: "black" },
            ]
        }

        function test_themeColours(data) {
            const before = Common.theme
            Common.theme = data.theme
            for (const name of ["axisTime", "axisP", "axisLw", "axisSteps", "axisValves"]) {
                const axis = byName(name)
                compare(axis.color, Qt.color(data.axis), name)
                compare(axis.gridLineColor, Qt.color(data.grid), name)
                compare(axis.labelsColor, Qt.color(data.label), name)
            }
            compare(byName("chart").titleColor, Qt.color(data.label))
            Common.theme = before
        }

        // The chart's looks: the curve colours (and the option groups' in
        // the same), no legend, antialiasing, the title in the window's font.
        function test_looks() {
            const chart = byName("chart")
            verify(!chart.legend.visible, "no legend")
            verify(chart.antialiasing, "antialiasing")
            const font = Qt.application.font
            compare([chart.titleFont.family, chart.titleFont.pointSize, chart.titleFont.bold],
                    [font.family, font.pointSize, font.bold])
            const colours = { lineP: Material.Green, lineLw: Material.Blue, lineStep: Material.Red }
            for (const name of ["lineLIn", "lineSIn", "lineKalt", "lineHeiss", "lineKreis", "lineSOut", "lineLOut",
                                "lineLuft", "lineCo2", "lineKanal", "linePumpe", "lineSteam"])
                colours[name] = Material.Amber
            for (const name in colours)
                compare(byName(name).color, Material.color(colours[name]), name)
            const groups = { optsLw: "lineLw", optsP: "lineP", optsValves: "lineLIn", optsSteps: "lineStep" }
            for (const group in groups)
                compare(byName(group).color, byName(groups[group]).color, group)
            compare(chart.backgroundColor, Qt.color("transparent"))
            const titles = { axisTime: "Zeit in Sekunden", axisValves: "Aktoren", axisSteps: "Schritt",
                             axisP: "Druck in bar", axisLw: "Leitwert in mS/cm" }
            for (const name in titles)
                compare(byName(name).titleText, titles[name], name)
            // Each category label on its end value, never shortened.
            for (const name of ["axisValves", "axisSteps"]) {
                compare(byName(name).labelsPosition, CategoryAxis.AxisLabelsPositionOnValue, name)
                verify(!byName(name).truncateLabels, name)
            }
        }

        function test_recordButton_data() {
            return [
                { tag: "idle", run: false, recording: false, enabled: true, active: false,
                  text: "Handbetrieb aufzeichnen" },
                { tag: "recording", run: false, recording: true, enabled: true, active: true,
                  text: "Aufzeichnung beenden" },
                { tag: "automatic run", run: true, recording: false, enabled: false, active: false,
                  text: "Handbetrieb aufzeichnen" },
                { tag: "automatic run while recording", run: true, recording: true, enabled: false, active: false,
                  text: "Handbetrieb aufzeichnen" },
            ]
        }

        function test_recordButton(data) {
            BackendControl.set("Auto_.active", data.run)
            BackendControl.set("Chart.active", data.recording)
            const button = byName("recordButton")
            compare([button.enabled, button.active, button.text], [data.enabled, data.active, data.text])
            mouseClick(button)
            compare(root.requests, data.enabled ? [[Chart.ChartHand, null]] : [])
        }

        function test_browserButton_data() {
            return [
                { tag: "no stored charts", entries: 0, recording: false, enabled: false },
                { tag: "stored charts", entries: 2, recording: false, enabled: true },
                { tag: "stored charts while recording", entries: 2, recording: true, enabled: false },
            ]
        }

        function test_browserButton(data) {
            let list = []
            for (let i = 0; i < data.entries; ++i)
                list.push({ name: "Fass " + i, result: "success", status: "", dateTimeStr: "", duration: 1 })
            BackendControl.setChartCatalogue(list)
            BackendControl.set("Chart.active", data.recording)
            const button = byName("chartBrowserButton")
            compare(button.enabled, data.enabled)
            mouseClick(button)
            compare(overview.currentIndex, data.enabled ? 1 : 0)
        }

        // The save dialog offers the chart's name as it is; a name that is
        // taken, letter case ignored, or none at all cannot be confirmed,
        // neither by OK nor by Enter.
        function test_saveDialog() {
            BackendControl.set("Chart.currentName", "Fass 12")
            BackendControl.set("Chart.assignedNames", ["Fass 12", "Anlage Nord"])
            verify(!byName("saveChartButton").enabled)
            BackendControl.set("Chart.savable", true)
            verify(byName("saveChartButton").enabled)

            let dialog = openSaveDialog()
            compare([dialog.title, dialog.text, dialog.value, dialog.errorText],
                    ["Chart Name", "Bitte einen Namen für das Chart eingeben:", "Fass 12", ""])
            verify(dialog.yesButton.enabled)
            mouseClick(dialog.yesButton)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, [[Chart.ChartSave, "Fass 12"]])

            root.requests = []
            dialog = openSaveDialog()
            dialog.input.forceActiveFocus()
            dialog.input.selectAll()
            for (const character of "anlage nord")
                keyClick(character)
            verify(showsAsWritten(errorLabel(dialog), "Der Name anlage nord ist bereits vergeben"))
            verify(!dialog.yesButton.enabled)
            keyClick(Qt.Key_Return)
            mouseClick(dialog.yesButton)
            verify(dialog.popup.opened, "a taken name is refused")
            dialog.input.selectAll()
            keyClick(Qt.Key_Backspace)
            verify(showsAsWritten(errorLabel(dialog), "Es ist eine Eingabe erforderlich"))
            verify(!dialog.yesButton.enabled)
            for (const character of "Fass 13")
                keyClick(character)
            compare(dialog.errorText, "")
            keyClick(Qt.Key_Return)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, [[Chart.ChartSave, "Fass 13"]])

            root.requests = []
            dialog = openSaveDialog()
            mouseClick(dialog.noButton)
            tryVerify(() => !Dialogs.popupActive)
            compare(root.requests, [])
        }

        // A taken name shows in the refusal as written: markup, '&' and runs of blanks.
        function test_saveDialogShowsTakenNamesAsWritten_data() {
            return [
                { tag: "markup", name: "<b>Fass</b> &amp; & <img src=\"file:///usr/share/bootstrap-icons/svg/gear.svg\">" },
                { tag: "blanks", name: "Fass  12   neu" },
            ]
        }

        function test_saveDialogShowsTakenNamesAsWritten(data) {
            BackendControl.set("Chart.assignedNames", [data.name])
            BackendControl.set("Chart.savable", true)
            const dialog = openSaveDialog()
            dialog.input.forceActiveFocus()
            dialog.input.text = data.name + "x"
            keyClick(Qt.Key_Backspace)
            compare(dialog.value, data.name)
            verify(!dialog.yesButton.enabled)
            const label = errorLabel(dialog)
            verify(showsAsWritten(label, "Der Name " + data.name + " ist bereits vergeben"),
                   label.implicitWidth + " wide for " + label.text)
        }

        // The tab reports the page it shows, and only while it is the current tab.
        function test_pageReports() {
            BackendControl.setChartCatalogue([{ name: "Fass 1", result: "", status: "", dateTimeStr: "",
                                                duration: 0 }])
            Gui.changePage(Gui.PageAuto)
            stack.currentIndex = 0
            BackendControl.clearPageReports()
            overview.currentIndex = 1
            compare(view.currentPage, Gui.PageChartsList)
            compare(BackendControl.pageReports(), [])
            stack.currentIndex = 1
            compare(BackendControl.pageReports(), [Gui.PageChartsList])
            mouseClick(byName("backToChartButton"))
            compare(BackendControl.pageReports(), [Gui.PageChartsList, Gui.PageChart])
        }

        // AutoScroll gives way to show-all, which shows the whole chart and
        // gives the last window back.
        function test_showAll() {
            BackendControl.setChartData("p", [[0, 1], [300, 1]])
            drawn()
            compare([byName("axisTime").min, byName("axisTime").max], [240, 300])
            const showAll = byName("swShowAll")
            mouseClick(showAll)
            compare(byName("swAutoScroll").checked, false)
            compare(byName("swAutoScroll").enabled, false)
            compare([byName("axisTime").min, byName("axisTime").max], [0, 300])
            compare(showAll.text, "Zeige weniger (aktuell 300.0 Sekunden)")
            mouseClick(showAll)
            compare([byName("axisTime").min, byName("axisTime").max], [240, 300])
            mouseClick(byName("swAutoScroll"))
            compare(byName("swAutoScroll").checked, true)
        }
    }

    // The option group alone: which switches are offered, and that folding
    // or disabling keeps every state.
    ChartsOptionGroup {
        id: group

        x: 0
        y: 0
        width: 250
        title: "Aktoren"
        z: 10
        visible: groupTest.running
    }

    TestCase {
        id: groupTest

        name: "ChartsOptionGroup"
        when: windowShown

        function byName(name) {
            const item = findChild(group, name)
            verify(item, name)
            return item
        }

        function test_defaults() {
            compare([group.color, group.showLine, group.showAxis, group.showTitle, group.showGrid,
                     group.showLabels, group.shortLabels, group.showExtended, group.shortLabelsEnabled],
                    [Qt.color("black"), false, true, true, false, true, false, false, false])
            compare(byName("optionTitle").text, "Aktoren")
            compare(byName("extendedOptions").height, 0)
        }

        function test_enablingMatrix_data() {
            return [
                { tag: "curves off", line: false, labels: true, shortEnabled: true,
                  enabled: [false, false, false, false, false], shortVisible: true },
                { tag: "curves on", line: true, labels: true, shortEnabled: true,
                  enabled: [true, true, true, true, true], shortVisible: true },
                { tag: "labels off", line: true, labels: false, shortEnabled: true,
                  enabled: [true, true, true, true, false], shortVisible: true },
                { tag: "no short labels", line: true, labels: true, shortEnabled: false,
                  enabled: [true, true, true, true, false], shortVisible: false },
            ]
        }

        function test_enablingMatrix(data) {
            group.showExtended = true
            group.shortLabelsEnabled = data.shortEnabled
            group.showLine = data.line
            group.showLabels = data.labels
            const names = ["showAxisSwitch", "showTitleSwitch", "showGridSwitch", "showLabelsSwitch",
                           "shortLabelsSwitch"]
            compare(names.map(name => byName(name).enabled), data.enabled)
            compare(byName("shortLabelsSwitch").visible, data.shortVisible)
            group.showExtended = false
            group.showLine = false
            group.showLabels = true
            group.shortLabelsEnabled = false
        }

        // Disabled switches keep their states, and "anzeigen" brings them back.
        function test_statesKeptWhileDisabled() {
            group.shortLabelsEnabled = true
            group.showExtended = true
            const area = byName("extendedOptions")
            tryVerify(() => area.height > 0 && area.height === area.children[0].implicitHeight, 2000, "unfolded")
            mouseClick(byName("showLineSwitch"))
            verify(group.showLine)
            for (const name of ["showAxisSwitch", "showGridSwitch", "shortLabelsSwitch"])
                mouseClick(byName(name))
            compare([group.showAxis, group.showGrid, group.shortLabels], [false, true, true])
            mouseClick(byName("showLineSwitch"))
            verify(!group.showLine)
            for (const name of ["showAxisSwitch", "showGridSwitch", "shortLabelsSwitch"]) {
                verify(!byName(name).enabled, name)
                mouseClick(byName(name))
            }
            compare([group.showAxis, group.showGrid, group.shortLabels], [false, true, true])
            compare([byName("showAxisSwitch").checked, byName("showGridSwitch").checked,
                     byName("shortLabelsSwitch").checked], [false, true, true])
            mouseClick(byName("showLineSwitch"))
            compare([group.showLine, group.showAxis, group.showGrid, group.shortLabels], [true, false, true, true])
            group.showLine = false
            group.showAxis = true
            group.showGrid = false
            group.shortLabels = false
            group.showExtended = false
            group.shortLabelsEnabled = false
        }

        // The extension area unfolds and folds over 300 ms.
        function test_folding() {
            const area = byName("extendedOptions")
            group.showExtended = true
            compare(area.height, 0, "it does not jump")
            tryVerify(() => area.height > 0 && area.height < area.children[0].implicitHeight, 1000, "it unfolds")
            tryVerify(() => area.height === area.children[0].implicitHeight, 1000, "unfolded")
            group.showExtended = false
            verify(area.height > 0, "it does not jump")
            tryCompare(area, "height", 0, 1000)
        }
    }
}
