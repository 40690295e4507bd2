import QtQuick
import QtQuick.Controls
import QtTest
import tavrik.actuator
import tavrik.base
import tavrik.config
import tavrik.sensor
import tavrik.simulator
import tavrik.test

// The simulator window sends what each control asks for, follows the backends
// and the simulation mode, and the gear button brings it back.
Item {
    id: root

    width: 400
    height: 300

    SimulatorOptionsWindow { id: simWindow }

    SimulatorOptionsButton {
        id: gear

        win: simWindow
    }

    // A text as plain text shows it, for width comparisons.
    Text {
        id: plainText

        visible: false
        textFormat: Text.PlainText
    }

    SignalSpy {
        id: toPySpy

        target: Simulator
        signalName: "toPy"
    }

    SignalSpy {
        id: requestSpy

        target: Sensor
        signalName: "stateChangeRequested"
    }

    TestCase {
        name: "SimulatorWindow"
        when: windowShown

        function initTestCase() {
            verify(!simWindow.visible, "hidden while simulation mode is off")
            verify(!gear.visible)
        }

        function init() {
            BackendControl.set("Simulator.enabled", true)
            tryVerify(() => simWindow.visible)
            toPySpy.clear()
            requestSpy.clear()
        }

        function lastArgs(spy) {
            verify(spy.count > 0, "nothing was sent")
            return Array.from(spy.signalArguments[spy.count - 1])
        }

        // The label above a slider (first in its row for the conductivity).
        function labelOf(slider) {
            const siblings = simWindow.controls.children
            const above = siblings[Array.from(siblings).indexOf(slider) - 1]
            return above instanceof Label ? above : above.children[0]
        }

        function drag(slider, fraction) {
            const y = slider.height / 2
            mousePress(slider, slider.width * 0.1, y)
            mouseMove(slider, slider.width * (0.1 + fraction) / 2, y)
            mouseMove(slider, slider.width * fraction, y)
            mouseRelease(slider, slider.width * fraction, y)
        }

        function test_modeShowsWindowAndGear() {
            BackendControl.set("Simulator.enabled", false)
            tryVerify(() => !simWindow.visible)
            verify(!gear.visible)
            compare(simWindow.title, "Simulator")

            BackendControl.set("Simulator.enabled", true)
            tryVerify(() => simWindow.visible)
            verify(gear.visible)
            compare(String(gear.icon.source), "qrc:/tavrik/simulator/img/gear.svg")
            compare(gear.x + gear.width, root.width - Common.spacing, "right edge")
            compare(gear.y + gear.height, root.height - Common.spacing, "bottom edge")
        }

        function test_gearBringsTheWindowBack() {
            simWindow.close()
            tryVerify(() => !simWindow.visible)
            mouseClick(gear)
            tryVerify(() => simWindow.visible)

            // After the gear was used, the window still follows the mode.
            BackendControl.set("Simulator.enabled", false)
            tryVerify(() => !simWindow.visible)
            verify(!gear.visible)
            BackendControl.set("Simulator.enabled", true)
            tryVerify(() => simWindow.visible)
        }

        // Each slider: an operator move sends its request; a later backend
        // change moves the slider again and sends nothing.
        function test_sliders_data() {
            return [
                { tag: "A-In 0", slider: "aIn0Slider", key: Simulator.SimAIn0, label: v => "A-In 0 (" + v + " %)",
                    backend: () => Simulator.simAIn0, setBackend: () => BackendControl.set("Simulator.simAIn0", 42), after: 42 },
                { tag: "A-In 1", slider: "aIn1Slider", key: Simulator.SimAIn1, label: v => "A-In 1 (" + v + " %)",
                    backend: () => Simulator.simAIn1, setBackend: () => BackendControl.set("Simulator.simAIn1", 7), after: 7 },
                { tag: "Druck", slider: "pressureSlider", label: v => "Druck (" + v.toFixed(2) + " bar)",
                    backend: () => Sensor.druck, setBackend: () => BackendControl.set("Sensor.druck", 2.5), after: 2.5 },
                { tag: "Leitwert", slider: "lwSlider", label: v => "Leitwert (" + v.toFixed(2) + " mS/cm)",
                    backend: () => Sensor.leitwert, setBackend: () => BackendControl.set("Sensor.leitwert", 12.3), after: 12.3 },
                { tag: "Drucksteigerungsrate", slider: "pIncRateSlider",
                    label: v => "Drucksteigerungsrate " + v.toFixed(2) + " bar/s (Dichtheitsprobe)",
                    backend: () => Simulator.pIncRate, setBackend: () => Simulator.changePIncRate(0.33), after: 0.33 },
                { tag: "Druckabfallrate", slider: "pDecRateSlider",
                    label: v => "Druckabfallrate " + v.toFixed(2) + " bar/s (Dichtheitsprobe)",
                    backend: () => Simulator.pDecRate, setBackend: () => Simulator.changePDecRate(0.21), after: 0.21 },
            ]
        }

        function test_sliders(data) {
            const slider = simWindow[data.slider]
            drag(slider, 0.6)
            verify(slider.value > slider.to * 0.3, "the slider moved: " + slider.value)
            if (data.key !== undefined) {
                const args = lastArgs(toPySpy)
                compare(args[0], data.key)
                fuzzyCompare(args[1], slider.value, 1e-9)
                verify(toPySpy.count >= 2, "sent on every move")
                compare(requestSpy.count, 0)
            } else {
                fuzzyCompare(data.backend(), slider.value, 1e-9)
                compare(toPySpy.count, 0)
            }
            compare(labelOf(slider).text, data.label(slider.value))

            toPySpy.clear()
            data.setBackend()
            fuzzyCompare(slider.value, data.after, 1e-9)
            compare(labelOf(slider).text, data.label(data.after))
            compare(toPySpy.count, 0, "a backend change sends nothing")
        }

        function test_pressureMovesTheAIn0SliderWithoutSending() {
            drag(simWindow.pressureSlider, 0.5)
            const p = Sensor.druck
            compare(Simulator.simAIn0, Math.round(((p / 1.25) + 1.0) / 5.0 * 100.0))
            compare(simWindow.aIn0Slider.value, Simulator.simAIn0)
            compare(toPySpy.count, 0)
        }

        function test_conductivityStep_data() {
            return [
                { tag: "0 decimals", decimals: 0, step: 1 },
                { tag: "1 decimal", decimals: 1, step: 0.1 },
                { tag: "2 decimals", decimals: 2, step: 0.01 },
            ]
        }

        function test_conductivityStep(data) {
            const slider = simWindow.lwSlider
            simWindow.lwDecimals.value = data.decimals
            BackendControl.set("Sensor.leitwert", 10)
            mouseWheel(slider, slider.width / 2, slider.height / 2, 0, 120)
            fuzzyCompare(Sensor.leitwert, 10 + data.step, 1e-9)
            compare(labelOf(slider).text, "Leitwert (" + (10 + data.step).toFixed(2) + " mS/cm)")
            simWindow.lwDecimals.value = 0
        }

        function test_pushButtons_data() {
            return [
                { tag: "Taster grün", button: "startButton", sensor: SensorEnums.StartBtn },
                { tag: "Taster rot", button: "stopButton", sensor: SensorEnums.StopBtn },
            ]
        }

        function test_pushButtons(data) {
            const button = simWindow[data.button]
            compare(button.text, data.tag)

            mousePress(button)
            compare(requestSpy.count, 1)
            compare(lastArgs(requestSpy), [data.sensor, true])
            mouseRelease(button)
            compare(requestSpy.count, 2)
            compare(lastArgs(requestSpy), [data.sensor, false])

            // Released outside the button: canceled, also sends false.
            mousePress(button)
            compare(lastArgs(requestSpy), [data.sensor, true])
            mouseMove(button, button.width / 2, button.height * 3)
            mouseRelease(button, button.width / 2, button.height * 3)
            compare(requestSpy.count, 4)
            compare(lastArgs(requestSpy), [data.sensor, false])
            compare(toPySpy.count, 0)
        }

        function test_levelSwitch() {
            const button = simWindow.levelButton
            BackendControl.set("Sensor.level.state", false)
            verify(!button.active)
            mouseClick(button)
            compare(requestSpy.count, 1)
            compare(lastArgs(requestSpy), [SensorEnums.SensorLevel, true])
            verify(!button.active, "only the controller changes the input")

            BackendControl.set("Sensor.level.state", true)
            verify(button.active)
            mouseClick(button)
            compare(lastArgs(requestSpy), [SensorEnums.SensorLevel, false])
            BackendControl.set("Sensor.level.state", false)
        }

        function test_levelSwitchHint() {
            BackendControl.set("Config.hasLevelSwitch", true)
            verify(!simWindow.levelHint.visible)
            BackendControl.set("Config.hasLevelSwitch", false)
            verify(simWindow.levelHint.visible)
            compare(simWindow.levelHint.text, "<i>Der Füllstandsschalter ist in der Config deaktiviert</i>")
            verify(simWindow.levelButton.enabled)
            mouseClick(simWindow.levelButton)
            compare(requestSpy.count, 1)
            BackendControl.set("Config.hasLevelSwitch", true)
        }

        function test_indicators_data() {
            const names = ["mvLaugeIn", "mvSaureIn", "mvKalt", "mvHeiss", "mvKreis", "mvSaureOut", "mvLaugeOut",
                           "mvLuft", "mvCo2", "mvKanal", "pumpe", "heat1", "mvSteam"]
            return names.map((name, index) => ({ tag: name, index: index }))
        }

        function test_indicators(data) {
            compare(simWindow.indicators.count, 13)
            const indicator = simWindow.indicators.itemAt(data.index)
            compare(indicator.out, Actuator[data.tag])
            compare(indicator.children[1].text, Actuator[data.tag].name)
            verify(Qt.colorEqual(indicator.lamp.color, "lightgrey"))
            BackendControl.set("Actuator." + data.tag + ".state", true)
            verify(Qt.colorEqual(indicator.lamp.color, "green"))
            for (let i = 0; i < 13; ++i) {
                if (i !== data.index)
                    verify(Qt.colorEqual(simWindow.indicators.itemAt(i).lamp.color, "lightgrey"), "only its own output")
            }
            BackendControl.set("Actuator." + data.tag + ".state", false)
            verify(Qt.colorEqual(indicator.lamp.color, "lightgrey"))
        }

        // The controller's names show as written: markup, '&' and runs of blanks.
        function test_indicatorNamesShownAsWritten() {
            const name = "<b>Lauge</b>  &amp; & <img src=\"file:///usr/share/bootstrap-icons/svg/gear.svg\">"
            const before = Actuator.mvLaugeIn.name
            BackendControl.set("Actuator.mvLaugeIn.name", name)
            const label = findChild(simWindow.indicators.itemAt(0), "indicatorName")
            compare(label.text, name)
            plainText.font = label.font
            plainText.text = name
            fuzzyCompare(label.implicitWidth, plainText.implicitWidth, 0.5, "every character takes its room")
            BackendControl.set("Actuator.mvLaugeIn.name", before)
        }

        function test_scaleFactorGrowsTheWindow() {
            const controls = simWindow.controls
            const width = simWindow.width
            const height = simWindow.height
            BackendControl.set("Simulator.simScaleFactor", 2.0)
            compare(controls.scale, 2.0)
            tryVerify(() => simWindow.width >= 2 * controls.implicitWidth && simWindow.height >= 2 * controls.implicitHeight)
            verify(simWindow.width > width && simWindow.height > height)
            BackendControl.set("Simulator.simScaleFactor", 1.0)
            tryCompare(simWindow, "width", width)
            tryCompare(simWindow, "height", height)
        }

        // Any factor draws the column at a scale within [0.1, 10], with a finite size.
        function test_scaleFactorOutsideTheDrawableRange_data() {
            return [
                { tag: "zero", factor: 0, scale: 0.1 },
                { tag: "the smallest double", factor: 5e-324, scale: 0.1 },
                { tag: "negative", factor: -2147483648, scale: 0.1 },
                { tag: "infinity", factor: Infinity, scale: 10 },
                { tag: "huge", factor: 1e300, scale: 10 },
            ]
        }

        function test_scaleFactorOutsideTheDrawableRange(data) {
            const controls = simWindow.controls
            BackendControl.set("Simulator.simScaleFactor", data.factor)
            compare(controls.scale, data.scale)
            verify(isFinite(controls.width) && isFinite(controls.height))
            waitForRendering(controls) // a frame with this scale is drawn
            BackendControl.set("Simulator.simScaleFactor", 1.0)
            compare(controls.scale, 1)
        }
    }
}
