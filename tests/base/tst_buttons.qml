import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

Item {
    width: 600
    height: 600

    Column {
        MyDelayButton {
            id: delayButton

            text: "Halten"
            delay: 750
        }

        MyGreenDelayButton {
            id: greenDelayButton

            text: "Grün"
        }

        DelayButton { id: plainDelayButton }

        // Shows a backend value and only requests a change, as the pages do.
        MyGreenCheckButton {
            id: checkButton

            property int requests: 0

            text: "Bildlaufhinweise"
            active: Gui.indicateScrollable
            onClicked: requests++
        }

        MyGreenRedCheckButton {
            id: greenRedButton

            text: "Ventil"
        }

        MyGreenProgressButton {
            id: progressButton

            text: "Fortschritt"
            width: 200
        }

        Button { id: plainButton }

        MyIcon {
            id: icon

            source: "qrc:/tavrik/base/img/check.svg"
        }

        MyIcon {
            id: hiddenIcon

            visible: false
            source: "qrc:/tavrik/base/img/check.svg"
        }
    }

    SignalSpy {
        id: activatedSpy

        target: delayButton
        signalName: "activated"
    }

    SignalSpy {
        id: myActivatedSpy

        target: delayButton
        signalName: "myActivated"
    }

    TestCase {
        name: "Buttons"
        when: windowShown

        readonly property color green: "#4caf50"
        readonly property color red: "#f44336"

        function init() {
            activatedSpy.clear()
            myActivatedSpy.clear()
            tryCompare(delayButton, "progress", 0)
        }

        function cleanup() {
            Common.theme = Material.Dark
            BackendControl.set("Gui.indicateScrollable", true)
        }

        function test_delayButtonFiresOnceAtReleaseAfterTheDelay() {
            mousePress(delayButton)
            activatedSpy.wait(2000)
            compare(myActivatedSpy.count, 0, "not at the end of the delay")
            mouseRelease(delayButton)
            compare(myActivatedSpy.count, 1)
            verify(!delayButton.checked)

            // The next press starts afresh: a short one fires nothing.
            mousePress(delayButton)
            tryVerify(() => delayButton.progress > 0.5)
            mouseRelease(delayButton)
            tryCompare(delayButton, "progress", 0)
            compare(myActivatedSpy.count, 1)
        }

        function test_delayButtonShortPressFiresNothing() {
            mousePress(delayButton)
            tryVerify(() => delayButton.progress > 0.6)
            mouseRelease(delayButton)
            tryCompare(delayButton, "progress", 0)
            compare(activatedSpy.count, 0)
            compare(myActivatedSpy.count, 0)
            verify(!delayButton.checked)
        }

        function test_delayButtonReleasedOutsideFiresNothing_data() {
            return [{ tag: "moved out first", move: true }, { tag: "released out at once", move: false }]
        }

        function test_delayButtonReleasedOutsideFiresNothing(data) {
            const outsideX = delayButton.width + 50
            mousePress(delayButton)
            activatedSpy.wait(2000)
            if (data.move)
                mouseMove(delayButton, outsideX, delayButton.height / 2)
            mouseRelease(delayButton, outsideX, delayButton.height / 2)
            compare(myActivatedSpy.count, 0)
            verify(!delayButton.checked)
        }

        function test_greenDelayButton() {
            compare(greenDelayButton.delay, 1500)
            compare(greenDelayButton.Material.background, plainDelayButton.Material.background)
            greenDelayButton.isGreen = true
            compare(greenDelayButton.Material.background, green)
            compare(greenDelayButton.Material.accent, Qt.color("green"))
            greenDelayButton.isGreen = false
            compare(greenDelayButton.Material.background, plainDelayButton.Material.background)
            compare(greenDelayButton.Material.accent, plainDelayButton.Material.accent)
        }

        function test_checkButtonLooks() {
            BackendControl.set("Gui.indicateScrollable", false)
            compare(checkButton.display, AbstractButton.TextOnly)
            compare(checkButton.Material.background, plainButton.Material.background)
            BackendControl.set("Gui.indicateScrollable", true)
            compare(checkButton.display, AbstractButton.TextBesideIcon)
            compare(String(checkButton.icon.source), "qrc:/tavrik/base/img/check.svg")
            compare(checkButton.Material.background, green)
            compare(checkButton.Material.accent, Qt.color("green"))
        }

        // A touch only sends the request; the button keeps showing the backend.
        function test_checkButtonFollowsBackendAfterTouch() {
            verify(checkButton.active)
            mouseClick(checkButton)
            compare(checkButton.requests, 1)
            verify(checkButton.active, "an ignored request leaves the backend state")
            verify(!checkButton.checked)
            BackendControl.set("Gui.indicateScrollable", false)
            verify(!checkButton.active)
            mouseClick(checkButton)
            compare(checkButton.requests, 2)
            verify(!checkButton.active)
            BackendControl.set("Gui.indicateScrollable", true)
            verify(checkButton.active)
        }

        function test_greenRedCheckButton() {
            compare(greenRedButton.Material.background, red)
            compare(String(greenRedButton.icon.source), "qrc:/tavrik/base/img/x.svg")
            compare(greenRedButton.display, AbstractButton.TextBesideIcon)
            greenRedButton.active = true
            compare(greenRedButton.Material.background, green)
            compare(String(greenRedButton.icon.source), "qrc:/tavrik/base/img/check.svg")
            compare(greenRedButton.display, AbstractButton.TextBesideIcon)
        }

        function test_progressBar_data() {
            return [
                { tag: "half", progress: 0.5, share: 0.5 },
                { tag: "below 0", progress: -1, share: 0 },
                { tag: "above 1", progress: 2, share: 1 },
                { tag: "0", progress: 0, share: 0 },
                { tag: "1", progress: 1, share: 1 },
            ]
        }

        function test_progressBar(data) {
            const bar = progressButton.progressBar
            const background = progressButton.background
            progressButton.showProgress = true
            progressButton.fillGreen = true
            progressButton.progress = data.progress
            compare(bar.parent, background)
            verify(bar.visible)
            compare(bar.x, 0)
            compare(bar.height, background.height)
            compare(bar.width, background.width * data.share)
            compare(bar.color, green)
            compare(progressButton.Material.background, plainButton.Material.background,
                    "no green fill while the bar is shown")
        }

        function test_progressButtonFillAndCheck() {
            progressButton.showProgress = false
            progressButton.fillGreen = true
            verify(!progressButton.progressBar.visible)
            compare(progressButton.Material.background, green)
            progressButton.fillGreen = false
            compare(progressButton.Material.background, plainButton.Material.background)
            compare(progressButton.display, AbstractButton.TextOnly)
            progressButton.showCheck = true
            compare(progressButton.display, AbstractButton.TextBesideIcon)
        }

        function test_icon() {
            compare(icon.implicitWidth, 30)
            compare(icon.implicitHeight, 30)
            compare(icon.color, Qt.color("white"))
            Common.theme = Material.Light
            compare(icon.color, Qt.color("black"), "follows the theme until set")
            icon.setColor("")
            Common.theme = Material.Dark
            compare(icon.color, Qt.color("black"), "fixed after setColor")
            icon.setColor("red")
            compare(icon.color, Qt.color("red"))
            icon.setColor(null)
            compare(icon.color, Qt.color("white"))
        }

        // Image and tint paint the icon: made once the icon is shown, in the icon's colour.
        function test_iconTint() {
            const tint = findChild(icon, "iconTint")
            verify(tint.item, "a shown icon has its tint")
            compare(tint.status, Loader.Ready)
            compare(tint.item.width, icon.width)
            compare(tint.item.source.status, Image.Ready)
            compare(tint.item.source.source, icon.source)
            icon.setColor("red")
            compare(tint.item.color, Qt.color("red"))
            icon.setColor(null)
            compare(tint.item.color, Qt.color("white"))

            const hiddenTint = findChild(hiddenIcon, "iconTint")
            compare(hiddenTint.item, null, "no tint before the icon is shown")
            hiddenIcon.visible = true
            verify(hiddenTint.item, "tinted when first shown")
            compare(hiddenTint.item.source.status, Image.Ready)
            hiddenIcon.visible = false
            verify(hiddenTint.item, "kept when hidden again")
            hiddenIcon.source = "qrc:/tavrik/base/img/exclamation-triangle.svg"
            compare(hiddenTint.item.source.source, hiddenIcon.source, "a new source is shown while hidden too")
            compare(hiddenTint.item.source.status, Image.Ready)
        }
    }
}
