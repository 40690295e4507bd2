import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtTest
import main
import tavrik.actuator
import tavrik.components
import tavrik.gui
import tavrik.test

// Manual operation: the output buttons and the manual heating switch only ask
// the controller; what they show is what the controller writes back.
Item {
    id: root

    width: 600
    height: 900

    StackLayout {
        id: stack

        property var reports: []

        function setCurrentPage(pageEnum) {
            reports.push(pageEnum)
        }

        anchors.fill: parent

        Item {}

        HandOp {
            id: page
        }
    }

    SignalSpy {
        id: toggleSpy

        target: Actuator
        signalName: "toggle"
    }

    TestCase {
        name: "HandOp"
        when: windowShown

        readonly property var outputs: ["mvKalt", "pumpe", "heat1"]
        property var heatingSwitch: null
        property var levelLine: null

        function column() {
            return page.flickable.contentItem.children[0]
        }

        function buttons() {
            return Array.from(column().children).filter(child => child instanceof TavrikDOutButton)
        }

        function button(name) {
            return buttons().find(b => b.text === name)
        }

        function showOutputs(names) {
            BackendControl.setDoutModel(names)
            tryVerify(() => buttons().length === names.length
                      && buttons().every((b, i) => b.dOut === Actuator[names[i]]), 1000, "buttons of " + names)
            // Touches go where the buttons are laid out: one below the other, above the switch.
            tryVerify(() => buttons().every((b, i, all) => i === 0 || b.y >= all[i - 1].y + all[i - 1].height)
                      && (names.length === 0 || buttons()[names.length - 1].y < heatingSwitch.y), 1000, "laid out")
        }

        // The requests sent since the spy was cleared.
        function requests() {
            return toggleSpy.signalArguments.map(args => args[0])
        }

        function initTestCase() {
            heatingSwitch = findChild(page, "manualHeatingSwitch")
            levelLine = findChild(page, "levelLine")
            verify(heatingSwitch && levelLine)
            stack.currentIndex = 1
            compare(stack.reports, [Gui.PageHandOp], "reports itself once when shown")
        }

        function init() {
            BackendControl.set("Auto_.active", false)
            BackendControl.set("Actuator.manualHeatingEnabled", false)
            for (const name of outputs)
                BackendControl.set("Actuator." + name + ".state", false)
            BackendControl.set("TavrikSettings.testLaugeLevel", true)
            BackendControl.set("Config.hasLevelSwitch", true)
            BackendControl.set("Sensor.level.state", true)
            showOutputs(outputs)
            toggleSpy.clear()
        }

        function test_enabling_data() {
            return [
                { tag: "idle, manual heating off", active: false, heating: false,
                  enabled: { "Wasser kalt": true, "Pumpe": true, "Heizung": false, switch_: true } },
                { tag: "idle, manual heating on", active: false, heating: true,
                  enabled: { "Wasser kalt": true, "Pumpe": true, "Heizung": true, switch_: true } },
                { tag: "automatic run, manual heating off", active: true, heating: false,
                  enabled: { "Wasser kalt": true, "Pumpe": true, "Heizung": false, switch_: false } },
                { tag: "automatic run, manual heating on", active: true, heating: true,
                  enabled: { "Wasser kalt": true, "Pumpe": true, "Heizung": false, switch_: false } },
            ]
        }

        // Every control is touched once: the enabled ones send, the others do nothing.
        function test_enabling(row) {
            BackendControl.setFromThread("Auto_.active", row.active)
            BackendControl.setFromThread("Actuator.manualHeatingEnabled", row.heating)
            tryCompare(heatingSwitch, "checked", row.heating)
            tryCompare(heatingSwitch, "enabled", row.enabled.switch_)
            const ids = { "Wasser kalt": ActuatorEnums.MvKalt, "Pumpe": ActuatorEnums.Pumpe, "Heizung": ActuatorEnums.Heat1 }
            const expected = []
            for (const name in ids) {
                compare(button(name).enabled, row.enabled[name], name)
                mouseClick(button(name))
                if (row.enabled[name])
                    expected.push(ids[name])
            }
            mouseClick(heatingSwitch)
            if (row.enabled.switch_)
                expected.push(ActuatorEnums.ToggleManualHeating)
            compare(requests(), expected)
            compare(heatingSwitch.checked, row.heating, "the switch did not flip")
        }

        function test_buttonShowsOnlyTheControllersState() {
            const kalt = button("Wasser kalt")
            compare(kalt.objectName, "doutButton_Wasser kalt")
            mouseClick(kalt)
            compare(requests(), [ActuatorEnums.MvKalt])
            wait(0)
            verify(!kalt.active, "no colour before the controller answers")

            BackendControl.setFromThread("Actuator.mvKalt.state", true)
            tryCompare(kalt, "active", true)

            // Two quick touches are two requests; the last state written is shown.
            toggleSpy.clear()
            mouseClick(kalt)
            mouseClick(kalt)
            compare(requests(), [ActuatorEnums.MvKalt, ActuatorEnums.MvKalt])
            verify(kalt.active)
            BackendControl.setFromThread("Actuator.mvKalt.state", false)
            BackendControl.setFromThread("Actuator.mvKalt.state", true)
            BackendControl.setFromThread("Actuator.mvKalt.state", false)
            tryCompare(kalt, "active", false)
            compare(button("Pumpe").active, false, "other outputs keep their look")
        }

        function test_switchAsksInsteadOfFlipping() {
            compare(heatingSwitch.text, "Heizungs-Handbetrieb")
            verify(!heatingSwitch.checked)
            mouseClick(heatingSwitch)
            const touch = touchEvent(heatingSwitch)
            touch.press(0, heatingSwitch, heatingSwitch.width / 2, heatingSwitch.height / 2).commit()
            touch.release(0, heatingSwitch, heatingSwitch.width / 2, heatingSwitch.height / 2).commit()
            compare(requests(), [ActuatorEnums.ToggleManualHeating, ActuatorEnums.ToggleManualHeating])
            wait(0)
            verify(!heatingSwitch.checked, "stays off until the controller enables manual heating")
            verify(!button("Heizung").enabled)

            BackendControl.setFromThread("Actuator.manualHeatingEnabled", true)
            tryCompare(heatingSwitch, "checked", true)
            verify(button("Heizung").enabled)
        }

        function test_modelReplacedRebuildsButtons() {
            showOutputs(["heat1", "mvLuft"])
            compare(buttons().map(b => b.text), ["Heizung", "Luft"])
            verify(!button("Heizung").enabled, "the heater rule follows the output, not the row")
            verify(button("Luft").enabled)
            mouseClick(button("Luft"))
            compare(requests(), [ActuatorEnums.MvLuft])

            showOutputs([])
            verify(heatingSwitch.visible)
            verify(levelLine.visible)
            verify(heatingSwitch.y < levelLine.y)
        }

        // A model of 100 000 outputs: the page has a button for each of the first
        // 100 and a line "…" below them, and answers at once; the next model
        // rebuilds them as before.
        function test_hugeModelShowsItsFirstOutputs() {
            const names = Array.from({ length: 100000 }, (_, i) => ["mvLuft", "pumpe", "heat1"][i % 3])
            const cut = findChild(page, "doutsCut")
            BackendControl.setDoutModel(names)
            compare(Actuator.doutModel.rowCount(), 100000)
            tryVerify(() => buttons().length === 100, 1000)
            compare(buttons().slice(0, 4).map(b => b.text), ["Luft", "Pumpe", "Heizung", "Luft"])
            verify(cut.visible)
            compare(cut.text, "\u2026")
            tryVerify(() => cut.y > buttons()[99].y, 1000, "below the last button")
            // Only the buttons in view have a shadow's layer, wherever the page is scrolled.
            const flick = page.flickable
            const inView = b => b.y + b.height > flick.contentY && b.y < flick.contentY + flick.height
            const rows = keep => buttons().map((b, i) => keep(b) ? i : -1).filter(i => i >= 0)
            const layered = () => rows(b => b.background.layer.enabled)
            for (const end of [0, 1]) {
                flick.contentY = end * (flick.contentHeight - flick.height)
                verify(layered().length > 0)
                compare(layered(), rows(b => inView(b) && b.enabled), "at the " + (end ? "end" : "top"))
                verify(layered().length < 30, layered().length)
            }
            stack.currentIndex = 0
            compare(layered(), [], "the page hidden")
            stack.currentIndex = 1
            flick.contentY = 0
            showOutputs(["mvKalt"])
            compare(buttons().map(b => b.text), ["Wasser kalt"])
            verify(!cut.visible)
        }

        function test_buttonsStandInTheModelsOrderAboveTheSwitch() {
            compare(buttons().map(b => b.text), ["Wasser kalt", "Pumpe", "Heizung"])
            const ys = buttons().map(b => b.y)
            verify(ys[0] < ys[1] && ys[1] < ys[2] && ys[2] < heatingSwitch.y, ys)
            compare(buttons()[0].height, Gui.controlHeight)
            compare(heatingSwitch.height, Gui.controlHeight)
        }

        function test_levelLine_data() {
            return [
                { tag: "reached", check: true, levelSwitch: true, level: true, visible: true,
                  text: "Füllstand Laugebecken erreicht", red: false },
                { tag: "below", check: true, levelSwitch: true, level: false, visible: true,
                  text: "Füllstand Laugebecken unterschritten", red: true },
                { tag: "check off", check: false, levelSwitch: true, level: true, visible: false },
                { tag: "no level switch", check: true, levelSwitch: false, level: false, visible: false },
            ]
        }

        function test_levelLine(row) {
            BackendControl.set("TavrikSettings.testLaugeLevel", row.check)
            BackendControl.set("Config.hasLevelSwitch", row.levelSwitch)
            BackendControl.set("Sensor.level.state", row.level)
            compare(levelLine.visible, row.visible)
            if (!row.visible)
                return
            compare(levelLine.text, row.text)
            verify(Qt.colorEqual(levelLine.color, row.red ? Material.color(Material.Red) : levelLine.Material.foreground),
                   String(levelLine.color))
        }

        function test_levelLineFollowsTheSwitch() {
            compare(levelLine.text, "Füllstand Laugebecken erreicht")
            BackendControl.setFromThread("Sensor.level.state", false)
            tryCompare(levelLine, "text", "Füllstand Laugebecken unterschritten")
            verify(Qt.colorEqual(levelLine.color, Material.color(Material.Red)))
            BackendControl.setFromThread("Sensor.level.state", true)
            tryCompare(levelLine, "text", "Füllstand Laugebecken erreicht")
            verify(Qt.colorEqual(levelLine.color, levelLine.Material.foreground))
        }
    }
}
