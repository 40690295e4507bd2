import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

// The input dialog: required input, the caller's error text, password mode, the veil.
Item {
    id: root

    width: 800
    height: 1000

    Button {
        id: underTheVeil

        x: 10
        y: 10
        text: "Darunter"
    }

    TestCase {
        name: "InputDialog"
        when: windowShown

        property var dialog: null
        property var acceptedTexts: []
        property int rejections: 0

        function initTestCase() {
            Dialogs.overlay = Overlay.overlay
            Common.w1 = Qt.binding(() => root.width)
            Common.h = Qt.binding(() => root.height)
            Common.mainHeight = 700
        }

        function openInput(options) {
            acceptedTexts = []
            rejections = 0
            dialog = Dialogs.input("Name", "Wie soll die Kurve heißen?", options)
            dialog.accepted.connect(text => acceptedTexts.push(text))
            dialog.rejected.connect(() => rejections++)
            tryVerify(() => dialog.popup.opened)
            verify(dialog.input.activeFocus)
            return dialog
        }

        function cleanup() {
            if (Dialogs.popupActive) {
                dialog.close()
                tryVerify(() => !Dialogs.popupActive)
            }
        }

        // Enter and the OK button follow one rule, the caller's error text included.
        function test_acceptRule_data() {
            const cases = [
                { tag: "input", value: "Kurve 1", errorText: "", accepted: true, errorAfter: "" },
                { tag: "empty input", value: "", errorText: "", accepted: false, errorAfter: "Es ist eine Eingabe erforderlich" },
                { tag: "caller's error", value: "Kurve 1", errorText: "Name bereits vergeben", accepted: false,
                  errorAfter: "Name bereits vergeben" },
            ]
            const rows = []
            for (const way of ["Enter", "OK"]) {
                for (const c of cases)
                    rows.push(Object.assign({}, c, { tag: c.tag + " by " + way, way: way }))
            }
            return rows
        }

        function test_acceptRule(data) {
            openInput({ text: data.value })
            dialog.errorText = data.errorText
            compare(dialog.yesButton.enabled, data.errorText === "")
            if (data.way === "Enter")
                keyClick(Qt.Key_Return)
            else
                mouseClick(dialog.yesButton)
            compare(acceptedTexts, data.accepted ? [data.value] : [])
            compare(dialog.errorText, data.errorAfter)
            if (data.accepted) {
                tryVerify(() => !Dialogs.popupActive)
            } else {
                wait(50)
                verify(dialog.popup.opened)
                verify(!dialog.yesButton.enabled)
            }
        }

        function test_callerClearsItsError() {
            openInput({ text: "Kurve 1" })
            dialog.errorText = "Name bereits vergeben"
            keyClick(Qt.Key_Return)
            compare(acceptedTexts, [])
            dialog.errorText = ""
            keyClick(Qt.Key_Enter)
            compare(acceptedTexts, ["Kurve 1"])
        }

        function test_typingAndDeletingRequiresInput() {
            openInput({})
            keyClick("a")
            compare(dialog.errorText, "")
            keyClick(Qt.Key_Backspace)
            compare(dialog.errorText, "Es ist eine Eingabe erforderlich")
            verify(!dialog.yesButton.enabled)
            const errorLabel = Array.from(dialog.input.parent.children).find(child => child.text === dialog.errorText)
            verify(errorLabel.visible)
            compare(String(errorLabel.color), String(Material.color(Material.Red)))
            keyClick("b")
            compare(dialog.errorText, "")
            verify(!errorLabel.visible)
            mouseClick(dialog.yesButton)
            compare(acceptedTexts, ["b"])
        }

        function test_notRequiredAcceptsEmpty() {
            openInput({})
            dialog.required = false
            keyClick(Qt.Key_Return)
            compare(acceptedTexts, [""])
        }

        function test_escapeAndNoButtonReject_data() {
            return [{ tag: "Escape" }, { tag: "Abbrechen" }]
        }

        function test_escapeAndNoButtonReject(data) {
            openInput({ text: "x" })
            dialog.errorText = "Fehler"
            if (data.tag === "Escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(dialog.noButton)
            compare(rejections, 1)
            compare(acceptedTexts, [])
            compare(dialog.errorText, "")
            tryVerify(() => !Dialogs.popupActive)
        }

        function test_passwordEye() {
            openInput({ password: true, text: "geheim" })
            compare(dialog.input.echoMode, TextInput.Password)
            verify(dialog.eyeButton.visible)
            verify(dialog.eyeButton.x + dialog.eyeButton.width <= dialog.noButton.x, "left of Abbrechen")
            compare(String(dialog.eyeButton.icon.source), "qrc:/tavrik/base/img/eye.svg")
            mouseClick(dialog.eyeButton)
            compare(dialog.input.echoMode, TextInput.Normal)
            compare(String(dialog.eyeButton.icon.source), "qrc:/tavrik/base/img/eye-slash.svg")
            verify(dialog.password, "the eye leaves password alone")
            mouseClick(dialog.eyeButton)
            compare(dialog.input.echoMode, TextInput.Password)
            dialog.password = false
            compare(dialog.input.echoMode, TextInput.Normal)
            verify(!dialog.eyeButton.visible)
        }

        function test_plainInputHasNoEye() {
            openInput({})
            compare(dialog.input.echoMode, TextInput.Normal)
            verify(!dialog.eyeButton.visible)
            compare(dialog.input.inputMethodHints & (Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase),
                    Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase)
        }

        function test_noButtonHidden() {
            openInput({ password: true })
            dialog.no = ""
            verify(!dialog.noButton.visible)
            verify(dialog.eyeButton.visible)
            verify(dialog.eyeButton.x + dialog.eyeButton.width <= dialog.yesButton.x)
        }

        function test_veilCoversTheWindowAboveTheKeyboard() {
            let clicks = 0
            underTheVeil.clicked.connect(() => clicks++)
            mouseClick(underTheVeil)
            compare(clicks, 1)
            openInput({})
            compare(dialog.width, root.width)
            compare(dialog.height, 700)
            verify(dialog.visible)
            compare(dialog.popup.x, (root.width - dialog.popup.width) / 2)
            compare(dialog.popup.y, (700 - dialog.popup.implicitHeight) / 2)
            mouseClick(underTheVeil)
            compare(clicks, 1)
            verify(dialog.popup.opened)
            dialog.close()
            tryVerify(() => !Dialogs.popupActive)
            mouseClick(underTheVeil)
            compare(clicks, 2)
        }

        function test_widthFollowsTheWindow() {
            openInput({})
            compare(dialog.popup.width, 450)
            Common.w1 = 320
            compare(dialog.popup.width, 320)
            Common.w1 = Qt.binding(() => root.width)
        }

        function test_reset() {
            openInput({ password: true, text: "x", category: "error" })
            compare(String(dialog.color), "#ff0000")
            dialog.yes = "Speichern"
            dialog.no = ""
            dialog.errorText = "Fehler"
            BackendControl.captureMessages()
            dialog.reset()
            verify(BackendControl.capturedMessages().includes("input dialog resetted"))
            compare([dialog.password, dialog.value, dialog.errorText, dialog.title, dialog.text, String(dialog.color),
                     dialog.yes, dialog.no, dialog.input.echoMode],
                    [false, "", "", "", "", "#808080", "OK", "Abbrechen", TextInput.Normal])
        }
    }
}
