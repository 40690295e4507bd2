import QtQuick
import QtQuick.Controls
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

// Stacks of messages and questions posted as the controller posts them, shown
// one by one as they are closed from the top. A process of its own: 8, 16 and
// 32 fill a fresh JavaScript Map or Set of Qt 6.4 exactly, and a delete from a
// full one read past its block (AddressSanitizer).
Item {
    id: root

    width: 100
    height: 100

    // The dialog reports to the controller, each as parsed from its JSON text.
    property var reports: []
    property var window: null

    Connections {
        target: Gui
        function onToPy(key, value) {
            if (key === Gui.DialogData)
                root.reports.push(JSON.parse(JSON.stringify(value)))
        }
    }

    Component {
        id: windowComponent

        BaseTemplate {
            width: 800
            height: 900
        }
    }

    TestCase {
        name: "PostedDialogs"
        when: windowShown

        function initTestCase() {
            root.window = windowComponent.createObject(root)
            root.window.reportReady()
            BackendControl.setGuiReady()
        }

        function init() {
            root.reports = []
        }

        // The dialog of `id` once it has come up and opened.
        function cameUp(id) {
            const up = () => {
                const entry = Dialogs.getOpenDialogById(id)
                return !!entry && entry[0] instanceof Popup && entry[0].opened
            }
            tryVerify(up, 5000, "dialog " + id + " up")
            return Dialogs.getOpenDialogById(id)[0]
        }

        // In the order they fill the table: each grows it to its next size.
        function test_closedFromTheTop_data() {
            return [8, 16, 32].map(count => ({ tag: count + " posted", count: count }))
        }

        function test_closedFromTheTop(data) {
            // Every fourth a question with an id of its own, the others messages.
            const isQuestion = n => n % 4 === 3
            for (let n = 0; n < data.count; ++n) {
                if (isQuestion(n))
                    BackendControl.question("Frage", "Text " + n, { id: 1000 + n, yes: "Ja", no: "Nein" })
                else
                    BackendControl.postMessage("Meldung", "Text " + n, "info")
            }
            tryVerify(() => root.reports.length === data.count, 5000, "all posted")
            const ids = root.reports.map(report => report.current[0])
            compare(ids.filter((id, n) => isQuestion(n)), ids.map((id, n) => 1000 + n).filter((id, n) => isQuestion(n)))

            // Closed in turns by the operator's tap and by the controller.
            for (let n = data.count - 1; n >= 0; --n) {
                const dialog = cameUp(ids[n])
                compare(dialog.text, "Text " + n)
                root.reports = []
                if (n % 2 === 0)
                    mouseClick(isQuestion(n) ? dialog.noButton : dialog.okButton)
                else
                    Gui.closeCurrentDialog(false)
                tryVerify(() => root.reports.some(report => "current" in report), 5000, "dialog " + ids[n] + " removed")
                const removal = root.reports.find(report => "current" in report)
                compare(removal[String(ids[n])], { a: false })
                compare(removal.current, n > 0 ? [ids[n - 1], null] : null)
            }
            verify(!Dialogs.popupActive)
        }
    }
}
