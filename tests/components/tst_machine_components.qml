import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import tavrik.actuator
import tavrik.auto
import tavrik.base
import tavrik.components
import tavrik.test

Item {
    width: 800
    height: 1400

    ColumnLayout {
        width: parent.width
        spacing: 0

        Rectangle { id: above; Layout.preferredHeight: 10; Layout.fillWidth: true }
        TavrikBoxSeparatorLine { id: line }
        Rectangle { id: middle; Layout.preferredHeight: 10; Layout.fillWidth: true }
        TavrikBoxSeparatorLine { id: tightLine; noMargins: true }
        Rectangle { id: below; Layout.preferredHeight: 10; Layout.fillWidth: true }

        TavrikBox { id: emptyBox }

        TavrikDOutButton {
            id: doutButton

            dOut: Actuator.mvKalt
            text: dOut.name
        }

        TavrikDOutButton {
            id: alwaysEnabledButton

            dOut: Actuator.mvKanal
            enabled: true
        }

        ElectrolyteBox {
            id: electrolyte

            what: "Säure"
            product: "SANAL"
            sbMinimum.from: 0
            sbMinimum.to: 100
            sbSetpoint.to: 100
            btnStart.enabled: true
        }

        ElectrolyteBox {
            id: caustic

            what: "Lauge"
            unit: "mS"
            product: "<b>fett</b> &amp; x"
            btnStart.enabled: true
        }

        TavrikFlickable {
            id: page

            Layout.fillWidth: true
            Layout.preferredHeight: 200

            Rectangle {
                id: pageContent

                implicitHeight: 100
                Layout.fillWidth: true
            }
        }
    }

    SignalSpy {
        id: toggleSpy

        target: Actuator
        signalName: "toggle"
    }

    SignalSpy {
        id: startSpy

        target: electrolyte.btnStart
        signalName: "myActivated"
    }

    SignalSpy {
        id: causticStartSpy

        target: caustic.btnStart
        signalName: "myActivated"
    }

    TextEdit {
        id: richText

        visible: false
    }

    TestCase {
        name: "MachineComponents"
        when: windowShown

        function init() {
            BackendControl.set("Auto_.active", false)
            BackendControl.set("Auto_.lwSpReached", false)
            BackendControl.set("Actuator.mvKalt.state", false)
            toggleSpy.clear()
            startSpy.clear()
            causticStartSpy.clear()
        }

        // What a label of its text format shows of its text.
        function shownText(label) {
            richText.textFormat = label.textFormat
            richText.text = label.text
            return richText.getText(0, richText.length)
        }

        function labelTexts(item) {
            const texts = []
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child instanceof Label)
                    texts.push(shownText(child))
                else if (!(child instanceof SpinBox) && !(child instanceof AbstractButton))
                    texts.push(...labelTexts(child))
            }
            return texts
        }

        function test_separatorHeights() {
            compare(middle.y - (above.y + above.height), 11)
            compare(below.y - (middle.y + middle.height), 1)
        }

        function test_emptyBoxHeight() {
            compare(emptyBox.height, 20)
        }

        // A touch only asks; the button shows what the controller writes back.
        function test_doutButtonRequestsAndShowsState() {
            compare(doutButton.text, "Wasser kalt")
            mouseClick(doutButton)
            compare(toggleSpy.count, 1)
            compare(toggleSpy.signalArguments[0][0], ActuatorEnums.MvKalt)
            verify(!doutButton.active)
            BackendControl.set("Actuator.mvKalt.state", true)
            verify(doutButton.active)
            // A request the controller ignores changes nothing on screen.
            mouseClick(doutButton)
            compare(toggleSpy.count, 2)
            verify(doutButton.active)
        }

        function test_automaticRunDisablesManualControls() {
            BackendControl.set("Auto_.active", true)
            verify(!doutButton.enabled)
            verify(alwaysEnabledButton.enabled)
            verify(!electrolyte.sbMinimum.enabled)
            verify(!electrolyte.sbSetpoint.enabled)
            verify(electrolyte.btnStart.enabled)
            mouseClick(doutButton)
            compare(toggleSpy.count, 0)
            BackendControl.set("Auto_.active", false)
            verify(doutButton.enabled)
            verify(electrolyte.sbMinimum.enabled)
        }

        function test_startButtonText_data() {
            return [
                { tag: "idle", active: false, reached: false, text: "Überprüfung starten" },
                { tag: "idle, reached", active: false, reached: true, text: "Überprüfung starten" },
                { tag: "running", active: true, reached: false, text: "Überprüfung abbrechen" },
                { tag: "setpoint reached", active: true, reached: true, text: "Überprüfung abschließen" },
            ]
        }

        function test_startButtonText(data) {
            electrolyte.active = data.active
            BackendControl.set("Auto_.lwSpReached", data.reached)
            compare(electrolyte.btnStart.text, data.text)
            electrolyte.active = false
        }

        function test_setpointStaysAboveMinimum() {
            electrolyte.sbMinimum.value = 10
            electrolyte.sbSetpoint.value = 12
            compare(electrolyte.sbSetpoint.from, 11)
            electrolyte.sbMinimum.value = 20
            compare(electrolyte.sbSetpoint.from, 21)
            compare(electrolyte.sbSetpoint.value, 21)
        }

        function test_valueTexts() {
            electrolyte.lwActualMax = 7.5
            electrolyte.sbMinimum.value = 3
            electrolyte.sbSetpoint.value = 8
            compare(findChild(electrolyte, "actualMaxValue").text, "7.50 mS/cm")
            compare(findChild(electrolyte, "minimumValue").text, "3 mS/cm")
            compare(findChild(electrolyte, "setpointValue").text, "8 mS/cm")
        }

        function test_boxTexts_data() {
            return [
                { tag: "Säure", box: electrolyte, min: 3, setpoint: 8, texts: [
                    "Säure", "SANAL",
                    "Aktueller Höchstwert: ", "1.25 mS/cm", "Sollwert Säure: ", "8 mS/cm", "Mindestwert Säure: ", "3 mS/cm",
                    "Minimum", "Sollwert"] },
                // The product name is shown as it is, markup and entities included.
                { tag: "Lauge", box: caustic, min: 0, setpoint: 1, texts: [
                    "Lauge", "<b>fett</b> &amp; x",
                    "Aktueller Höchstwert: ", "1.25 mS", "Sollwert Lauge: ", "1 mS", "Mindestwert Lauge: ", "0 mS",
                    "Minimum", "Sollwert"] },
            ]
        }

        function test_boxTexts(data) {
            data.box.lwActualMax = 1.25
            data.box.sbMinimum.value = data.min
            data.box.sbSetpoint.value = data.setpoint
            compare(labelTexts(data.box), data.texts)
        }

        // The test button fires at a release after 1000 ms of holding, once;
        // an earlier release sends nothing. Both holds run at once.
        function test_holdTime() {
            const early = electrolyte.btnStart
            const held = caustic.btnStart
            compare([early.delay, held.delay], [1000, 1000])
            const touch = touchEvent(early)
            touch.press(0, early).press(1, held).commit()
            // Half the hold time: a stalled frame on a loaded machine must not
            // carry the hold to its end before the release.
            wait(500)
            verify(early.progress < 1, "after 500 ms the hold time has not run out")
            touch.release(0, early).stationary(1).commit()
            tryVerify(() => held.progress === 1)
            touch.release(1, held).commit()
            compare(startSpy.count, 0)
            compare(causticStartSpy.count, 1)
        }

        function test_flickableFollowsContentHeight() {
            const flick = page.flickable
            pageContent.implicitHeight = 100
            tryVerify(() => !flick.interactive)
            verify(flick.atYBeginning && flick.atYEnd)
            pageContent.implicitHeight = 600
            tryVerify(() => flick.interactive)
            verify(!flick.atYEnd)
            verify(page.children[1].visible)   // the bottom hint
            verify(!page.children[0].visible)  // the top hint
        }
    }
}
