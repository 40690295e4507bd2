import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import main
import tavrik.config
import tavrik.gui
import tavrik.settings
import tavrik.test

// The cleaning-process settings page with the real backends: numbering and
// texts per machine, each row's request and step, the threshold interlock,
// and what a write of the controller shows and sends back.
Item {
    id: root

    width: 800
    height: 1200

    property var stack: null
    property var page: null

    // The 23 rows in page order (config of the row test: legacy machine with a
    // steam valve, steam step on). `up` is the value one up-press sends, `hint`
    // the default as its note prints it.
    readonly property var rows: [
        { key: "intenseCleaning", box: "intenseBox", request: 2, hint: "aus",
          text: "Intensivreinigung durchführen" },
        { key: "intenseFactor", box: "intenseBox", request: 1, up: 3.5, hint: "3",
          text: "Faktor, um den der Lauge- bzw. Säure-Kreislauf verlängert wird (Schritte 4, 9)" },
        { key: "thresholdLwWater", box: "generalBox", request: 5, up: 0.15, hint: "0.1",
          text: "Leitwert in mS/cm, ab dem das Medium als Wasser erkannt wird" },
        { key: "thresholdLwElectrolyte", box: "generalBox", request: 6, up: 1.55, hint: "1.5",
          text: "Leitwert in mS/cm, ab dem das Medium als Lauge/Säure erkannt wird" },
        { key: "secsBlowMin", box: "generalBox", request: 7, up: 6, hint: "5",
          text: "Sekunden, die das Fass ausgeblasen werden soll, bevor der tatsächliche Leitwert berücksichtigt wird (Schritte 2, 5, 10, 15)" },
        { key: "secsPump", box: "generalBox", request: 8, up: 6, hint: "5",
          text: "Sekunden, die pro Durchgang gespült werden soll. (Schritte 3, 6, 8, 11, 13)" },
        { key: "secsBlowAfterPump", box: "generalBox", request: 9, up: 4, hint: "3",
          text: "Sekunden, die pro Durchgang nach dem Spülen ausgeblasen werden soll (Schritte 3, 6, 8, 11, 13)" },
        { key: "leakagePFill", box: "leakTestBox", request: 10, up: 0.6, hint: "0.5",
          text: "Druck in bar, der erreicht werden soll" },
        { key: "leakagePIncRate", box: "leakTestBox", request: 11, up: 0.04, hint: "0.03",
          text: "Zumindest erforderliche Drucksteigerung in bar/s" },
        { key: "leakagePHoldSecs", box: "leakTestBox", request: 12, up: 4, hint: "3",
          text: "Sekunden, die der Druck nach dem Spannen gehalten werden soll" },
        { key: "leakagePMaxLoss", box: "leakTestBox", request: 13, up: 0.08, hint: "0.07",
          text: "Druck in bar, der während des Haltens maximal abfallen darf" },
        { key: "blowAfterEmptySecs", box: "emptyBox", request: 14, up: 11, hint: "10",
          text: "Sekunden, die das Fass weiterhin ausgeblasen werden soll, nachdem es fertig ausgeblasen wurde (um das verbleibende CO2 auszublasen)" },
        { key: "laugeKreisSecs", box: "laugeBox", request: 15, up: 101, hint: "100",
          text: "Sekunden, die die Lauge durch das Fass im Kreis gepumpt werden soll" },
        { key: "hotKreisFillSecsLegacy", box: "hotKreisBox", request: 16, up: 7, hint: "6",
          text: "Sekunden, die der Kreislauf mit Wasser gefüllt wird" },
        { key: "hotKreisCleanSecsLegacy", box: "hotKreisBox", request: 17, up: 7, hint: "6",
          text: "Sekunden, die das Wasser weiterhin im Kreis gepumpt wird" },
        { key: "saureKreisSecs", box: "saureBox", request: 18, up: 101, hint: "100",
          text: "Sekunden, die die Säure durch das Fass im Kreis gepumpt werden soll" },
        { key: "coldKreisFillSecsLegacy", box: "coldKreisBox", request: 19, up: 7, hint: "6",
          text: "Sekunden, die der Kreislauf mit Wasser gefüllt wird" },
        { key: "coldKreisCleanSecsLegacy", box: "coldKreisBox", request: 20, up: 7, hint: "6",
          text: "Sekunden, die das Wasser weiterhin im Kreis gepumpt wird" },
        { key: "doSteamStep", box: "steamBox", request: 23, hint: "ein",
          text: "Dampfsterilisation durchführen" },
        { key: "steamSterilizationSecs", box: "steamBox", request: 24, up: 41, hint: "40",
          text: "Sekunden, die das Fass sterilisiert werden soll" },
        { key: "steamCo2BlowSecs", box: "steamBox", request: 25, up: 4, hint: "3",
          text: "Sekunden, die nach dem Sterilisieren durchgehend mit CO2 ausgeblasen werden soll" },
        { key: "co2BlowAfterEmptySecs", box: "co2BlowBox", request: 21, up: 6, hint: "5",
          text: "Sekunden, die das Fass weiterhin mit CO2 ausgeblasen werden soll, nachdem es leer ist (dabei wird das CO2 getaktet)" },
        { key: "vorspannenP", box: "vorspannenBox", request: 22, up: 0.8, hint: "0.7",
          text: "Druck in Bar, mit dem vorgespannt werden soll" },
    ]

    readonly property var boxes: ["intenseBox", "generalBox", "leakTestBox", "emptyBox", "hotRinseBox", "laugeBox",
        "laugeBackBox", "emptyAgainBox", "hotKreisBox", "hotRinseOnceBox", "saureBox", "saureBackBox", "coldRinseBox",
        "coldKreisBox", "coldRinseOnceBox", "steamBox", "co2BlowBox", "vorspannenBox"]

    // The number settings with their limits and values at start.
    property var startValues: ({})

    // Stands in for the settings stack: records what its pages report.
    Component {
        id: stackComponent

        StackLayout {
            property var reports: []

            function setCurrentPage(pageEnum) {
                reports.push(pageEnum)
            }

            anchors.fill: parent

            Item {}

            SettingsAuto {}
        }
    }

    SignalSpy {
        id: requests

        target: TavrikSettings
        signalName: "toPy"
    }

    // A controller that stores every value it is sent, as the demo does.
    Connections {
        id: storingController

        property bool active: false

        target: TavrikSettings
        enabled: active

        function onToPy(request, value) {
            const row = root.rows.find(r => r.request === request)
            BackendControl.set("TavrikSettings." + row.key, value)
        }
    }

    TestCase {
        id: test

        name: "SettingsAuto"
        when: windowShown

        function row(key) {
            return findChild(root.page, key)
        }

        function sent() {
            return requests.signalArguments.map(call => [call[0], call[1]])
        }

        // Scrolls the page so that `item` is on screen.
        function reveal(item) {
            const flick = root.page.flickable
            const y = item.mapToItem(flick.contentItem, 0, 0).y
            flick.contentY = Math.max(0, Math.min(y - 50, flick.contentHeight - flick.height))
        }

        function press(key, button) {
            const spinBox = row(key).spinBox
            reveal(spinBox)
            mouseClick(spinBox[button].indicator)
        }

        // The page's layouts are done once its column is polished.
        function settle() {
            verify(waitForItemPolished(root.page.flickable.contentItem.children[0]))
        }

        function setConfig(legacy, steamValve, steamStep, pressureSterilization) {
            BackendControl.set("Config.machineVersion", legacy ? Config.MachineVersionLegacy : Config.MachineVersion2024)
            BackendControl.set("Config.hasSteamValve", steamValve)
            BackendControl.set("TavrikSettings.doSteamStep", steamStep)
            BackendControl.set("Config.steamPressureSterilization", pressureSterilization)
            settle()
        }

        function initTestCase() {
            BackendControl.setDefaultLocale("de_DE")
            for (const r of root.rows) {
                if (r.up !== undefined)
                    root.startValues[r.key] = { min: TavrikSettings[r.key + "Min"], max: TavrikSettings[r.key + "Max"],
                                                value: TavrikSettings[r.key] }
            }
            root.stack = stackComponent.createObject(root)
            root.page = root.stack.children[1]
            verify(root.page)
            compare(requests.count, 0, "the values present at creation are not sent")
        }

        // Back to the start values. Each setting is moved away first, so that
        // every row shows it again even after an operator's change it never took.
        function init() {
            storingController.active = false
            setConfig(false, false, true, false)
            BackendControl.set("TavrikSettings.intenseCleaning", false)
            for (const key in root.startValues) {
                const start = root.startValues[key]
                BackendControl.set("TavrikSettings." + key + "Min", start.min)
                BackendControl.set("TavrikSettings." + key + "Max", start.max)
                BackendControl.set("TavrikSettings." + key, start.value === start.min ? start.max : start.min)
                BackendControl.set("TavrikSettings." + key, start.value)
            }
            root.stack.currentIndex = 1
            root.page.flickable.contentY = 0
            requests.clear()
        }

        function test_pageReport() {
            root.stack.currentIndex = 0
            root.stack.reports = []
            root.stack.currentIndex = 1
            compare(root.stack.reports, [Gui.PageSettingsAuto])
        }

        function test_numbering_data() {
            const steamSentence = " (die ersten 10 Sekunden wird das Fass mit Dampf gespült, die restliche Zeit wird es unter Druck gesetzt)"
            const legacySuffix = " (Schritte 3, 6, 8, 11, 13)"
            const suffix2024 = " (Schritte 3, 6, 9)"
            // Box numbers in page order: 0 unnumbered, null hidden.
            return [
                { tag: "legacy, no steam valve, steam step off", legacy: true, valve: false, step: false, pressure: false,
                  nums: [0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, null, 14, 15],
                  row2: "(Schritte 4, 9)", row5: "2, 5, 10, 14", pumpSuffix: legacySuffix, row20: "" },
                { tag: "legacy, no steam valve, steam step on", legacy: true, valve: false, step: true, pressure: false,
                  nums: [0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, null, 15, 16],
                  row2: "(Schritte 4, 9)", row5: "2, 5, 10, 15", pumpSuffix: legacySuffix, row20: "" },
                { tag: "legacy, steam valve, steam step off", legacy: true, valve: true, step: false, pressure: false,
                  nums: [0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 15],
                  row2: "(Schritte 4, 9)", row5: "2, 5, 10, 14", pumpSuffix: legacySuffix, row20: "" },
                { tag: "legacy, steam valve, steam step on, under pressure", legacy: true, valve: true, step: true,
                  pressure: true, nums: [0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16],
                  row2: "(Schritte 4, 9)", row5: "2, 5, 10, 15", pumpSuffix: legacySuffix, row20: steamSentence },
                { tag: "2024, steam valve, steam step on, under pressure", legacy: false, valve: true, step: true,
                  pressure: true, nums: [0, 0, 1, 2, 3, 4, 5, 6, null, null, 7, 8, 9, null, null, 10, 11, 12],
                  row2: "(Schritte 4, 7)", row5: "2, 5, 8, 11", pumpSuffix: suffix2024, row20: steamSentence },
                { tag: "2024, steam valve, steam step off", legacy: false, valve: true, step: false, pressure: false,
                  nums: [0, 0, 1, 2, 3, 4, 5, 6, null, null, 7, 8, 9, null, null, 10, 10, 11],
                  row2: "(Schritte 4, 7)", row5: "2, 5, 8, 10", pumpSuffix: suffix2024, row20: "" },
                { tag: "2024, no steam valve, steam step on", legacy: false, valve: false, step: true, pressure: false,
                  nums: [0, 0, 1, 2, 3, 4, 5, 6, null, null, 7, 8, 9, null, null, null, 11, 12],
                  row2: "(Schritte 4, 7)", row5: "2, 5, 8, 11", pumpSuffix: suffix2024, row20: "" },
                { tag: "2024, no steam valve, steam step off, under pressure", legacy: false, valve: false, step: false,
                  pressure: true, nums: [0, 0, 1, 2, 3, 4, 5, 6, null, null, 7, 8, 9, null, null, null, 10, 11],
                  row2: "(Schritte 4, 7)", row5: "2, 5, 8, 10", pumpSuffix: suffix2024, row20: steamSentence },
            ]
        }

        // Numbers, shown boxes and the texts that name steps, for each machine;
        // hidden boxes leave no gap.
        function test_numbering(data) {
            setConfig(data.legacy, data.valve, data.step, data.pressure)
            const shown = []
            root.boxes.forEach((name, i) => {
                const box = findChild(root.page, name)
                compare(box.visible, data.nums[i] !== null, name + " shown")
                if (data.nums[i] === null)
                    return
                shown.push(box)
                compare(box.num, data.nums[i], name)
                const numLabel = findChild(box, "numLabel")
                compare(numLabel.visible, data.nums[i] !== 0, name + " number shown")
                if (data.nums[i] !== 0)
                    compare(numLabel.text, data.nums[i] + ":", name)
            })
            for (let i = 1; i < shown.length; ++i)
                compare(shown[i].y, shown[i - 1].y + shown[i - 1].height + root.page.spacing, shown[i].objectName)

            compare(row("intenseFactor").text,
                    "Faktor, um den der Lauge- bzw. Säure-Kreislauf verlängert wird " + data.row2)
            compare(row("secsBlowMin").text, "Sekunden, die das Fass ausgeblasen werden soll, bevor der tatsächliche "
                    + "Leitwert berücksichtigt wird (Schritte " + data.row5 + ")")
            compare(row("secsPump").text, "Sekunden, die pro Durchgang gespült werden soll." + data.pumpSuffix)
            compare(row("secsBlowAfterPump").text,
                    "Sekunden, die pro Durchgang nach dem Spülen ausgeblasen werden soll" + data.pumpSuffix)
            compare(row("steamSterilizationSecs").text, "Sekunden, die das Fass sterilisiert werden soll" + data.row20)
            compare(findChild(root.page, "emptyAgainBox").title, findChild(root.page, "emptyBox").title)
            compare(requests.count, 0, "a new machine sends nothing")
        }

        function test_rows_data() {
            return root.rows.map(r => Object.assign({ tag: r.key }, r))
        }

        // Each row at the start values: in its box, in page order, its text
        // without a default note. One up-press is one step and one request;
        // the note comes with it and goes again with the down-press.
        function test_rows(data) {
            setConfig(true, true, true, false)
            const r = row(data.key)
            verify(r, data.key)
            let box = r.parent
            while (box && root.boxes.indexOf(box.objectName) < 0)
                box = box.parent
            compare(box.objectName, data.box)
            const index = root.rows.findIndex(x => x.key === data.key)
            if (index > 0) {
                const previous = row(root.rows[index - 1].key)
                verify(r.mapToItem(root.page, 0, 0).y > previous.mapToItem(root.page, 0, 0).y, "page order")
            }
            compare(r.text, data.text)

            if (data.up === undefined) {
                // A switch asks for the other state and goes on showing the setting.
                reveal(r)
                const wasOn = r.checked
                mouseClick(r.switch_)
                compare(sent(), [[data.request, !wasOn]])
                tryCompare(r.switch_, "checked", wasOn)
                BackendControl.set("TavrikSettings." + data.key, !wasOn)
                compare(r.switch_.checked, !wasOn)
                compare(r.text, data.text + r.suffix)
                verify(r.suffix.includes("(Default: " + data.hint + ")"))
                BackendControl.set("TavrikSettings." + data.key, wasOn)
                compare(r.text, data.text)
                compare(requests.count, 1, "the controller's writes are not sent back")
                return
            }

            const start = TavrikSettings[data.key]
            press(data.key, "up")
            compare(sent(), [[data.request, data.up]])
            compare(r.realValue, data.up)
            compare(r.text, data.text + r.suffix)
            verify(r.suffix.includes("(Default: " + data.hint + ")"))
            press(data.key, "down")
            compare(sent(), [[data.request, data.up], [data.request, start]])
            compare(r.text, data.text)
        }

        // A held button sends each step it makes.
        function test_heldButtonSendsEveryStep() {
            const spinBox = row("laugeKreisSecs").spinBox
            reveal(spinBox)
            mousePress(spinBox.up.indicator)
            tryVerify(() => requests.count >= 3, 5000)
            mouseRelease(spinBox.up.indicator)
            const values = sent().map(call => call[1])
            values.forEach((value, i) => compare(value, 101 + i))
            compare(spinBox.value, values[values.length - 1])
            sent().forEach(call => compare(call[0], 15))
        }

        // Decimals typed in the locale's form; rounded to the nearest count.
        function test_typedEntrySendsOnce() {
            const spinBox = row("thresholdLwWater").spinBox
            reveal(spinBox)
            mouseClick(spinBox.contentItem)
            keySequence("ctrl+a")
            for (const character of "0,29")
                keyClick(character)
            keyClick(Qt.Key_Return)
            compare(sent(), [[5, 0.29]])
            compare(spinBox.displayText, "0,29")
        }

        // Each row stops one step short of the other; the operator never moves the other row.
        function test_thresholdInterlock_data() {
            return [
                { tag: "water up to electrolyte 1.00", water: 0.9, electrolyte: 1.0, key: "thresholdLwWater",
                  button: "up", sends: [[5, 0.95]], water_shows: 95, electrolyte_shows: 100 },
                { tag: "electrolyte down to water 0.80", water: 0.8, electrolyte: 0.9, key: "thresholdLwElectrolyte",
                  button: "down", sends: [[6, 0.85]], water_shows: 80, electrolyte_shows: 85 },
            ]
        }

        function test_thresholdInterlock(data) {
            BackendControl.set("TavrikSettings.thresholdLwWater", data.water)
            BackendControl.set("TavrikSettings.thresholdLwElectrolyte", data.electrolyte)
            requests.clear()
            press(data.key, data.button)
            press(data.key, data.button)
            compare(sent(), data.sends)
            compare(row("thresholdLwWater").value, data.water_shows)
            compare(row("thresholdLwElectrolyte").value, data.electrolyte_shows)
        }

        // A write that would break the interlock shows clamped and is not sent back.
        function test_controllerWriteAgainstInterlock() {
            BackendControl.set("TavrikSettings.thresholdLwElectrolyte", 1.0)
            requests.clear()
            BackendControl.set("TavrikSettings.thresholdLwWater", 1.2)
            compare(row("thresholdLwWater").value, 95)
            BackendControl.set("TavrikSettings.thresholdLwWater", 0.8)
            BackendControl.set("TavrikSettings.thresholdLwElectrolyte", 0.5)
            compare(row("thresholdLwElectrolyte").value, 85)
            compare(row("thresholdLwWater").value, 80)
            compare(sent(), [[5, 0.8]], "only the write the row shows as written")
        }

        // Shown as the row's decimals allow; the finer stored value is kept.
        function test_roundedWriteIsNotSentBack() {
            const r = row("intenseFactor")
            BackendControl.set("TavrikSettings.intenseFactor", 3.14)
            compare(r.value, 31)
            compare(r.spinBox.displayText, "3,1")
            compare(requests.count, 0)
            compare(TavrikSettings.intenseFactor, 3.14)
        }

        // After the operator's step the row still follows the setting.
        function test_rowStaysTiedToItsSetting() {
            const r = row("intenseFactor")
            press("intenseFactor", "up")
            compare(sent(), [[1, 3.5]])
            compare(r.realValue, 3.5, "the controller has not taken it yet")
            BackendControl.set("TavrikSettings.intenseFactor", 4.0)
            compare(r.realValue, 4)
            BackendControl.set("TavrikSettings.intenseFactor", 3.0)
            compare(r.realValue, 3)
            compare(sent(), [[1, 3.5], [1, 4], [1, 3]])
        }

        // A write comes back once at most, and only as written, whether the
        // row is shown, hidden or disabled; a controller that stores what it
        // is sent ends the exchange.
        // `fine` has more decimals than the row shows; `fineShows` is the row's count for it.
        function test_echoOfControllerWrites_data() {
            return [
                { tag: "shown, one decimal", key: "intenseFactor", request: 1, shown: true, enabled: true,
                  exact: 4.5, fine: 4.56, fineShows: 46 },
                { tag: "shown, two decimals", key: "leakagePMaxLoss", request: 13, shown: true, enabled: true,
                  exact: 0.12, fine: 0.125, fineShows: 13 },
                { tag: "shown, seconds", key: "laugeKreisSecs", request: 15, shown: true, enabled: true, exact: 250 },
                { tag: "hidden on 2024", key: "hotKreisFillSecsLegacy", request: 16, shown: false, enabled: true,
                  exact: 9 },
                { tag: "disabled without steam step", key: "steamSterilizationSecs", request: 24, shown: true,
                  enabled: false, exact: 50 },
                { tag: "hidden and disabled", key: "steamCo2BlowSecs", request: 25, shown: false, enabled: false,
                  exact: 7, valve: false },
                { tag: "shown, typed-in precision", key: "vorspannenP", request: 22, shown: true, enabled: true,
                  exact: 1.2, fine: 1.25, fineShows: 13 },
            ]
        }

        function test_echoOfControllerWrites(data) {
            setConfig(false, data.valve !== false, false, false)
            requests.clear()
            const r = row(data.key)
            compare(r.visible, data.shown)
            compare(r.enabled, data.enabled)
            storingController.active = true
            BackendControl.set("TavrikSettings." + data.key, data.exact)
            compare(sent(), [[data.request, data.exact]])
            compare(r.realValue, data.exact)
            if (data.fine === undefined)
                return
            requests.clear()
            BackendControl.set("TavrikSettings." + data.key, data.fine)
            compare(r.value, data.fineShows)
            compare(requests.count, 0)
            compare(TavrikSettings[data.key], data.fine)
        }

        // An operator's step is sent once; a controller that stores it answers with nothing more.
        function test_operatorStepSentOnceWithStoringController() {
            storingController.active = true
            press("vorspannenP", "up")
            press("vorspannenP", "up")
            compare(sent(), [[22, 0.8], [22, 0.9]])
            compare(TavrikSettings.vorspannenP, 0.9)
            compare(row("vorspannenP").realValue, 0.9)
        }

        // A lowered limit clamps what the row shows, never the stored setting.
        function test_loweredLimitIsNotSent() {
            const r = row("intenseFactor")
            BackendControl.set("TavrikSettings.intenseFactorMax", 2.5)
            compare(r.value, 25)
            BackendControl.set("TavrikSettings.intenseFactorMax", 10)
            compare(r.value, 30, "the row shows the setting again")
            BackendControl.set("TavrikSettings.secsPumpMin", 8)
            compare(row("secsPump").value, 8)
            compare(requests.count, 0)
            compare(TavrikSettings.intenseFactor, 3)
            compare(TavrikSettings.secsPump, 5)
        }

        // The steam rows stay on screen, greyed, until the controller takes the steam step.
        function test_steamStepEnablesItsRows() {
            setConfig(false, true, false, false)
            const steamRows = [row("steamSterilizationSecs"), row("steamCo2BlowSecs")]
            for (const r of steamRows) {
                verify(r.visible)
                verify(!r.enabled)
            }
            compare(steamRows[0].value, 40)
            const toggle = row("doSteamStep")
            reveal(toggle)
            mouseClick(toggle.switch_)
            compare(sent(), [[23, true]])
            tryCompare(toggle.switch_, "checked", false)
            verify(!steamRows[0].enabled)
            BackendControl.set("TavrikSettings.doSteamStep", true)
            for (const r of steamRows)
                verify(r.enabled)
            compare(findChild(root.page, "co2BlowBox").num, 11)
            compare(findChild(root.page, "vorspannenBox").num, 12)
            compare(requests.count, 1)
        }

        // The switches are as wide as the spin boxes beneath them.
        function test_switchWidths() {
            setConfig(true, true, true, false)
            compare(row("intenseCleaning").switch_.width, row("intenseFactor").spinBox.width)
            compare(row("doSteamStep").switch_.width, row("steamSterilizationSecs").spinBox.width)
        }
    }
}
