import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.shell
import tavrik.test

// The update console: the controller's output as it arrives, following its
// end, select, copy and clear.
Item {
    id: root

    width: 600
    height: 500

    property var requests: []
    property var reports: []

    Connections {
        target: Shell

        function onToPy(action, value) {
            root.requests.push([action, value])
        }
    }

    SwipeView {
        id: view

        function setCurrentPage(pageEnum) {
            root.reports.push(pageEnum)
        }

        width: parent.width
        height: 400
        interactive: false

        Item {}

        UpdatesTabConsoleOutput {
            id: consoleTab
        }
    }

    MyToast {
        id: toast
    }

    // A console created later, in a tab view of its own.
    Component {
        id: laterConsole

        SwipeView {
            function setCurrentPage(pageEnum) {}

            y: 420
            width: 600
            height: 80

            UpdatesTabConsoleOutput {}
        }
    }

    // Reads the clipboard back.
    TextField {
        id: clipboardProbe

        y: 420
        width: 200
    }

    TestCase {
        name: "UpdateConsole"
        when: windowShown

        property var output: null
        property var flick: null

        function byName(name) {
            const item = findChild(consoleTab, name)
            verify(item, name)
            return item
        }

        // As the controller writes them, from its own thread; returns once all are shown.
        function append(texts, isError, console = output, timeout = 5000) {
            const before = console.length
            const added = texts.reduce((sum, text) => sum + text.length, 0)
            BackendControl.appendShellOutput(texts, isError)
            tryVerify(() => console.length >= before + Math.max(added, 1), timeout)
            wait(0)
        }

        // Waits until done() holds, failing only when progress() has not grown
        // for stallMs: the whole may take as long as the build's pace needs.
        function waitWhileGrowing(done, progress, stallMs, what) {
            let last = progress()
            while (!done()) {
                tryVerify(() => done() || progress() > last, stallMs, what + " stayed at " + last + " for "
                          + stallMs + " ms")
                last = progress()
            }
        }

        function plainText() {
            return output.getText(0, output.length)
        }

        function dragOverText() {
            mousePress(output, 5, 5)
            mouseMove(output, output.width - 5, 15)
            mouseRelease(output, output.width - 5, 15)
        }

        function initTestCase() {
            Common.toast = toast
            output = byName("consoleText")
            flick = consoleTab.flick
            view.currentIndex = 1
            compare(root.reports, [Gui.PageUpdatesConsole])
            compare(ShellData.updatesTabConsoleOutputIndex, 1)
        }

        function init() {
            output.clear()
            BackendControl.set("Shell.locked", false)
            if (consoleTab.selectByPointer)
                mouseClick(byName("selectTextButton"))
            root.requests = []
        }

        // One paragraph per text, standard error in red, everything shown as the
        // controller wrote it: no markup takes effect and nothing is loaded.
        function test_appendsShowLiterally() {
            append(["Paketquellen werden aktualisiert"], false)
            append(["E: Sperre nicht verfügbar"], true)
            const markup = "<b>fett</b> &amp; <img src=\"file:///etc/hostname\"> <a href=\"x\">Link</a>"
            append([markup, "eins\nzwei"], false)
            append([""], false)

            const paragraphs = plainText().split("\u2029")
            compare(paragraphs, ["Paketquellen werden aktualisiert", "E: Sperre nicht verfügbar", markup,
                                 "eins zwei", ""])
            const html = output.text
            verify(!/<img|<a |<b>/.test(html), "no element made from the controller's text")
            const red = /<span style="[^"]*color:#ff0000;[^"]*">([^<]*)<\/span>/.exec(html)
            verify(red, "a red span")
            compare(red[1], "E: Sperre nicht verfügbar")
            compare(html.match(/color:#ff0000/g).length, 1, "only the standard-error text is red")
        }

        // An empty first text is the first paragraph, also after clearing.
        function test_anEmptyFirstTextIsAParagraph() {
            append(["", "zwei"], false)
            compare(plainText().split("\u2029"), ["", "zwei"])
            mouseClick(byName("clearButton"))
            compare(output.length, 0)
            append(["", "", "drei"], true)
            compare(plainText().split("\u2029"), ["", "", "drei"])
        }

        // The console draws only the paragraphs in view: scrolled back to
        // its start, the first lines are drawn again.
        function test_scrolledBackTheFirstLinesAreDrawn() {
            const lines = []
            for (let line = 1; line <= 80; ++line)
                lines.push("Zeile " + line + " mit etwas Text")
            append(lines, false)
            verify(flick.contentY > output.height / 2, "the end is in view")
            flick.contentY = 0
            const litAtTop = () => {
                const image = grabImage(output)
                let lit = 0
                for (let y = 0; y < 20; y += 2) {
                    for (let x = 0; x < 200; x += 2) {
                        const c = image.pixel(x, y)
                        if (c.r > 0.7 && c.g > 0.7 && c.b > 0.7)
                            ++lit
                    }
                }
                return lit
            }
            tryVerify(() => litAtTop() > 20, 2000, "the first line is drawn")
        }

        // What the controller wrote before a console existed shows in it.
        function test_aNewConsoleShowsTheHistory() {
            append(["vorher eins", "vorher zwei"], false)
            const later = laterConsole.createObject(root)
            const laterOutput = findChild(later, "consoleText")
            tryVerify(() => laterOutput.getText(0, laterOutput.length).endsWith("vorher eins\u2029vorher zwei"))
            append(["danach"], true, laterOutput)
            verify(laterOutput.getText(0, laterOutput.length).endsWith("vorher zwei\u2029danach"))
            later.destroy()
        }

        // The console keeps its last 10 000 paragraphs; older ones leave from the top.
        function test_keepsTheLastTenThousand() {
            const lines = []
            for (let line = 1; line <= 10005; ++line)
                lines.push("Zeile " + line)
            const kept = lines.slice(-10000)
            const keptLength = kept.reduce((sum, text) => sum + text.length, kept.length - 1)
            // The number of the last line shown: its tail is cheap to read.
            const lastShown = () => {
                const tail = /Zeile (\d+)$/.exec(output.getText(Math.max(0, output.length - 16), output.length))
                return tail ? Number(tail[1]) : 0
            }
            // Paced to a share of the GUI thread, a slow build (emulated, say)
            // takes many turns: wait as long as the lines keep coming.
            BackendControl.appendShellOutput(lines, false)
            waitWhileGrowing(() => lastShown() === lines.length, lastShown, 30000, "the last line shown")
            compare(output.length, keptLength)
            const paragraphs = plainText().split("\u2029")
            compare(paragraphs.length, 10000)
            compare(paragraphs[0], "Zeile 6")
            compare(paragraphs[9999], "Zeile 10005")
        }

        // A hidden console keeps its font size and takes the new one when it shows.
        function test_fontSizeWhileHidden() {
            const shown = Gui.fSizeS
            compare(output.font.pointSize, shown)
            view.visible = false
            BackendControl.set("Gui.fSizeS", shown + 2)
            compare(output.font.pointSize, shown)
            view.visible = true
            compare(output.font.pointSize, shown + 2)
            BackendControl.set("Gui.fSizeS", shown)
            compare(output.font.pointSize, shown)
        }

        function test_textColourFollowsTheTheme() {
            compare(output.color, Qt.color("white"))
            Common.theme = Material.Light
            compare(output.color, Qt.color("black"))
            Common.theme = Material.Dark
            compare(output.color, Qt.color("white"))
        }

        // Fifty lines into a console that shows about twenty: after each the end is in
        // view, also after the operator scrolled up; clearing shows the top again.
        function test_followsTheEnd() {
            let scrolled = false
            for (let line = 1; line <= 50; ++line) {
                if (line === 40) {
                    flick.contentY = 0
                    scrolled = true
                }
                append(["Zeile " + line], line % 7 === 0)
                if (flick.contentHeight > flick.height)
                    compare(flick.contentY, flick.contentHeight - flick.height, "after line " + line)
                else
                    compare(flick.contentY, 0, "after line " + line)
            }
            verify(scrolled && flick.contentHeight > 2 * flick.height, "the lines overflow the console")
            const last = output.positionToRectangle(output.length)
            compare(Math.round(last.y + last.height - flick.contentY), Math.round(flick.height))
            mouseClick(byName("clearButton"))
            compare(output.length, 0)
            compare(flick.contentY, 0)
        }

        function test_selectCopyClear() {
            const select = byName("selectTextButton")
            const copy = byName("copyButton")
            const clear = byName("clearButton")
            verify(!copy.enabled && !clear.enabled, "nothing to copy or clear")
            append(["Entpacken von lavorix (2506031) und weiteren Paketen"], false)
            verify(clear.enabled)
            verify(!copy.enabled)

            dragOverText()
            compare(output.selectedText, "", "selection by pointer is off")
            verify(!select.active)
            mouseClick(select)
            verify(select.active && consoleTab.selectByPointer)
            dragOverText()
            verify(output.selectedText.length > 5, "dragging selects")
            verify(copy.enabled)

            clipboardProbe.text = ""
            mouseClick(copy)
            compare(toast.text, "Text in die Zwischenablage kopiert")
            compare(toast.imgUrl, "qrc:/tavrik/base/img/info-circle.svg")
            compare(toast.color, Qt.rgba(0, 0, 0, 0))
            compare(toast.duration, 1000)
            verify(toast.opened || toast.visible)
            clipboardProbe.paste()
            compare(clipboardProbe.text, output.selectedText)
            verify(output.selectedText !== "", "the selection stays when the console loses the focus")
            tryVerify(() => !toast.visible, 3000, "the toast closes by itself")

            mouseClick(select)
            verify(!select.active && !consoleTab.selectByPointer)
            mouseClick(clear)
            compare(output.length, 0)
            verify(!clear.enabled && !copy.enabled)
        }

        function test_busyWhileLocked() {
            const busy = byName("consoleBusy")
            verify(!busy.running)
            BackendControl.set("Shell.locked", true)
            verify(busy.running)
            append(["läuft"], false)
            for (const name of ["selectTextButton", "clearButton"])
                verify(byName(name).enabled, name)
            BackendControl.set("Shell.locked", false)
            verify(!busy.running)
        }

        // Only in debug mode; there it asks the controller for test output.
        function test_testButton() {
            const test = byName("testButton")
            compare(Gui.debug, false)
            verify(!test.visible)
            test.visible = true
            mouseClick(test)
            compare(root.requests, [[Shell.TestConsole, null]])
            test.visible = Qt.binding(() => Gui.debug)
        }
    }
}
