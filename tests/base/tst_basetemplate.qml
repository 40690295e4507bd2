import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

// The window base: the Ready report, theme and size for Common, and the
// dialogs the controller asks for through Gui.
Item {
    id: root

    width: 100
    height: 100

    // Every report to the controller, as [key, JSON text of the value].
    property var reports: []
    property var window: null

    Connections {
        target: Gui
        function onToPy(key, value) {
            root.reports.push([key, JSON.stringify(value)])
        }
    }

    Component {
        id: windowComponent

        BaseTemplate {
            width: 800
            height: 900
        }
    }

    TextEdit {
        id: richText

        visible: false
        textFormat: TextEdit.AutoText
    }

    TestCase {
        name: "BaseTemplate"
        when: windowShown

        property var startReports: []
        property int startTheme: -1

        function frame() {
            return { file: "a.py", func: "main", lineNo: 4, lineStr: "boom()", pathAbs: "/opt/a.py", pathRel: "a.py" }
        }

        // What a label of this text format shows of `text`.
        function shownText(label) {
            richText.textFormat = label.textFormat
            richText.text = label.text
            return richText.getText(0, richText.length)
        }

        function titleLabel(dialog) {
            return dialog.contentItem.children[0]
        }

        function currentDialog() {
            const last = root.reports.filter(r => r[0] === Gui.DialogData && r[1].includes("current")).pop()
            const id = JSON.parse(last[1]).current[0]
            const entry = Dialogs.getOpenDialogById(id)
            // What the controller posts gets its dialog when it comes up.
            tryVerify(() => entry[0] instanceof Popup && entry[0].opened)
            return entry[0]
        }

        function initTestCase() {
            // Posted before the window exists: held back until start-up declares Gui ready.
            BackendControl.postMessage("Früh", "Erste Meldung", "info")
            BackendControl.postException({ type: "RuntimeError", text: "früher Fehler", root: "", withTraceback: false })
            BackendControl.postMessage("Früh 2", "Zweite Meldung", "warning")
            compare(root.reports.length, 0)
            root.window = windowComponent.createObject(root)
            startTheme = root.window.Material.theme
            // As start-up does once the window has shown its first frame.
            root.window.reportReady()
            BackendControl.setGuiReady()
            startReports = root.reports.slice()
            closeAll()
        }

        function closeAll() {
            // Until the stack is empty; a removal report names the new current dialog.
            while (Dialogs.popupActive) {
                const before = root.reports.length
                Dialogs.rejectCurrent()
                tryVerify(() => root.reports.slice(before).some(r => r[1].includes("current")))
            }
        }

        function init() {
            root.reports = []
        }

        function cleanup() {
            closeAll()
            root.window.setTheme(Material.Light)
        }

        function test_readyOnceBeforeTheHeldBackMessages() {
            const keys = startReports.map(r => r[0])
            compare(keys.filter(k => k === Gui.Ready).length, 1)
            compare(startReports[0], [Gui.Ready, "null"])
            compare(startReports.slice(1, 4).map(r => JSON.parse(r[1]).current[1]), [null, null, null])
            const ids = startReports.slice(1, 4).map(r => JSON.parse(r[1]).current[0])
            compare(ids, [-1, -2, -3])
            compare(Dialogs.getOpenDialogById(-1), undefined, "closed by initTestCase")
        }

        function test_themeAccentAndSize() {
            compare(startTheme, Material.Light, "Gui.darkThemeEnabled is false")
            verify(!Common.isDarkTheme)
            root.window.setTheme(Material.Dark)
            compare(Common.theme, Material.Dark)
            verify(Common.isDarkTheme)
            compare(String(root.window.Material.accent), "#6fa4ce")
            compare(Common.w1, root.window.width)
            compare(Common.h, root.window.height)
            compare(Common.windowSize, Common.Md)
            root.window.width = 500
            tryCompare(Common, "w1", 500)
            compare(Common.windowSize, Common.Sm)
            root.window.width = 800
            tryCompare(Common, "windowSize", Common.Md)
            compare(Dialogs.overlay, root.window.Overlay.overlay)
        }

        function test_message() {
            BackendControl.postMessage("Titel", "Zeile<br><b>fett</b>", "warning")
            const dialog = currentDialog()
            verify(JSON.parse(root.reports[0][1]).current[0] < 0, "an automatic id")
            compare(dialog.title, "Titel")
            compare(dialog.text, "Zeile<br><b>fett</b>")
            compare(dialog.color, Common.colorWarning)
            compare(dialog.parent, root.window.Overlay.overlay)
        }

        function test_question() {
            BackendControl.question("Frage", "Wirklich <b>löschen</b>?", { id: 12, yes: "Ja", no: "Abbrechen", category: "error" })
            compare(root.reports, [[Gui.DialogData, '{"current":[12,null]}']])
            const dialog = currentDialog()
            compare([dialog.title, dialog.text, dialog.yes, dialog.no, String(dialog.color)],
                    ["Frage", "Wirklich <b>löschen</b>?", "Ja", "Abbrechen", "#ff0000"])
        }

        function test_closeDialog_data() {
            return [
                { tag: "reject", accept: false, expect: ['{"12":{"a":false}}', '{"12":{"a":false},"current":null}'] },
                { tag: "accept", accept: true, expect: ['{"12":{"a":true}}', '{"12":{"a":true},"current":null}'] },
            ]
        }

        function test_closeDialog(data) {
            BackendControl.question("Frage", "Text", { id: 12, yes: "Ja", no: "Nein" })
            currentDialog()
            root.reports = []
            Gui.closeDialog(99, true)
            compare(root.reports.length, 0, "an id that is not open is ignored")
            Gui.closeDialog(12, data.accept)
            tryCompare(root.reports, "length", 2)
            compare(root.reports.map(r => r[1]), data.expect)
        }

        function test_closeCurrentDialog() {
            Dialogs.message("Unten", "Text")
            const dialog = Dialogs.question("Oben", "Text", { no: "Nein" })
            tryVerify(() => dialog.opened)
            const id = JSON.parse(root.reports[1][1]).current[0]
            let accepted = 0
            dialog.accepted.connect(() => accepted++)
            Gui.closeCurrentDialog(true)
            compare(accepted, 1)
            tryVerify(() => root.reports.length === 3)
            compare(JSON.parse(root.reports[2][1])[String(id)], { a: true })
            Gui.closeCurrentDialog(false)
            tryVerify(() => !Dialogs.popupActive)
            BackendControl.captureMessages()
            Gui.closeCurrentDialog(false)
            verify(BackendControl.capturedMessages().includes("Dialogs.rejectCurrent() --> kein Dialog offen"))
        }

        function test_fullscreen() {
            Gui.fullscreen = true
            tryCompare(root.window, "visibility", Window.FullScreen)
            Gui.fullscreen = false
            tryVerify(() => root.window.visibility !== Window.FullScreen)
        }

        function test_exception_data() {
            return [
                { tag: "with traceback", withTraceback: true, traceCut: false, buttons: ["Traceback", "OK"] },
                { tag: "with outer frames left out", withTraceback: true, traceCut: true, buttons: ["Traceback", "OK"] },
                { tag: "without traceback", withTraceback: false, traceCut: false, buttons: ["OK"] },
            ]
        }

        function test_exception(data) {
            BackendControl.captureMessages()
            BackendControl.postException({ type: "ValueError", text: "falscher Wert", root: "/opt",
                                           withTraceback: data.withTraceback, trace: [frame()], traceCut: data.traceCut })
            const dialog = currentDialog()
            compare(dialog.tracebackCut, data.traceCut)
            compare(shownText(titleLabel(dialog)), "ValueError")
            compare(shownText(dialog.textArea.label), "falscher Wert")
            compare(String(dialog.color), "#ff0000")
            const buttons = []
            const row = dialog.okButton.parent
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i] instanceof Button && row.children[i].visible)
                    buttons.push(row.children[i].text)
            }
            compare(buttons, data.buttons)
            verify(BackendControl.capturedMessages().some(line => line.startsWith("onException: {")
                                                          && line.includes('"type":"ValueError"')))
        }

        // Type and text come from Python: markup in them is shown, never applied;
        // a line break shows as rich text shows it, as a space.
        function test_exceptionTextIsShownLiterally_data() {
            const image = "<img src=\"file:///usr/share/bootstrap-icons/svg/x.svg\" width=\"300\" height=\"300\">"
            return [
                { tag: "conversion failure", type: "<KONVERTIERUNGSFEHLER_PY->QT>", text: "<KONVERTIERUNGSFEHLER_PY->QT>" },
                { tag: "local image", type: "Error " + image, text: image + " & <b>fett</b>" },
                { tag: "network image", type: "<img src=\"http://example.com/a.png\" width=\"300\" height=\"300\">",
                  text: "<img src=\"http://example.com/a.png\" width=\"300\" height=\"300\">" },
                { tag: "ampersand and line break", type: "A & B", text: "a &amp; b\nzweite Zeile",
                  shows: "a &amp; b zweite Zeile" },
            ]
        }

        function test_exceptionTextIsShownLiterally(data) {
            BackendControl.postException({ type: data.type, text: data.text, root: "", withTraceback: false })
            const dialog = currentDialog()
            compare(shownText(titleLabel(dialog)), data.type)
            compare(shownText(dialog.textArea.label), data.shows ?? data.text)
            const lineHeight = dialog.okButton.height
            verify(dialog.textArea.label.implicitHeight < 2.5 * lineHeight, "no picture in the text")
            verify(titleLabel(dialog).implicitHeight < 2.5 * lineHeight, "no picture in the title")
        }
    }
}
