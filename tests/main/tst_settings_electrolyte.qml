import QtQuick
import QtQuick.Controls
import QtTest
import main
import tavrik.base
import tavrik.gui
import tavrik.settings
import tavrik.test

// The conductivity-test settings with the real backends: the rows show the
// settings and send only what the operator changed.
Item {
    id: root

    width: 800
    height: 1200

    property var page: null
    // Every request, in order: [key, payload, ms since the test's start].
    property var requests: []
    property double started: 0

    Connections {
        target: TavrikSettings

        function onToPy(key, value) {
            root.requests.push([key, value, Date.now() - root.started])
        }
    }

    Component {
        id: pageComponent

        SettingsElectrolyte {
            width: root.width
            height: root.height
        }
    }

    TestCase {
        name: "SettingsElectrolyte"
        when: windowShown

        readonly property var startValues: [
            ["TavrikSettings.lwTestHoldSecsMin", 5], ["TavrikSettings.lwTestHoldSecsMax", 30],
            ["TavrikSettings.lwTestHoldSecs", 20],
            ["TavrikSettings.lwSaureMinMin", 1], ["TavrikSettings.lwSaureMinMax", 50],
            ["TavrikSettings.lwSaureSpMax", 100], ["TavrikSettings.lwSaureMin", 10], ["TavrikSettings.lwSaureSp", 20],
            ["TavrikSettings.lwLaugeMinMin", 1], ["TavrikSettings.lwLaugeMinMax", 50],
            ["TavrikSettings.lwLaugeSpMax", 100], ["TavrikSettings.lwLaugeMin", 30], ["TavrikSettings.lwLaugeSp", 60],
            ["TavrikSettings.lwSaureName", "SANAL®-SA 3"], ["TavrikSettings.lwLaugeName", "RIMALKAN®-HAT 26"],
        ]

        function row(name, page) {
            const found = findChild(page || root.page, name)
            verify(found, name)
            return found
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

        // The requests without their times.
        function sent() {
            return root.requests.map(request => [request[0], request[1]])
        }

        function initTestCase() {
            BackendControl.setDefaultLocale("de_DE")
            setAll(startValues)
            root.page = pageComponent.createObject(root)
            verify(root.page)
        }

        function init() {
            setAll(startValues, true)
            root.requests = []
            root.started = Date.now()
        }

        function test_startState() {
            const shown = ["lwTestHoldSecs", "lwSaureMin", "lwSaureSp", "lwLaugeMin", "lwLaugeSp"].map(name => {
                const spinBox = row(name)
                return [name, spinBox.value, spinBox.from, spinBox.to, spinBox.text === spinBox.description]
            })
            compare(shown, [["lwTestHoldSecs", 20, 5, 30, true], ["lwSaureMin", 10, 1, 50, true],
                            ["lwSaureSp", 20, 11, 100, true], ["lwLaugeMin", 30, 1, 50, true],
                            ["lwLaugeSp", 60, 31, 100, true]])
            compare([row("lwSaureName").product, row("lwLaugeName").product], ["SANAL®-SA 3", "RIMALKAN®-HAT 26"])
            compare([row("lwSaureName").text, row("lwLaugeName").text], ["Produktname Säure: ", "Produktname Lauge: "])
            compare(row("lwTestHoldSecs").description,
                    "Sekunden, die der Sollwert gehalten werden muss, um die Leitwertprüfung abzuschließen")
            compare(row("lwTestHoldSecs").spinBox.displayText, "20")
            const titles = Array.from(root.page.flickable.contentItem.children[0].children)
                .filter(child => child.title !== undefined).map(box => box.title)
            compare(titles, ["Leitwertprüfung Allgemein", "Leitwertprüfung Säure (linkes Becken)",
                             "Leitwertprüfung Lauge (rechtes Becken)"])
        }

        function test_defaultHint() {
            BackendControl.set("TavrikSettings.lwTestHoldSecs", 25)
            const hold = row("lwTestHoldSecs")
            verify(hold.text.startsWith(hold.description + " "), hold.text)
            verify(hold.text.includes("(Default: 20)"), hold.text)
            BackendControl.set("TavrikSettings.lwTestHoldSecs", 20)
            compare(hold.text, hold.description)
        }

        function test_operatorChangesAreSent_data() {
            return [
                { tag: "hold time", name: "lwTestHoldSecs", key: TavrikSettings.LwTestHoldSecs, sent: 21 },
                { tag: "acid minimum", name: "lwSaureMin", key: TavrikSettings.LwSaureMin, sent: 11 },
                { tag: "acid setpoint", name: "lwSaureSp", key: TavrikSettings.LwSaureSp, sent: 21 },
                { tag: "caustic minimum", name: "lwLaugeMin", key: TavrikSettings.LwLaugeMin, sent: 31 },
                { tag: "caustic setpoint", name: "lwLaugeSp", key: TavrikSettings.LwLaugeSp, sent: 61 },
                { tag: "typed hold time", name: "lwTestHoldSecs", key: TavrikSettings.LwTestHoldSecs, sent: 27,
                  typed: "27" },
            ]
        }

        function test_operatorChangesAreSent(data) {
            const spinBox = row(data.name).spinBox
            if (data.typed) {
                spinBox.contentItem.forceActiveFocus()
                keyClick(Qt.Key_A, Qt.ControlModifier)
                for (const key of data.typed)
                    keyClick(key)
                keyClick(Qt.Key_Return)
            } else {
                mouseClick(spinBox.up.indicator)
            }
            compare(sent(), [[data.key, data.sent]])
        }

        function test_controllerValuesAreNotSent() {
            setAll([["TavrikSettings.lwTestHoldSecs", 9], ["TavrikSettings.lwSaureSp", 44],
                    ["TavrikSettings.lwSaureMin", 40], ["TavrikSettings.lwLaugeSp", 70],
                    ["TavrikSettings.lwLaugeMin", 2], ["TavrikSettings.lwLaugeMinMax", 1]])
            const values = ["lwTestHoldSecs", "lwSaureMin", "lwSaureSp", "lwLaugeMin", "lwLaugeSp"]
                .map(name => row(name).value)
            compare(values, [9, 40, 44, 1, 70], "the caustic minimum clamped to its lowered maximum")
            compare(sent(), [])
        }

        // The setpoint stays above the minimum without a request of its own.
        function test_raisingTheMinimumMovesTheSetpoint_data() {
            return [
                { tag: "acid", prefix: "lwSaure", key: TavrikSettings.LwSaureMin },
                { tag: "caustic", prefix: "lwLauge", key: TavrikSettings.LwLaugeMin },
            ]
        }

        function test_raisingTheMinimumMovesTheSetpoint(data) {
            setAll([["TavrikSettings." + data.prefix + "Min", 19], ["TavrikSettings." + data.prefix + "Sp", 20]])
            const setpoint = row(data.prefix + "Sp")
            mouseClick(row(data.prefix + "Min").spinBox.up.indicator)
            compare(setpoint.value, 21)
            compare(setpoint.from, 21)
            compare(sent(), [[data.key, 20]])
            // The controller stores another minimum: the setpoint shows its setting again.
            BackendControl.set("TavrikSettings." + data.prefix + "Min", 15)
            compare([row(data.prefix + "Min").value, setpoint.value], [15, 20])
            compare(sent(), [[data.key, 20]])
        }

        function typeInto(field, keys) {
            field.forceActiveFocus()
            for (const key of keys)
                keyClick(key)
        }

        // Keystrokes less than 3 s apart send the whole name once, 3 s after
        // the last; a cleared field sends the empty name.
        function test_namesFollowTheOperatorsEdits() {
            const saure = row("lwSaureName").field
            const lauge = row("lwLaugeName").field
            lauge.forceActiveFocus()
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Delete)
            compare(lauge.text, "")
            typeInto(saure, [Qt.Key_End, " ", "N"])
            wait(1600)
            typeInto(saure, ["e"])
            // Taken before the last keystroke: its handling may take a while on a slow machine.
            const lastKeystroke = Date.now() - root.started
            keyClick("u")
            tryVerify(() => root.requests.length === 2, 5000)
            wait(100)
            compare(sent(), [[TavrikSettings.LwLaugeName, ""], [TavrikSettings.LwSaureName, "SANAL®-SA 3 Neu"]])
            verify(root.requests[1][2] - lastKeystroke >= 2990, `3 s after the last keystroke: ${root.requests[1][2] - lastKeystroke} ms`)
            verify(root.requests[0][2] >= 2990, `3 s after clearing: ${root.requests[0][2]} ms`)
        }

        // Neither the page's creation nor a controller's name starts a delay.
        function test_namesOfTheControllerAreNotSent() {
            setAll([["TavrikSettings.lwSaureName", "Säure alt"], ["TavrikSettings.lwLaugeName", "Lauge alt"]])
            const other = pageComponent.createObject(root, { visible: false })
            compare(row("lwSaureName", other).product, "Säure alt")
            BackendControl.setFromThread("TavrikSettings.lwSaureName", "Säure neu")
            BackendControl.setFromThread("TavrikSettings.lwLaugeName", "")
            tryCompare(row("lwSaureName", other), "product", "Säure neu")
            compare(row("lwLaugeName", other).product, "")
            wait(3200)
            compare(sent(), [])
            other.destroy()
        }
    }
}
