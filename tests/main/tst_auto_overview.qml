import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import main
import tavrik.auto
import tavrik.base
import tavrik.gui
import tavrik.settings
import tavrik.test

// The automatic-run overview with the real backends: what it shows for the
// controller's values, which controls the operator may use, and the requests
// its controls send.
Item {
    id: root

    width: 800
    height: 1400

    property var page: null
    // Every request, in order: [backend, key, payload].
    property var requests: []

    Connections {
        target: Auto_

        function onToPy(key, value) {
            root.requests.push(["Auto_", key, value])
        }
    }

    Connections {
        target: TavrikSettings

        function onToPy(key, value) {
            root.requests.push(["TavrikSettings", key, value])
        }
    }

    Component {
        id: pageComponent

        AutoOverview {
            width: root.width
            height: root.height
        }
    }

    TestCase {
        name: "AutoOverview"
        when: windowShown

        // The values of a freshly started program, limits before values.
        readonly property var startValues: [
            ["Auto_.active", false], ["Auto_.lwSaureActive", false], ["Auto_.lwLaugeActive", false],
            ["Auto_.lwSaureTooLow", false], ["Auto_.lwLaugeTooLow", false], ["Auto_.lwSpReached", false],
            ["Auto_.lwSaureMax", 0], ["Auto_.lwLaugeMax", 0], ["Auto_.lwSaureMin", 0], ["Auto_.lwSaureSp", 0],
            ["Auto_.lwLaugeMin", 0], ["Auto_.lwLaugeSp", 0], ["Auto_.intenseCleaning", false],
            ["Auto_.progress", 0], ["Auto_.progressStr", "0 %"], ["Auto_.progressColor", Auto_.ProgressNormal],
            ["Sensor.lwSensorDefective", false], ["Shell.upgradeInProgressOrFinished", false],
            ["Config.hasSteamValve", false], ["Config.steamPressureSterilization", false], ["Gui.status3", ""],
            ["TavrikSettings.intenseCleaning", false], ["TavrikSettings.doSteamStep", true],
            ["TavrikSettings.vorspannenPMin", 0.1], ["TavrikSettings.vorspannenPMax", 2.0],
            ["TavrikSettings.vorspannenP", 0.7],
            ["TavrikSettings.lwSaureMinMin", 1], ["TavrikSettings.lwSaureMinMax", 50],
            ["TavrikSettings.lwSaureSpMax", 100], ["TavrikSettings.lwSaureMin", 10], ["TavrikSettings.lwSaureSp", 20],
            ["TavrikSettings.lwLaugeMinMin", 1], ["TavrikSettings.lwLaugeMinMax", 50],
            ["TavrikSettings.lwLaugeSpMax", 100], ["TavrikSettings.lwLaugeMin", 30], ["TavrikSettings.lwLaugeSp", 60],
            ["TavrikSettings.lwSaureName", "SANAL®-SA 3"], ["TavrikSettings.lwLaugeName", "RIMALKAN®-HAT 26"],
        ]

        function item(name) {
            const found = findChild(root.page, name)
            verify(found, name)
            return found
        }

        function box(name) {
            return item(name + "Box")
        }

        // With `renew`, each value is first changed, so that every control
        // bound to it shows it again, also after an operator's change.
        function setAll(values, renew) {
            const other = value => typeof value === "boolean" ? !value : typeof value === "string" ? value + "*"
                                                                                                 : value + 1
            for (const [key, value] of values) {
                if (renew)
                    BackendControl.set(key, other(value))
                BackendControl.set(key, value)
            }
        }

        // Holds the buttons together for `ms` (with `full`, also until each
        // hold has completed on the window's animation clock, which lags
        // while frames are slow), then releases them in order.
        function holdTogether(buttons, ms, full) {
            const touch = touchEvent(root.page)
            buttons.forEach((button, i) => touch.press(i, button))
            touch.commit()
            wait(ms)
            if (full)
                tryVerify(() => buttons.every(button => button.progress === 1))
            const stillHeld = buttons.map(button => button.progress < 1)
            buttons.forEach((button, i) => touch.release(i, button))
            touch.commit()
            return stillHeld
        }

        function initTestCase() {
            BackendControl.setDefaultLocale("de_DE")
            setAll(startValues)
            root.page = pageComponent.createObject(root)
            verify(root.page)
            compare(root.requests, [], "creating the page sends nothing")
        }

        function init() {
            setAll(startValues, true)
            root.requests = []
        }

        function isNormalText(label) {
            return Qt.colorEqual(label.color, label.Material.foreground)
        }

        function test_startState() {
            const status = item("autoStatus")
            compare(status.text, "Button eine Sekunde zum Starten gedrückt halten und dann loslassen")
            verify(isNormalText(status))
            compare(item("startStopButton").text, "Automatikbetrieb starten")
            verify(!item("intenseCleaningSwitch").checked)
            verify(!item("steamSwitch").visible)
            verify(!item("steamWarning").visible)
            compare(item("progressText").text, "0 %")
            compare(item("progressBar").value, 0)
            verify(!item("progressBar").indeterminate)
            verify(!item("status3").visible)
            compare(item("vorspannenSpinBox").displayText, "0,7")
            const shown = name => [findChild(box(name), "productLabel").text, findChild(box(name), "actualMaxValue").text,
                                   box(name).sbMinimum.value, box(name).sbSetpoint.value]
            compare(shown("saure"), ["SANAL®-SA 3", "0.00 mS/cm", 10, 20])
            compare(shown("lauge"), ["RIMALKAN®-HAT 26", "0.00 mS/cm", 30, 60])
            compare([box("saure").what, box("lauge").what], ["Säure", "Lauge"])
        }

        // What the operator can use in each machine state. Whatever runs keeps
        // its abort: the flags only keep new starts back.
        function test_enabling_data() {
            const all = { start: true, switches: true, saureTest: true, laugeTest: true, limits: true }
            const row = (tag, flags, changes) => ({ tag: tag, flags: flags, expected: Object.assign({}, all, changes) })
            const run = { active: true }
            const nothingElse = { switches: false, saureTest: false, laugeTest: false, limits: false }
            return [
                row("idle", {}, {}),
                row("running", run, nothingElse),
                row("acid test", { lwSaureActive: true }, { start: false, laugeTest: false }),
                row("caustic test", { lwLaugeActive: true }, { start: false, saureTest: false }),
                row("sensor without signal", { defective: true }, { start: false, saureTest: false, laugeTest: false }),
                row("upgrade", { upgrade: true }, { start: false }),
                row("running, sensor without signal", { active: true, defective: true }, nothingElse),
                row("running, upgrade", { active: true, upgrade: true }, nothingElse),
                row("acid test, sensor without signal", { lwSaureActive: true, defective: true },
                    { start: false, laugeTest: false }),
            ]
        }

        function test_enabling(data) {
            BackendControl.set("Config.hasSteamValve", true)
            setAll([["Auto_.active", !!data.flags.active], ["Auto_.lwSaureActive", !!data.flags.lwSaureActive],
                    ["Auto_.lwLaugeActive", !!data.flags.lwLaugeActive],
                    ["Sensor.lwSensorDefective", !!data.flags.defective],
                    ["Shell.upgradeInProgressOrFinished", !!data.flags.upgrade]])
            const limits = [box("saure").sbMinimum, box("saure").sbSetpoint, box("lauge").sbMinimum,
                            box("lauge").sbSetpoint]
            const enabled = {
                start: item("startStopButton").enabled,
                switches: [item("intenseCleaningSwitch").enabled, item("steamSwitch").enabled],
                saureTest: box("saure").btnStart.enabled,
                laugeTest: box("lauge").btnStart.enabled,
                limits: limits.map(spinBox => spinBox.enabled),
            }
            const e = data.expected
            compare(enabled, { start: e.start, switches: [e.switches, e.switches], saureTest: e.saureTest,
                               laugeTest: e.laugeTest, limits: [e.limits, e.limits, e.limits, e.limits] })
            verify(item("vorspannenSpinBox").enabled, "the pre-pressure stays adjustable")
            verify(!item("vorspannenSpinBox").editable, "the pre-pressure takes steps only")
        }

        // The first rule that applies decides.
        function test_statusLine_data() {
            const hint = word => "Button eine Sekunde zum " + word + " gedrückt halten und dann loslassen"
            const upgrade = "Es wird/wurde ein Upgrade durchgeführt. Bitte die Maschine nach dem Upgrade neu starten."
            const noSignal = "Es wird kein Signal vom Leitwertsensor erkannt"
            return [
                { tag: "idle", active: false, defective: false, upgrade: false, text: hint("Starten"), warning: false },
                { tag: "running", active: true, defective: false, upgrade: false, text: hint("Abbrechen"), warning: false },
                { tag: "no signal", active: true, defective: true, upgrade: false, text: noSignal, warning: true },
                { tag: "upgrade", active: false, defective: false, upgrade: true, text: upgrade, warning: true },
                { tag: "upgrade before no signal", active: false, defective: true, upgrade: true, text: upgrade,
                  warning: true },
            ]
        }

        function test_statusLine(data) {
            setAll([["Auto_.active", data.active], ["Sensor.lwSensorDefective", data.defective],
                    ["Shell.upgradeInProgressOrFinished", data.upgrade]])
            const status = item("autoStatus")
            compare(status.text, data.text)
            verify(data.warning ? Qt.colorEqual(status.color, Common.colorWarning) : isNormalText(status))
        }

        // The run's own intense flag counts only while it runs.
        // A long status under the progress bar takes ten lines at most, the last one elided.
        function test_longStatus3() {
            const label = item("status3")
            BackendControl.set("Gui.status3", "x".repeat(100000))
            verify(label.visible)
            tryCompare(label, "lineCount", 10)
            verify(label.truncated)
            verify(label.width > 0 && label.width < 2000)
            BackendControl.set("Gui.status3", "")
        }

        function test_startStopText_data() {
            return [
                { tag: "idle", active: false, runIntense: true, settingIntense: false, text: "Automatikbetrieb starten" },
                { tag: "idle, intense next", active: false, runIntense: false, settingIntense: true,
                  text: "Intensivreinigung starten" },
                { tag: "intense run", active: true, runIntense: true, settingIntense: false,
                  text: "Intensivreinigung abbrechen" },
                { tag: "normal run", active: true, runIntense: false, settingIntense: true,
                  text: "Automatikbetrieb abbrechen" },
            ]
        }

        function test_startStopText(data) {
            setAll([["Auto_.active", data.active], ["Auto_.intenseCleaning", data.runIntense],
                    ["TavrikSettings.intenseCleaning", data.settingIntense]])
            compare(item("startStopButton").text, data.text)
        }

        function test_progress_data() {
            return [
                { tag: "unknown", progress: -1, text: "läuft", indeterminate: true },
                { tag: "0", progress: 0, text: "0 %", indeterminate: false },
                { tag: "42", progress: 42, text: "42 %", indeterminate: false },
                { tag: "100", progress: 100, text: "<b>100 %</b>", indeterminate: false },
            ]
        }

        function test_progress(data) {
            setAll([["Auto_.progress", data.progress], ["Auto_.progressStr", data.text]])
            const bar = item("progressBar")
            compare(bar.indeterminate, data.indeterminate)
            if (!data.indeterminate)
                compare(bar.position, data.progress / 100)
            compare(item("progressText").text, data.text, "shown as it is")
            compare(item("progressText").textFormat, Text.PlainText)
        }

        function test_progressColor_data() {
            return [
                { tag: "normal", color: Auto_.ProgressNormal, material: -1 },
                { tag: "success", color: Auto_.ProgressSuccess, material: Material.Green },
                { tag: "warning", color: Auto_.ProgressWarning, material: Material.Orange },
                { tag: "error", color: Auto_.ProgressError, material: Material.Red },
            ]
        }

        function test_progressColor(data) {
            BackendControl.set("Auto_.progressColor", data.color)
            const text = item("progressText")
            verify(data.material < 0 ? isNormalText(text) : Qt.colorEqual(text.color, Material.color(data.material)),
                   String(text.color))
        }

        function test_steamOptions_data() {
            return [
                { tag: "no steam valve", valve: false, pressure: true, step: true, shown: false, warning: false },
                { tag: "steam step", valve: true, pressure: false, step: true, shown: true, warning: true,
                  text: "Dampfsterilisation durchführen" },
                { tag: "no steam step, under pressure", valve: true, pressure: true, step: false, shown: true,
                  warning: false, text: "Dampfdrucksterilisation durchführen" },
            ]
        }

        function test_steamOptions(data) {
            setAll([["Config.hasSteamValve", data.valve], ["Config.steamPressureSterilization", data.pressure],
                    ["TavrikSettings.doSteamStep", data.step]])
            const steamSwitch = item("steamSwitch")
            compare(steamSwitch.visible, data.shown)
            compare(item("steamWarning").visible, data.warning)
            if (data.shown) {
                compare(steamSwitch.text, data.text)
                compare(steamSwitch.checked, data.step)
            }
            if (data.warning) {
                const warning = item("steamWarning")
                const label = warning.children[0].children[1]
                compare(label.text, "Das Fass und Teile der Maschine werden durch die Dampfsterilisation sehr heiß! "
                                    + "Persönliche Schutzausrüstung tragen!")
                compare(warning.height, warning.children[0].implicitHeight + 20)
            }
        }

        // A touch sends one request with the new state; the switch keeps
        // showing the setting until the controller writes it.
        function test_switchesRequestTheTouchedState_data() {
            return [
                { tag: "intense cleaning", name: "intenseCleaningSwitch", setting: "TavrikSettings.intenseCleaning",
                  key: TavrikSettings.IntenseCleaning },
                { tag: "steam", name: "steamSwitch", setting: "TavrikSettings.doSteamStep",
                  key: TavrikSettings.DoSteamStep },
            ]
        }

        function test_switchesRequestTheTouchedState(data) {
            setAll([["Config.hasSteamValve", true], [data.setting, false]])
            const control = item(data.name)
            mouseClick(control)
            compare(root.requests, [["TavrikSettings", data.key, true]])
            verify(!control.checked, "still the setting")
            BackendControl.setFromThread(data.setting, true)
            tryVerify(() => control.checked)
            mouseClick(control)
            compare(root.requests, [["TavrikSettings", data.key, true], ["TavrikSettings", data.key, false]])
            verify(control.checked, "a request the controller ignores leaves the setting on screen")
        }

        // The three hold buttons, held together: an early release sends
        // nothing, a release after the hold time one request each.
        function test_holdButtons() {
            const buttons = [item("startStopButton"), box("saure").btnStart, box("lauge").btnStart]
            compare(buttons.map(button => button.delay), [1000, 1000, 1000])
            // Half the hold time: a stalled frame on a loaded machine must not
            // carry the hold to its end before the release.
            compare(holdTogether(buttons, 500), [true, true, true], "the hold time has not run out")
            compare(root.requests, [], "released early")
            holdTogether(buttons, 1150, true)
            compare(root.requests, [["Auto_", Auto_.ToggleAuto, null], ["Auto_", Auto_.ToggleLwTestSaure, null],
                                    ["Auto_", Auto_.ToggleLwTestLauge, null]])
            verify(buttons.every(button => !button.checked), "never stays checked")
        }

        function test_startStopButtonLooks() {
            const button = item("startStopButton")
            compare([button.height, button.font.pointSize, button.font.bold], [75, 20, true])
            compare(button.width, root.page.width)
        }

        // The pre-pressure sends the operator's steps; of a controller's value
        // only what it shows exactly goes back, never a rounded or clamped one.
        function test_prePressure() {
            const spinBox = item("vorspannenSpinBox")
            const sent = value => ["TavrikSettings", TavrikSettings.VorspannenP, value]
            BackendControl.setFromThread("TavrikSettings.vorspannenP", 0.75)
            tryCompare(spinBox, "value", 8)
            compare(spinBox.displayText, "0,8")
            compare(root.requests, [], "a controller value shown rounded")

            mouseClick(spinBox.up.indicator)
            compare(root.requests, [sent(0.9)], "one step")
            BackendControl.set("TavrikSettings.vorspannenP", 0.9)
            compare(spinBox.value, 9)
            compare(root.requests, [sent(0.9)], "the controller took the step")

            BackendControl.set("TavrikSettings.vorspannenPMax", 0.5)
            compare(spinBox.value, 5, "clamped to the lowered maximum")
            compare(root.requests.length, 1, "a clamp sends nothing")
            BackendControl.set("TavrikSettings.vorspannenPMax", 2.0)
            compare(spinBox.value, 9, "the setting again")

            BackendControl.set("TavrikSettings.vorspannenP", 1.2)
            compare(root.requests, [sent(0.9), sent(1.2)], "a value shown as written comes back once")
            compare(spinBox.value, 12)

            // A second page, created on a value it shows rounded.
            BackendControl.set("TavrikSettings.vorspannenP", 1.15)
            root.requests = []
            const other = pageComponent.createObject(root, { visible: false })
            compare(findChild(other, "vorspannenSpinBox").value, 12, "halves upwards")
            compare(root.requests, [], "completing the page sends nothing")
            other.destroy()
        }

        // Each limit sends the operator's change under its own key.
        function test_limitsSendTheOperatorsChange_data() {
            return [
                { tag: "acid minimum", box: "saure", spinBox: "sbMinimum", key: TavrikSettings.LwSaureMin, sent: 11 },
                { tag: "acid setpoint", box: "saure", spinBox: "sbSetpoint", key: TavrikSettings.LwSaureSp, sent: 21 },
                { tag: "caustic minimum", box: "lauge", spinBox: "sbMinimum", key: TavrikSettings.LwLaugeMin, sent: 31 },
                { tag: "caustic setpoint", box: "lauge", spinBox: "sbSetpoint", key: TavrikSettings.LwLaugeSp,
                  sent: 61 },
            ]
        }

        function test_limitsSendTheOperatorsChange(data) {
            mouseClick(box(data.box)[data.spinBox].up.indicator)
            compare(root.requests, [["TavrikSettings", data.key, data.sent]])
        }

        // The setpoint stays above the minimum without a request of its own.
        function test_raisingTheMinimumMovesTheSetpoint() {
            setAll([["TavrikSettings.lwSaureMin", 19], ["TavrikSettings.lwSaureSp", 20]])
            const saure = box("saure")
            mouseClick(saure.sbMinimum.up.indicator)
            compare(saure.sbSetpoint.value, 21)
            compare(root.requests, [["TavrikSettings", TavrikSettings.LwSaureMin, 20]])

            BackendControl.set("TavrikSettings.lwLaugeSp", 45)
            BackendControl.setFromThread("TavrikSettings.lwLaugeMin", 45)
            tryCompare(box("lauge").sbSetpoint, "value", 46)
            compare(root.requests.length, 1, "the controller's minimum moves the setpoint silently")

            // Lower minima again: each setpoint shows its setting.
            setAll([["TavrikSettings.lwSaureMin", 15], ["TavrikSettings.lwLaugeMin", 30]])
            compare([saure.sbMinimum.value, saure.sbSetpoint.value], [15, 20])
            compare(box("lauge").sbSetpoint.value, 45)
            compare(root.requests.length, 1)
        }

        // During a run the limit boxes show the run's values.
        function test_limitsDuringARun() {
            setAll([["Auto_.lwSaureMin", 12], ["Auto_.lwSaureSp", 25], ["Auto_.lwLaugeMin", 33],
                    ["Auto_.lwLaugeSp", 70]])
            const shown = () => [box("saure").sbMinimum.value, box("saure").sbSetpoint.value,
                                 box("lauge").sbMinimum.value, box("lauge").sbSetpoint.value]
            compare(shown(), [10, 20, 30, 60])
            BackendControl.set("Auto_.active", true)
            compare(shown(), [12, 25, 33, 70])
            BackendControl.set("Auto_.active", false)
            compare(shown(), [10, 20, 30, 60])
            compare(root.requests, [])
        }

        function test_testBoxes_data() {
            return [
                { tag: "acid", box: "saure", prefix: "lwSaure", other: "lauge" },
                { tag: "caustic", box: "lauge", prefix: "lwLauge", other: "saure" },
            ]
        }

        // Each box follows its own tank's values.
        function test_testBoxes(data) {
            const testBox = box(data.box)
            const other = box(data.other)
            setAll([["Auto_." + data.prefix + "TooLow", true], ["Auto_." + data.prefix + "Max", 7.5],
                    ["TavrikSettings." + data.prefix + "Name", "<i>Neu</i>"], ["Auto_." + data.prefix + "Active", true]])
            verify(Qt.colorEqual(testBox.color, Common.colorWarning))
            verify(Qt.colorEqual(other.color, Common.bg2))
            compare(findChild(testBox, "actualMaxValue").text, "7.50 mS/cm")
            compare(findChild(testBox, "productLabel").text, "<i>Neu</i>")
            BackendControl.set("TavrikSettings." + data.prefix + "Name", "Erste\nZweite")
            const product = findChild(testBox, "productLabel")
            tryCompare(product, "lineCount", 1)
            verify(product.truncated)
            compare(testBox.btnStart.text, "Überprüfung abbrechen")
            compare(other.btnStart.text, "Überprüfung starten")
            BackendControl.set("Auto_.lwSpReached", true)
            compare(testBox.btnStart.text, "Überprüfung abschließen")
        }

        // An empty third status line takes no room.
        function test_status3() {
            const row = item("vorspannenSpinBox").parent
            const y = row.y
            BackendControl.setFromThread("Gui.status3", "Keg 17: Lauge wird nachdosiert")
            tryVerify(() => item("status3").visible)
            compare(item("status3").text, "Keg 17: Lauge wird nachdosiert")
            verify(row.y > y)
            BackendControl.set("Gui.status3", "")
            verify(!item("status3").visible)
            tryCompare(row, "y", y)
        }
    }
}
