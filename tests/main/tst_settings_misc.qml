import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import main
import tavrik.config
import tavrik.gui
import tavrik.sensor
import tavrik.settings
import tavrik.test

// The miscellaneous settings page with the real backends: its check switches,
// the calibration requests and offsets, and what it shows for each machine.
Item {
    id: root

    width: 800
    height: 1200

    property var stack: null
    property var page: null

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

            SettingsMisc {}
        }
    }

    SignalSpy {
        id: requests

        target: TavrikSettings
        signalName: "toPy"
    }

    TestCase {
        name: "SettingsMisc"
        when: windowShown

        readonly property var checks: ["testLeakageP", "testLwWaterHot", "testLwWaterCold", "testLwKreisLauge",
                                       "testLwKreisSaure", "testLaugeLevel"]

        function calibrationBox(name) {
            return findChild(root.page, name + "CalibrationBox")
        }

        function initTestCase() {
            BackendControl.setDefaultLocale("de_DE")
            root.stack = stackComponent.createObject(root)
            root.page = root.stack.children[1]
            verify(root.page)
        }

        // Every test starts from the backends' start values, the page on screen.
        function init() {
            for (const key of checks)
                BackendControl.set("TavrikSettings." + key, true)
            BackendControl.set("TavrikSettings.pOffset", 0)
            BackendControl.set("TavrikSettings.lwOffset", 0)
            BackendControl.set("Config.hasLevelSwitch", true)
            BackendControl.set("Sensor.lwType", SensorEnums.ILFS_02_TK2)
            root.stack.currentIndex = 1
            requests.clear()
        }

        function test_pageReport() {
            root.stack.currentIndex = 0
            root.stack.reports = []
            root.stack.currentIndex = 1
            compare(root.stack.reports, [Gui.PageSettingsMisc])
        }

        function test_startState() {
            for (const key of checks) {
                const row = findChild(root.page, key)
                verify(row.visible, key)
                verify(row.switch_.checked, key)
                compare(row.suffix, "", key)
            }
            verify(calibrationBox("pressure").visible)
            verify(!calibrationBox("conductivity").visible)
            compare(findChild(calibrationBox("pressure"), "offsetLabel").text, "Aktueller Offset: 0 bar")
            compare(requests.count, 0)
        }

        // The rows stand in reading order, which is not the order of their requests.
        function test_checkSwitches_data() {
            return [
                { tag: "leak test", key: "testLeakageP", request: 33,
                  text: "Führe zu Beginn der Automatik eine Dichtheitsprüfung des Systems durch" },
                { tag: "hot water", key: "testLwWaterHot", request: 35, text: "Prüfe während Spülen auf Heißwasser" },
                { tag: "cold water", key: "testLwWaterCold", request: 34, text: "Prüfe während Spülen auf Kaltwasser" },
                { tag: "caustic circuit", key: "testLwKreisLauge", request: 37,
                  text: "Prüfe während Kreislauf Lauge auf Lauge" },
                { tag: "acid circuit", key: "testLwKreisSaure", request: 36,
                  text: "Prüfe während Kreislauf Säure auf Säure" },
                { tag: "caustic tank level", key: "testLaugeLevel", request: 38,
                  text: "Prüfe Füllstand Laugebecken für die Heizungsautomatik" },
            ]
        }

        function test_checkSwitches(row) {
            const check = findChild(root.page, row.key)
            compare(check.text, row.text)
            compare(check.switch_.width, 100)

            // A touch asks for the new state; the switch goes on showing the setting.
            mouseClick(check.switch_)
            compare(requests.count, 1)
            compare(requests.signalArguments[0][0], row.request)
            compare(requests.signalArguments[0][1], false)
            tryCompare(check.switch_, "checked", true)
            compare(check.suffix, "")

            // The controller takes it: the switch follows, sends nothing and shows the default.
            BackendControl.set("TavrikSettings." + row.key, false)
            compare(check.switch_.checked, false)
            compare(check.text, row.text + check.suffix)
            verify(check.suffix.includes("(Default: ein)"))
            mouseClick(check.switch_)
            compare(requests.count, 2)
            compare(requests.signalArguments[1][1], true)
            tryCompare(check.switch_, "checked", false)
        }

        function test_checksInReadingOrder() {
            const ys = checks.map(key => findChild(root.page, key).mapToItem(root.page, 0, 0).y)
            for (let i = 1; i < ys.length; ++i)
                verify(ys[i] > ys[i - 1], checks[i])
        }

        // With every default on, the hint stands exactly on the switches that are off.
        function test_defaultHintOnSwitchesThatAreOff() {
            const off = ["testLwWaterHot", "testLwKreisSaure", "testLaugeLevel"]
            for (const key of off)
                BackendControl.set("TavrikSettings." + key, false)
            for (const key of checks) {
                const check = findChild(root.page, key)
                compare(check.switch_.checked, !off.includes(key), key)
                compare(check.suffix !== "", off.includes(key), key)
                if (off.includes(key))
                    verify(check.text.endsWith("(Default: ein)</font></i>"), key)
            }
            compare(requests.count, 0)
        }

        // Without a level switch the level row and its line go; the box closes the gap.
        function test_levelRowNeedsLevelSwitch() {
            const box = findChild(root.page, "checksBox")
            const level = findChild(root.page, "testLaugeLevel")
            const checkRow = level.parent
            const boxHeight = box.height
            const rowHeight = checkRow.height
            BackendControl.set("Config.hasLevelSwitch", false)
            verify(!level.visible)
            verify(!checkRow.children[0].visible, "the line above it")
            for (const key of checks.slice(0, 5))
                verify(findChild(root.page, key).visible, key)
            tryCompare(box, "height", boxHeight - rowHeight - checkRow.parent.spacing)
        }

        function test_conductivityCalibrationForItsSensorOnly() {
            const box = calibrationBox("conductivity")
            verify(!box.visible)
            BackendControl.set("Sensor.lwType", SensorEnums.Seli_SLI_03)
            verify(box.visible)
            BackendControl.set("Sensor.lwType", SensorEnums.ILFS_02_TK2)
            verify(!box.visible)
        }

        function test_calibrationButtons_data() {
            return [
                { tag: "pressure, calibrate", box: "pressure", button: "calibrateButton", request: 39 },
                { tag: "pressure, reset", box: "pressure", button: "resetOffsetButton", request: 40 },
                { tag: "conductivity, calibrate", box: "conductivity", button: "calibrateButton", request: 41 },
                { tag: "conductivity, reset", box: "conductivity", button: "resetOffsetButton", request: 42 },
            ]
        }

        // Each click is one request at once, with no payload and no confirmation.
        function test_calibrationButtons(row) {
            BackendControl.set("Sensor.lwType", SensorEnums.Seli_SLI_03)
            const button = findChild(calibrationBox(row.box), row.button)
            compare(button.text, row.button === "calibrateButton" ? "Kalibrieren" : "Offset zurücksetzen")
            compare(button.height, Gui.controlHeight)
            verify(button.font.bold)
            mouseClick(button)
            mouseClick(button)
            compare(requests.count, 2)
            for (const call of requests.signalArguments)
                compare([call[0], call[1]], [row.request, null])
        }

        function test_offsetTexts_data() {
            return [
                { tag: "0", offset: 0, text: "0" },
                { tag: "0.05", offset: 0.05, text: "0.05" },
                { tag: "-0.125", offset: -0.125, text: "-0.125" },
                { tag: "1e-7", offset: 1e-7, text: "1e-7" },
                { tag: "2", offset: 2, text: "2" },
            ]
        }

        // Point and shortest form whatever the locale.
        function test_offsetTexts(row) {
            BackendControl.set("Sensor.lwType", SensorEnums.Seli_SLI_03)
            BackendControl.set("TavrikSettings.pOffset", row.offset)
            BackendControl.set("TavrikSettings.lwOffset", row.offset)
            compare(findChild(calibrationBox("pressure"), "offsetLabel").text, "Aktueller Offset: " + row.text + " bar")
            compare(findChild(calibrationBox("conductivity"), "offsetLabel").text,
                    "Aktueller Offset: " + row.text + " mS/cm")
        }
    }
}
