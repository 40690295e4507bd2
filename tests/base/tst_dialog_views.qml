import QtQuick
import QtQuick.Controls
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

// What the message, question and power dialogs show and do.
Item {
    id: root

    width: 800
    height: 1000

    property int currentId: 0

    Connections {
        target: Gui
        function onToPy(key, value) {
            if (key === Gui.DialogData && value.current !== undefined)
                root.currentId = value.current === null ? 0 : value.current[0]
        }
    }

    PowerPopup { id: power }

    SignalSpy {
        id: messageSpy

        target: Gui
        signalName: "message"
    }

    TestCase {
        name: "DialogViews"
        when: windowShown

        function initTestCase() {
            Dialogs.overlay = Overlay.overlay
            Common.w1 = Qt.binding(() => root.width)
            Common.h = Qt.binding(() => root.height)
        }

        function init() {
            messageSpy.clear()
        }

        function cleanup() {
            power.close()
            while (Dialogs.popupActive) {
                const before = root.currentId
                Dialogs.rejectCurrent()
                tryVerify(() => root.currentId !== before)
            }
            tryVerify(() => !power.visible)
        }

        function current() {
            const entry = Dialogs.getOpenDialogById(root.currentId)
            verify(entry, "an open dialog")
            tryVerify(() => entry[0].opened)
            return entry[0]
        }

        function visibleButtonTexts(row) {
            const texts = []
            for (let i = 0; i < row.children.length; ++i) {
                const child = row.children[i]
                if (child instanceof Button && child.visible)
                    texts.push(child.text)
            }
            return texts
        }

        function frames() {
            return [
                { file: "a.py", func: "main", lineNo: 12, lineStr: "run()", pathAbs: "/opt/ctrl/a.py", pathRel: "ctrl/a.py" },
                { file: "b.py", func: "<module>", lineNo: 3, lineStr: "", pathAbs: "/usr/lib/b.py", pathRel: "../lib/b.py" },
                { file: "c.py", func: "f", lineNo: 7, lineStr: "x = '<b>fett</b>'", pathAbs: "/c.py", pathRel: "c.py" },
            ]
        }

        function sectionTexts(dialog) {
            const column = findChild(dialog.contentItem, "sectionColumn")
            const texts = []
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i] instanceof Label)
                    texts.push([column.children[i].text, column.children[i].textFormat])
            }
            return texts
        }

        function test_longTextKeepsTheButtonsOnScreen_data() {
            let text = ""
            for (let i = 1; i <= 300; ++i)
                text += "Zeile " + i + "<br>"
            return [
                { tag: "message", open: () => Dialogs.message("Viel Text", text, "warning"), button: "okButton" },
                { tag: "question", open: () => Dialogs.question("Viel Text", text, { no: "Abbrechen" }), button: "noButton" },
                { tag: "exception with traceback", open: () => Dialogs.message("Fehler", text, "error", { traceback: frames() }),
                  button: "okButton" },
            ]
        }

        function test_longTextKeepsTheButtonsOnScreen(data) {
            const dialog = data.open()
            tryVerify(() => dialog.opened)
            verify(dialog.height <= root.height, "dialog " + dialog.height)
            const button = dialog[data.button]
            verify(button.visible)
            const bottom = button.mapToItem(root, 0, button.height).y
            const top = button.mapToItem(root, 0, 0).y
            verify(top >= 0 && bottom <= root.height, "button from " + top + " to " + bottom)
            const area = dialog.textArea
            verify(area.interactive, "the text scrolls")
            verify(area.contentHeight > area.height)
            area.contentY = area.contentHeight - area.height
            const last = area.label.mapToItem(root, 0, area.label.height).y
            verify(last <= bottom, "the end of the text can be scrolled into view")
            mouseClick(button)
            tryVerify(() => !Dialogs.popupActive)
        }

        function test_shortTextNeedsNoScrolling() {
            const dialog = Dialogs.message("Kurz", "Eine Zeile")
            tryVerify(() => dialog.opened)
            verify(!dialog.textArea.interactive)
            compare(dialog.textArea.height, 100)
        }

        function test_tracebackSection_data() {
            return [
                { tag: "every frame", cut: false, cutLines: [] },
                { tag: "outer frames left out", cut: true, cutLines: [["\u2026", Text.PlainText]] },
            ]
        }

        // The section is made when it is first shown, not with the dialog:
        // laying out long frames hidden stopped the GUI thread for seconds.
        function test_tracebackSection(data) {
            const dialog = Dialogs.message("ValueError", "kaputt", "error", { traceback: frames(), tracebackCut: data.cut })
            tryVerify(() => dialog.opened)
            compare(visibleButtonTexts(dialog.okButton.parent), ["Traceback", "OK"])
            const section = findChild(dialog.contentItem, "section")
            verify(!section.visible)
            compare(findChild(dialog.contentItem, "sectionColumn"), null, "nothing of the section made yet")
            mouseClick(findChild(dialog.contentItem, "tracebackButton"))
            verify(section.visible)
            compare(sectionTexts(dialog), [["Traceback (letzter Aufruf zum Schluss):", Text.PlainText]].concat(data.cutLines, [
                ["Datei ctrl/a.py, Zeile 12, in Funktion main:\n  run()", Text.PlainText],
                ["Datei /usr/lib/b.py, Zeile 3, in Funktion <module>", Text.PlainText],
                ["Datei c.py, Zeile 7, in Funktion f:\n  x = '<b>fett</b>'", Text.PlainText],
            ]))
            mouseClick(findChild(dialog.contentItem, "tracebackButton"))
            verify(!section.visible)
        }

        function test_detailsWinOverTraceback() {
            const dialog = Dialogs.message("Titel", "Text", "info", { details: "Mehr dazu", traceback: frames(), time: "12:00" })
            tryVerify(() => dialog.opened)
            compare(visibleButtonTexts(dialog.okButton.parent), ["Details", "OK"])
            compare(findChild(dialog.contentItem, "timeLabel").text, "12:00")
            mouseClick(findChild(dialog.contentItem, "detailsButton"))
            verify(findChild(dialog.contentItem, "section").visible)
            compare(sectionTexts(dialog), [["Mehr dazu", Text.AutoText]])
        }

        function test_messageShowsRichText() {
            const dialog = Dialogs.message("Titel", "Zeile 1<br><b>fett</b>", "success")
            tryVerify(() => dialog.opened)
            compare(dialog.textArea.label.textFormat, Text.RichText)
            const label = dialog.textArea.label
            const twoLines = label.implicitHeight
            dialog.text = "Zeile 1"
            verify(label.implicitHeight < twoLines * 0.75, "the line break is a break: " + twoLines)
            compare(String(dialog.color), "#008000")
        }

        function test_escapeClosesMessageButAClickOutsideDoesNot() {
            const dialog = Dialogs.message("Titel", "Text")
            tryVerify(() => dialog.opened)
            mouseClick(root, 5, 5)
            wait(50)
            verify(dialog.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !Dialogs.popupActive)
        }

        function test_questionButtonsSitAtTheRightInOrder() {
            const dialog = Dialogs.question("Frage", "Wirklich?", { no: "Abbrechen" })
            tryVerify(() => dialog.opened)
            compare(visibleButtonTexts(dialog.yesButton.parent), ["OK", "Abbrechen"])
            verify(dialog.yesButton.x < dialog.noButton.x)
            compare(dialog.noButton.x + dialog.noButton.width, dialog.yesButton.parent.width)
        }

        // The controller's button texts: short ones keep their buttons' size,
        // long ones shrink both buttons into the dialog, cut short at the end.
        function test_questionButtonsStayInTheDialog_data() {
            const wordy = "Ja, den Kessel jetzt über alle Ventile vollständig entleeren"
            return [
                { tag: "short", yes: "Ja", no: "Nein", cut: false },
                { tag: "long", yes: wordy, no: wordy + " und nicht spülen", cut: true },
            ]
        }

        function test_questionButtonsStayInTheDialog(data) {
            const dialog = Dialogs.question("Frage", "Wirklich?", { yes: data.yes, no: data.no })
            tryVerify(() => dialog.opened)
            const yes = dialog.yesButton
            const no = dialog.noButton
            verify(yes.x >= 0, "yes from " + yes.x)
            verify(yes.x + yes.width <= no.x, "yes before no")
            fuzzyCompare(no.x + no.width, yes.parent.width, 0.5)
            compare([yes.text, no.text], [data.yes, data.no])
            compare(no.contentItem.label.truncated, data.cut)
            if (!data.cut)
                compare([yes.width, no.width], [yes.implicitWidth, no.implicitWidth])
            mouseClick(no)
            tryVerify(() => !Dialogs.popupActive)
        }

        function test_questionWithoutYesCannotBeAccepted() {
            const dialog = Dialogs.question("Frage", "Nur lesen", { yes: null, no: "Schließen" })
            tryVerify(() => dialog.opened)
            compare(visibleButtonTexts(dialog.yesButton.parent), ["Schließen"])
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"accepted\" }", root)
            spy.target = dialog
            dialog.accept()
            compare(spy.count, 0)
            tryVerify(() => !Dialogs.popupActive)
        }

        // The fake commands fail on purpose here: a failing command is reported with its name.
        function test_powerPopupButtons_data() {
            return [
                { tag: "Herunterfahren", title: "Herunterfahren", text: "Soll die Maschine wirklich heruntergefahren werden?",
                  report: ["Poweroff", "'poweroff' hat den Fehlercode 1 zurückgegeben", "error"] },
                { tag: "Neu starten", title: "Reboot", text: "Soll die Maschine wirklich neu gestartet werden?",
                  report: ["Reboot", "'reboot' hat den Fehlercode 1 zurückgegeben", "error"] },
            ]
        }

        function test_powerPopupButtons(data) {
            power.open()
            tryVerify(() => power.opened)
            const button = Array.from(power.contentItem.children).find(child => child.text === data.tag)
            mouseClick(button)
            const question = current()
            compare(question.title, data.title)
            compare(question.text, data.text)
            compare(visibleButtonTexts(question.yesButton.parent), ["OK", "Abbrechen"])
            tryVerify(() => !power.visible)
            compare(messageSpy.count, 0)
            mouseClick(question.yesButton)
            // The command's result comes through the event loop.
            tryCompare(messageSpy, "count", 1)
            compare(Array.from(messageSpy.signalArguments[0]).slice(0, 3), data.report)
        }

        // A second tap on OK while the question closes runs no second command.
        function test_powerQuestionRunsItsCommandOnce() {
            Dialogs.poweroffQuestion()
            const question = current()
            mouseClick(question.yesButton)
            verify(question.visible, "still closing")
            mouseClick(question.yesButton)
            tryVerify(() => !Dialogs.popupActive)
            compare(messageSpy.count, 1)
            compare(Array.from(messageSpy.signalArguments[0]).slice(0, 3),
                    ["Poweroff", "'poweroff' hat den Fehlercode 1 zurückgegeben", "error"])
        }

        function test_enterInPowerPopupAsksForPowerOff() {
            power.open()
            tryVerify(() => power.opened)
            keyClick(Qt.Key_Return)
            compare(current().title, "Herunterfahren")
            tryVerify(() => !power.visible)
        }

        function test_cancelledPowerQuestionRunsNothing() {
            Dialogs.rebootQuestion()
            mouseClick(current().noButton)
            tryVerify(() => !Dialogs.popupActive)
            compare(messageSpy.count, 0)
        }

        function test_powerPopupGeometry() {
            power.open()
            tryVerify(() => power.opened)
            compare(power.width, 450)
            compare(power.x, (root.width - 450) / 2)
            compare(power.y, (root.height - power.implicitHeight) / 2)
            Common.w1 = 300
            compare(power.width, 300)
            Common.w1 = Qt.binding(() => root.width)
        }
    }
}
