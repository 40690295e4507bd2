import QtQuick
import QtQuick.Controls
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

// The dialog stack: ids, the order of the stack and what the controller is told.
Item {
    id: root

    width: 800
    height: 1000

    // Every report to the controller, as [key, JSON text of the value].
    property var reports: []

    Connections {
        target: Gui
        function onToPy(key, value) {
            root.reports.push([key, JSON.stringify(value)])
        }
    }

    PowerPopup { id: power }

    Rectangle { id: notAPopup }

    // The least a custom question component offers; it counts its openings.
    Component {
        id: customQuestion

        QtObject {
            property string title
            property string text
            property color color
            property string yes
            property string no
            property string extra
            property int openings: 0
            property int timeout: 0
            property real level: 0
            property real x: 0

            signal accepted()
            signal rejected()
            signal closed()

            function open() {
                openings++
            }
        }
    }

    TestCase {
        id: testCase

        name: "Dialogs"
        when: windowShown

        property var objects: ({})

        function initTestCase() {
            Dialogs.overlay = Overlay.overlay
            Common.w1 = Qt.binding(() => root.width)
            Common.h = Qt.binding(() => root.height)
            Common.mainHeight = Qt.binding(() => root.height)
        }

        function init() {
            objects = {}
            root.reports = []
        }

        function cleanup() {
            for (const name in objects) {
                try {
                    objects[name].close()
                } catch (destroyed) {
                    // closed and destroyed by the test itself
                }
            }
            power.close()
            // What a test left posted: closed from the top, each once the one
            // above has gone.
            tryVerify(() => {
                const top = topEntry()
                if (top && (!(top[0] instanceof Popup) || top[0].opened))
                    Dialogs.rejectCurrent()
                return !Dialogs.popupActive
            })
            tryVerify(() => !power.visible)
        }

        // The stack's entry for the topmost id the reports name, if any.
        function topEntry() {
            for (let i = root.reports.length - 1; i >= 0; --i) {
                const report = JSON.parse(root.reports[i][1])
                if (report && report.current !== undefined)
                    return report.current === null ? undefined : Dialogs.getOpenDialogById(report.current[0])
            }
            return undefined
        }

        function button(container, text) {
            const stack = [container]
            while (stack.length > 0) {
                const item = stack.pop()
                if (item instanceof Button && item.text === text && item.visible)
                    return item
                for (let i = 0; i < item.children.length; ++i)
                    stack.push(item.children[i])
            }
            return null
        }

        // The input dialog is a veil around its popup.
        function waitUntilOpened(dialog) {
            const popup = dialog.popup ? dialog.popup : dialog
            tryVerify(() => popup.opened)
        }

        function clickButton(popup, text) {
            waitUntilOpened(popup)
            const found = button(popup.contentItem, text)
            verify(found, "button " + text)
            mouseClick(found)
        }

        // The next automatic id: a message is opened and closed for it.
        function nextAutoId() {
            const before = root.reports.length
            const probe = Dialogs.message("Probe", "")
            const id = JSON.parse(root.reports[before][1]).current[0]
            probe.close()
            tryCompare(root.reports, "length", before + 2)
            root.reports = []
            return id - 1
        }

        function resolve(text, base) {
            return text.replace(/\$(\d)/g, (match, k) => String(base - Number(k)))
        }

        function perform(step) {
            const name = step.on
            switch (step.act) {
            case "message":
                objects[name] = Dialogs.message("Meldung", "Text")
                waitUntilOpened(objects[name])
                break
            case "input":
                objects[name] = Dialogs.input("Eingabe", "Name?")
                waitUntilOpened(objects[name])
                break
            case "question":
                objects[name] = Dialogs.question("Frage", "Wirklich?", step.options)
                if (objects[name])
                    waitUntilOpened(objects[name])
                break
            case "openPopup":
                power.open()
                break
            case "closePopup":
                power.close()
                break
            case "acceptPopup":
                power.accept(step.value)
                break
            case "click":
                clickButton(name === "power" ? power : objects[name], step.text)
                break
            case "call":
                objects[name][step.method]()
                break
            case "key":
                waitUntilOpened(name === "power" ? power : objects[name])
                keyClick(step.key)
                break
            case "type":
                waitUntilOpened(objects[name])
                keyClick(step.text)
                keyClick(Qt.Key_Return)
                break
            case "acceptCurrent":
                Dialogs.acceptCurrent()
                break
            case "rejectCurrent":
                Dialogs.rejectCurrent()
                break
            default:
                fail("unknown step " + step.act)
            }
        }

        function test_sequences_data() {
            const DD = Gui.DialogData
            const PO = Gui.PopupOpened
            return [
                {
                    tag: "message, input and popup closed out of order",
                    steps: [
                        { act: "message", on: "m", expect: [[DD, '{"current":[$0,null]}']] },
                        { act: "input", on: "i", expect: [[DD, '{"current":[$1,null]}']] },
                        { act: "openPopup", expect: [[PO, 'true']] },
                        { act: "call", on: "m", method: "accept",
                          expect: [[DD, '{"$0":{"a":false},"current":[$2,null]}']] },
                        { act: "key", on: "power", key: Qt.Key_Escape,
                          expect: [[DD, '{"$2":{"a":false},"current":[$1,null]}'], [PO, 'false']] },
                        { act: "type", on: "i", text: "x",
                          expect: [[DD, '{"$1":{"a":true},"current":null}']] },
                    ]
                },
                {
                    tag: "a reopened popup gets a new id; accept carries its value",
                    steps: [
                        { act: "openPopup", expect: [[PO, 'true']] },
                        { act: "closePopup", expect: [[PO, 'false'], [DD, '{"$0":{"a":false},"current":null}']] },
                        { act: "openPopup", expect: [[PO, 'true']] },
                        { act: "acceptPopup", value: 42,
                          expect: [[DD, '{"$1":{"a":true,"v":42},"current":null}'], [PO, 'false']] },
                    ]
                },
                {
                    tag: "controller question answered yes above a message",
                    steps: [
                        { act: "message", on: "m", expect: [[DD, '{"current":[$0,null]}']] },
                        { act: "question", on: "q", options: { id: 12, yes: "Ja", no: "Abbrechen" },
                          expect: [[DD, '{"current":[12,null]}']] },
                        { act: "click", on: "q", text: "Ja",
                          expect: [[DD, '{"12":{"a":true}}'], [DD, '{"12":{"a":true},"current":[$0,null]}']] },
                        { act: "click", on: "m", text: "OK", expect: [[DD, '{"$0":{"a":false},"current":null}']] },
                    ]
                },
                {
                    tag: "an id that is open refuses the second question",
                    steps: [
                        { act: "question", on: "q", options: { id: 12, yes: "Ja", no: "Nein" },
                          expect: [[DD, '{"current":[12,null]}']] },
                        { act: "question", on: "again", options: { id: 12 }, expect: [] },
                        { act: "click", on: "q", text: "Nein",
                          expect: [[DD, '{"12":{"a":false}}'], [DD, '{"12":{"a":false},"current":null}']] },
                    ]
                },
                {
                    tag: "power-off question registered before the popup closes",
                    steps: [
                        { act: "openPopup", expect: [[PO, 'true']] },
                        { act: "click", on: "power", text: "Herunterfahren",
                          expect: [[DD, '{"current":[$1,"poweroff"]}'], [PO, 'false'],
                                   [DD, '{"$0":{"a":false},"current":[$1,"poweroff"]}']] },
                        { act: "rejectCurrent", expect: [[DD, '{"$1":{"a":false},"current":null}']] },
                    ]
                },
                {
                    tag: "accepting the power popup as current opens the power-off question",
                    steps: [
                        { act: "openPopup", expect: [[PO, 'true']] },
                        { act: "acceptCurrent",
                          expect: [[DD, '{"current":[$1,"poweroff"]}'], [DD, '{"$0":{"a":true},"current":[$1,"poweroff"]}'],
                                   [PO, 'false']] },
                        { act: "rejectCurrent", expect: [[DD, '{"$1":{"a":false},"current":null}']] },
                    ]
                },
                {
                    tag: "question without buttons: Enter closes it unaccepted",
                    steps: [
                        { act: "question", on: "q", options: { yes: null }, expect: [[DD, '{"current":[$0,null]}']] },
                        { act: "key", on: "q", key: Qt.Key_Return, expect: [[DD, '{"$0":{"a":false},"current":null}']] },
                    ]
                },
                {
                    tag: "Escape rejects the input and the message",
                    steps: [
                        { act: "message", on: "m", expect: [[DD, '{"current":[$0,null]}']] },
                        { act: "input", on: "i", expect: [[DD, '{"current":[$1,null]}']] },
                        { act: "key", on: "i", key: Qt.Key_Escape, expect: [[DD, '{"$1":{"a":false},"current":[$0,null]}']] },
                        { act: "key", on: "m", key: Qt.Key_Escape, expect: [[DD, '{"$0":{"a":false},"current":null}']] },
                    ]
                },
                {
                    tag: "the controller's question accepted as current",
                    steps: [
                        { act: "question", on: "q", options: { id: 7, no: "Nein", description: "wichtig" },
                          expect: [[DD, '{"current":[7,"wichtig"]}']] },
                        { act: "acceptCurrent", expect: [[DD, '{"7":{"a":true}}'], [DD, '{"7":{"a":true},"current":null}']] },
                    ]
                },
            ]
        }

        function test_sequences(data) {
            const base = nextAutoId()
            const expected = []
            for (const step of data.steps) {
                perform(step)
                // Keys go nowhere while a popup plays its closing transition.
                tryVerify(() => power.opened || !power.visible)
                for (const report of step.expect)
                    expected.push([report[0], resolve(report[1], base)])
                tryVerify(() => root.reports.length >= expected.length, 5000,
                          "after " + step.act + " " + (step.on || "") + ": " + JSON.stringify(root.reports))
                compare(root.reports, expected, "after " + step.act + " " + (step.on || ""))
            }
            tryVerify(() => !Dialogs.popupActive)
            tryVerify(() => !power.visible)
            compare(root.reports, expected, "nothing reported afterwards")
        }

        function countAnswers(target) {
            const counts = { accepted: 0, rejected: 0 }
            target.accepted.connect(() => counts.accepted++)
            target.rejected.connect(() => counts.rejected++)
            return counts
        }

        function answer(target, how) {
            switch (how[0]) {
            case "click":
                mouseClick(button((target.popup || target).contentItem, how[1]))
                break
            case "call":
                target[how[1]]()
                break
            case "acceptCurrent":
                Dialogs.acceptCurrent()
                break
            case "rejectCurrent":
                Dialogs.rejectCurrent()
                break
            }
        }

        // A second answer right after the first, while the dialog is still
        // closing, changes nothing: one answer, one report of each kind.
        function test_answersOnce_data() {
            const DD = Gui.DialogData
            const PO = Gui.PopupOpened
            const question = () => Dialogs.question("Frage", "Wirklich?", { id: 12, yes: "Ja", no: "Abbrechen" })
            const input = () => Dialogs.input("Eingabe", "Name?", { text: "Kurve" })
            const yes = [[DD, '{"12":{"a":true}}'], [DD, '{"12":{"a":true},"current":null}']]
            const no = [[DD, '{"12":{"a":false}}'], [DD, '{"12":{"a":false},"current":null}']]
            return [
                { tag: "Ja tapped twice", open: question, answers: [["click", "Ja"], ["click", "Ja"]],
                  expect: yes, signals: { accepted: 1, rejected: 0 } },
                { tag: "Ja, then Abbrechen", open: question, answers: [["click", "Ja"], ["click", "Abbrechen"]],
                  expect: yes, signals: { accepted: 1, rejected: 0 } },
                { tag: "Abbrechen, then Ja", open: question, answers: [["click", "Abbrechen"], ["click", "Ja"]],
                  expect: no, signals: { accepted: 0, rejected: 1 } },
                { tag: "closing the current dialog accepted, then rejected", open: question,
                  answers: [["acceptCurrent"], ["rejectCurrent"]], expect: yes, signals: { accepted: 1, rejected: 0 } },
                { tag: "rejected, then accepted by call", open: question, answers: [["call", "reject"], ["call", "accept"]],
                  expect: no, signals: { accepted: 0, rejected: 1 } },
                { tag: "input OK tapped twice", open: input, answers: [["click", "OK"], ["click", "OK"]],
                  expect: [[DD, '{"$0":{"a":true},"current":null}']], signals: { accepted: 1, rejected: 0 } },
                { tag: "input Abbrechen, then OK", open: input, answers: [["click", "Abbrechen"], ["click", "OK"]],
                  expect: [[DD, '{"$0":{"a":false},"current":null}']], signals: { accepted: 0, rejected: 1 } },
                { tag: "power popup accepted, then rejected",
                  open: () => { power.open(); return power },
                  answers: [["call", "accept"], ["call", "reject"]],
                  expect: [[DD, '{"$0":{"a":true},"current":null}'], [PO, 'false']], signals: { accepted: 1, rejected: 0 } },
            ]
        }

        function test_answersOnce(data) {
            const base = data.expect.some(r => r[1].includes("$")) ? nextAutoId() : 0
            const target = data.open()
            objects.target = target
            waitUntilOpened(target)
            const counts = countAnswers(target)
            root.reports = []
            const closing = target.popup ? target.popup : target
            answer(target, data.answers[0])
            verify(closing.visible && !closing.opened, "closing while the second answer comes")
            answer(target, data.answers[1])
            tryVerify(() => !closing.visible)
            compare(root.reports, data.expect.map(r => [r[0], resolve(r[1], base)]))
            compare(counts, data.signals)
            verify(!Dialogs.popupActive)
        }

        // A controller id of 0 or below is no id: the dialog gets an automatic
        // one, also when it equals the next automatic id, and both dialogs end
        // cleanly.
        function test_idsBelowOneAreAutomatic_data() {
            return [
                { tag: "question with the next automatic id", id: "$0", open: "question" },
                { tag: "question with -100", id: -100, open: "question" },
                { tag: "message with the next automatic id", id: "$0", open: "message" },
            ]
        }

        function test_idsBelowOneAreAutomatic(data) {
            const DD = Gui.DialogData
            const base = nextAutoId()
            const id = data.id === "$0" ? base : data.id
            if (data.open === "question")
                objects.first = Dialogs.question("Frage", "Text", { id: id, no: "Nein" })
            else
                objects.first = Dialogs.message("Meldung", "Text", "info", { id: id })
            objects.second = Dialogs.message("Meldung", "Text")
            verify(objects.first && objects.second)
            compare(Dialogs.getOpenDialogById(base)[0], objects.first)
            compare(Dialogs.getOpenDialogById(base - 1)[0], objects.second)
            waitUntilOpened(objects.first)
            objects.first.reject()
            tryVerify(() => root.reports.length === 3)
            verify(objects.second.visible, "closing the first leaves the second")
            objects.second.accept()
            tryVerify(() => !Dialogs.popupActive)
            compare(root.reports.map(r => r[1]), [
                '{"current":[$0,null]}', '{"current":[$1,null]}', '{"$0":{"a":false},"current":[$1,null]}',
                '{"$1":{"a":false},"current":null}'].map(r => resolve(r, base)))
            verify(root.reports.every(r => r[0] === DD))
        }

        // The dialogs the overlay shows now: popups and their dimmers.
        function shownInOverlay() {
            return Array.from(Overlay.overlay.children).filter(child => child.visible).length
        }

        // The object the stack holds for the id once it has come up as a dialog.
        function cameUp(id) {
            tryVerify(() => Dialogs.getOpenDialogById(id) && Dialogs.getOpenDialogById(id)[0] instanceof Popup
                            && Dialogs.getOpenDialogById(id)[0].opened, 5000, "dialog " + id + " up")
            return Dialogs.getOpenDialogById(id)[0]
        }

        function waits(id) {
            const entry = Dialogs.getOpenDialogById(id)
            return !!entry && !(entry[0] instanceof Popup)
        }

        // Messages and questions posted through Gui keep their ids and their
        // order, but only the one on top has a dialog (and one dimmer); one
        // that waits can be closed by id without ever coming up.
        function test_postedDialogsWaitAsTexts() {
            const DD = Gui.DialogData
            const base = nextAutoId()
            const ids = [1, 2, 3].map(n => Dialogs.postMessage("Meldung", "Text " + n, "error"))
            ids.push(Dialogs.postQuestion("Frage", "Weiter?", { id: 12, yes: "Ja", no: "Nein", description: "frage" }))
            ids.push(Dialogs.postMessage("Meldung", "Text 4", "error"))
            compare(ids, [base, base - 1, base - 2, 12, base - 3])
            compare(root.reports, [[DD, `{"current":[${base},null]}`], [DD, `{"current":[${base - 1},null]}`],
                                   [DD, `{"current":[${base - 2},null]}`], [DD, '{"current":[12,"frage"]}'],
                                   [DD, `{"current":[${base - 3},null]}`]])
            const top = cameUp(base - 3)
            compare(top.text, "Text 4")
            compare(ids.slice(0, 4).filter(waits), ids.slice(0, 4), "the others wait without a dialog")
            tryVerify(() => shownInOverlay() === 2, 5000, "one dialog, one dimmer")

            // The window base closes by id with the object the stack holds.
            root.reports = []
            Dialogs.getOpenDialogById(12)[0].reject()
            compare(root.reports, [[DD, '{"12":{"a":false}}'], [DD, `{"12":{"a":false},"current":[${base - 3},null]}`]])
            compare(Dialogs.getOpenDialogById(12), undefined)
            verify(top.opened, "the shown one stays")

            // Closed from the top, each comes up in turn, alone.
            for (const [id, text] of [[base - 3, "Text 4"], [base - 2, "Text 3"], [base - 1, "Text 2"], [base, "Text 1"]]) {
                const dialog = cameUp(id)
                compare(dialog.text, text)
                tryVerify(() => shownInOverlay() === 2, 5000, text + " alone")
                root.reports = []
                mouseClick(dialog.okButton)
                tryCompare(root.reports, "length", 1)
                const next = id === base ? null : [id + 1, null]
                compare(JSON.parse(root.reports[0][1]), { [String(id)]: { a: false }, current: next })
            }
            verify(!Dialogs.popupActive)
        }

        // What a posted question that waits reports when the controller closes it by id.
        function test_waitingQuestionClosedById_data() {
            return [
                { tag: "accepted", accept: true, options: { id: 7, yes: "Ja" },
                  expect: ['{"7":{"a":true}}', '{"7":{"a":true},"current":[$0,null]}'] },
                { tag: "rejected", accept: false, options: { id: 7, yes: "Ja" },
                  expect: ['{"7":{"a":false}}', '{"7":{"a":false},"current":[$0,null]}'] },
                { tag: "accepted without a yes button", accept: true, options: { id: 7, yes: null, no: "Nein" },
                  expect: ['{"7":{"a":false},"current":[$0,null]}'] },
            ]
        }

        function test_waitingQuestionClosedById(data) {
            const base = nextAutoId()
            Dialogs.postQuestion("Frage", "Text", data.options)
            Dialogs.postMessage("Meldung", "darüber")
            cameUp(base)
            verify(waits(7))
            root.reports = []
            const entry = Dialogs.getOpenDialogById(7)
            if (data.accept)
                entry[0].accept()
            else
                entry[0].reject()
            compare(root.reports.map(r => r[1]), data.expect.map(r => resolve(r, base)))
            entry[0].accept()
            compare(root.reports.length, data.expect.length, "a second answer changes nothing")
        }

        // A dialog that opens above a posted one sends that one back to wait;
        // it comes up again when the upper one has closed.
        function test_postedDialogWaitsBelowAnOpenedOne() {
            const base = nextAutoId()
            Dialogs.postMessage("Meldung", "unten")
            cameUp(base)
            objects.q = Dialogs.question("Frage", "oben", { no: "Nein" })
            tryVerify(() => waits(base), 5000, "the message waits below the question")
            tryVerify(() => shownInOverlay() === 2, 5000, "only the question and its dimmer")
            mouseClick(objects.q.noButton)
            compare(cameUp(base).text, "unten")
        }

        // Closing the current dialog closes one per call, the topmost that is
        // not closing yet, however fast the calls come.
        function test_eachCloseOfTheCurrentClosesOne_data() {
            const message = n => Dialogs.message("Meldung", "Text " + n)
            const question = n => Dialogs.question("Frage", "Text " + n, { id: 100 + n, no: "Nein" })
            const posted = n => Dialogs.postMessage("Meldung", "Text " + n)
            const postedQuestion = n => Dialogs.postQuestion("Frage", "Text " + n, { id: 100 + n, no: "Nein" })
            return [
                { tag: "messages, rejected", open: message, calls: 10, close: "rejectCurrent" },
                { tag: "messages, accepted", open: message, calls: 10, close: "acceptCurrent" },
                { tag: "questions, accepted", open: question, calls: 10, close: "acceptCurrent" },
                { tag: "posted messages, rejected", open: posted, calls: 10, close: "rejectCurrent" },
                { tag: "posted questions, accepted", open: postedQuestion, calls: 10, close: "acceptCurrent" },
                { tag: "posted messages, three of ten", open: posted, calls: 3, close: "rejectCurrent" },
            ]
        }

        function test_eachCloseOfTheCurrentClosesOne(data) {
            const DD = Gui.DialogData
            for (let n = 1; n <= 10; ++n)
                data.open(n)
            const opened = root.reports.map(r => JSON.parse(r[1]).current[0])
            const top = Dialogs.getOpenDialogById(opened[9])
            tryVerify(() => top[0] instanceof Popup && top[0].opened)
            root.reports = []
            BackendControl.captureMessages()
            for (let call = 0; call < data.calls; ++call)
                Dialogs[data.close]()
            tryVerify(() => root.reports.filter(r => "current" in JSON.parse(r[1])).length === data.calls, 5000,
                      "one removal per call")
            const closed = root.reports.map(r => JSON.parse(r[1])).filter(r => "current" in r)
                .map(r => Number(Object.keys(r).find(k => k !== "current")))
            compare(closed.sort((a, b) => a - b), opened.slice(10 - data.calls).sort((a, b) => a - b),
                    "the topmost " + data.calls)
            verify(!BackendControl.capturedMessages().some(line => line.includes("kein Dialog offen")))
            const left = opened.slice(0, 10 - data.calls)
            compare(left.filter(id => Dialogs.getOpenDialogById(id) !== undefined), left, "the others stay")
            if (left.length > 0)
                cameUp(left[left.length - 1])
            verify(root.reports.every(r => r[0] === DD))
        }

        // Options that name no property of the dialog are left out with one
        // console line that counts them and names the first few.
        function test_unknownOptionsGiveOneLine_data() {
            const many = {}
            for (let i = 0; i < 100000; ++i)
                many["k" + i] = i
            const longName = "x".repeat(1000)
            return [
                { tag: "none", options: {}, line: "" },
                { tag: "three", options: { rot: 1, gruen: 2, blau: 3 }, line: "question: unbekannte Optionen (3): rot, gruen, blau" },
                { tag: "100000", options: many, line: "question: unbekannte Optionen (100000): k0, k1, k2, k3, k4, …" },
                { tag: "a long name", options: { [longName]: 1 }, line: "question: unbekannte Optionen (1): " + "x".repeat(40) + "…" },
                { tag: "a long name cut before a surrogate pair", options: { ["x".repeat(39) + "\uD83D\uDE00y"]: 1 },
                  line: "question: unbekannte Optionen (1): " + "x".repeat(39) + "…" },
                { tag: "100000, posted", options: many, posted: true,
                  line: "question: unbekannte Optionen (100000): k0, k1, k2, k3, k4, …" },
            ]
        }

        function test_unknownOptionsGiveOneLine(data) {
            const options = Object.assign({ yes: "Ja", no: "Nein" }, data.options)
            BackendControl.captureMessages()
            let dialog
            if (data.posted) {
                Dialogs.postQuestion("Frage", "Text", Object.assign({ id: 40 }, options))
                dialog = cameUp(40)
            } else {
                objects.q = dialog = Dialogs.question("Frage", "Text", options)
            }
            compare(BackendControl.capturedMessages(), data.line ? [data.line] : [])
            compare([dialog.yes, dialog.no, dialog.title], ["Ja", "Nein", "Frage"], "the known ones are taken")
        }

        // A number for a size or place beyond the window's larger side, or not
        // finite, is left out with one line; the dialog is drawn. Other numbers,
        // a custom component's own, are taken as they are.
        function test_numberOptionsBeyondTheWindow_data() {
            return [
                { tag: "sizes and places", options: { height: 1e15, width: Infinity, x: -1e6, y: 10 },
                  leftOut: "(3): height, width, x", taken: { y: 10 } },
                { tag: "a custom component's timeout", component: "Zaehler",
                  options: { timeout: 30000, level: -5e6, x: 1e15 }, leftOut: "(1): x",
                  taken: { timeout: 30000, level: -5e6, x: 0 } },
            ]
        }

        function test_numberOptionsBeyondTheWindow(data) {
            const limit = Math.max(Dialogs.overlay.width, Dialogs.overlay.height)
            verify(limit < 30000, "the window is smaller than the numbers that are taken")
            if (data.component)
                verify(Dialogs.addCustomQuestionComponent(data.component, customQuestion))
            BackendControl.captureMessages()
            const options = Object.assign(data.component ? { component: data.component } : {}, data.options)
            objects.q = Dialogs.question("Frage", "Text", options)
            const got = {}
            for (const key in data.taken)
                got[key] = objects.q[key]
            if (data.component) {
                // Off the stack before anything is compared: a custom one has no close().
                objects.q.closed()
                verify(Dialogs.delCustomQuestionComponent(data.component))
            }
            compare(BackendControl.capturedMessages(),
                    ["question: Optionen mit Zahlen außerhalb ±" + limit + " " + data.leftOut])
            compare(got, data.taken)
            if (!data.component) {
                verify(objects.q.height < limit && objects.q.width < limit)
                waitForRendering(Dialogs.overlay)
            }
        }

        // A number property reads a text as a number: "nan" as y made an
        // endless polish loop, and no dialog after it opened.
        function test_textsANumberPropertyReadsBeyondTheWindow() {
            const limit = Math.max(Dialogs.overlay.width, Dialogs.overlay.height)
            BackendControl.captureMessages()
            objects.q = Dialogs.question("Frage", "Text", { y: "nan", x: "1e30", width: "breit", height: "120" })
            compare(BackendControl.capturedMessages(),
                    ["question: Optionen mit Zahlen außerhalb ±" + limit + " (3): y, x, width"])
            compare(objects.q.height, 120)
            waitForRendering(Dialogs.overlay)
        }

        function test_addCustomQuestionComponentRefuses_data() {
            const prefix = "[addCustomQuestionComponent(name, comp)] "
            return [
                { tag: "a number", name: "Neu", comp: 5, line: prefix + "5 ist keine Instanz von Component" },
                { tag: "null", name: "Neu", comp: null, line: prefix + "null ist keine Instanz von Component" },
                { tag: "a text", name: "Neu", comp: "MyYesNoDialog", line: prefix + "MyYesNoDialog ist keine Instanz von Component" },
                { tag: "an item", name: "Neu", comp: notAPopup, line: prefix + String(notAPopup) + " ist keine Instanz von Component" },
                { tag: "a taken name", name: "Fuellen", comp: customQuestion, line: prefix + "der Name Fuellen ist bereits vergeben" },
            ]
        }

        function test_addCustomQuestionComponentRefuses(data) {
            verify(Dialogs.addCustomQuestionComponent("Fuellen", customQuestion))
            BackendControl.captureMessages()
            compare(Dialogs.addCustomQuestionComponent(data.name, data.comp), false)
            compare(BackendControl.capturedMessages(), [data.line])
            verify(Dialogs.delCustomQuestionComponent("Fuellen"))
            compare(Dialogs.delCustomQuestionComponent("Neu"), false, "nothing stored under the refused name")
        }

        function test_customQuestionComponent() {
            const DD = Gui.DialogData
            verify(Dialogs.addCustomQuestionComponent("Fuellen", customQuestion))
            const q = Dialogs.question("Füllen", "Fass voll?", { id: 14, component: "Fuellen", extra: "x", no: "Nein" })
            compare([q.title, q.text, q.extra, q.yes, q.no, q.openings], ["Füllen", "Fass voll?", "x", "OK", "Nein", 1])
            // A component that answers and closes twice is still reported once.
            q.accepted()
            q.rejected()
            q.accepted()
            q.closed()
            q.closed()
            compare(root.reports, [[DD, '{"current":[14,null]}'], [DD, '{"14":{"a":true}}'],
                                   [DD, '{"14":{"a":true},"current":null}']])
            verify(!Dialogs.popupActive)

            verify(Dialogs.delCustomQuestionComponent("Fuellen"))
            compare(Dialogs.delCustomQuestionComponent("Fuellen"), false)
            objects.q = Dialogs.question("Füllen", "Fass voll?", { component: "Fuellen" })
            verify(objects.q.text.includes("Komponente 'Fuellen' angefragt"), "a yes/no dialog with the notice")
        }

        // Names that JavaScript objects carry themselves are names like any other,
        // and a registration under one of them leaves later ones working.
        function test_customQuestionComponentNamesOfJavaScript_data() {
            return ["__proto__", "constructor", "toString", "hasOwnProperty", "valueOf", "__defineGetter__"]
                .map(name => ({ tag: name, name: name }))
        }

        function test_customQuestionComponentNamesOfJavaScript(data) {
            objects.unknown = Dialogs.question("Frage", "Text", { component: data.name })
            verify(objects.unknown.text.includes("Komponente '" + data.name + "' angefragt"), "not registered yet")
            waitUntilOpened(objects.unknown)
            objects.unknown.close()
            tryVerify(() => !Dialogs.popupActive)

            verify(Dialogs.addCustomQuestionComponent(data.name, customQuestion))
            compare(Dialogs.addCustomQuestionComponent(data.name, customQuestion), false, "taken now")
            verify(Dialogs.addCustomQuestionComponent("Fuellen", customQuestion), "a later name")
            for (const name of [data.name, "Fuellen"]) {
                const q = Dialogs.question("Füllen", "Fass voll?", { component: name })
                compare([q.text, q.openings], ["Fass voll?", 1], name)
                q.closed()
            }

            verify(Dialogs.delCustomQuestionComponent(data.name))
            compare(Dialogs.delCustomQuestionComponent(data.name), false)
            verify(Dialogs.delCustomQuestionComponent("Fuellen"))
            verify(Dialogs.addCustomQuestionComponent(data.name, customQuestion), "free again")
            verify(Dialogs.delCustomQuestionComponent(data.name))
        }

        function test_duplicateIdReturnsNothing() {
            objects.q = Dialogs.question("Frage", "Text", { id: 30 })
            verify(objects.q)
            compare(Dialogs.getOpenDialogById(30)[0], objects.q)
            compare(Dialogs.question("Frage", "Text", { id: 30 }), undefined)
            compare(Dialogs.message("Meldung", "Text", "info", { id: 30 }), undefined)
            compare(root.reports.length, 1)
            compare(Dialogs.getOpenDialogById(31), undefined)
        }

        function test_popupActiveFollowsTheStack() {
            verify(!Dialogs.popupActive)
            objects.m = Dialogs.message("Meldung", "Text")
            verify(Dialogs.popupActive)
            power.open()
            objects.m.accept()
            verify(Dialogs.popupActive)
            power.close()
            tryVerify(() => !Dialogs.popupActive)
        }

        function test_closingWithNothingOpenWarns() {
            BackendControl.captureMessages()
            Dialogs.acceptCurrent()
            Dialogs.rejectCurrent()
            const lines = BackendControl.capturedMessages()
            verify(lines.includes("Dialogs.acceptCurrent() --> kein Dialog offen"), lines)
            verify(lines.includes("Dialogs.rejectCurrent() --> kein Dialog offen"), lines)
            compare(root.reports.length, 0)
        }

        function test_setupPopupRefusesOtherObjects() {
            BackendControl.captureMessages()
            compare(Dialogs.setupPopup(notAPopup), undefined)
            verify(BackendControl.capturedMessages().some(line => line.endsWith(" ist keine Instanz von Popup")))
            verify(!Dialogs.popupActive)
            compare(root.reports.length, 0)
        }

        function test_colorFromCategory_data() {
            return [
                { tag: "info", category: "info", color: "#0000ff" },
                { tag: "warning", category: "warning", color: String(Common.colorWarning) },
                { tag: "error", category: "error", color: "#ff0000" },
                { tag: "success", category: "success", color: "#008000" },
                { tag: "case matters", category: "Warning", color: "#808080" },
                { tag: "undefined", category: undefined, color: "#808080" },
            ]
        }

        function test_colorFromCategory(data) {
            compare(String(Qt.color(Dialogs.colorFromCategory(data.category))), data.color)
            if (data.tag === "case matters")
                compare(Dialogs.colorFromCategory(data.category, "pink"), "pink")
        }

        function test_questionOptionsBecomeProperties() {
            BackendControl.captureMessages()
            objects.q = Dialogs.question("Frage", "Text", { yes: "Ja", category: "error", unbekannt: 1, open: false })
            verify(objects.q)
            compare(objects.q.yes, "Ja")
            compare(objects.q.no, "")
            compare(String(objects.q.color), "#ff0000")
            verify(!objects.q.visible, "open: false")
            verify(BackendControl.capturedMessages().some(line => line.includes("unbekannt")))
            compare(objects.q.width, 450)
            Common.w1 = 300
            compare(objects.q.width, 300)
            Common.w1 = Qt.binding(() => root.width)
            objects.q.open()
            tryVerify(() => objects.q.opened)
        }

        function test_unknownComponentGivesNoticeAboveTheText() {
            objects.q = Dialogs.question("Frage", "Der <b>Text</b>", { component: "Fuellen<b>" })
            verify(objects.q)
            const text = objects.q.text
            verify(text.startsWith("<span style=\"color:red; font-weight:bold;\">Für das Bilden dieses Dialogs wurde die Komponente 'Fuellen&lt;b&gt;' angefragt"), text)
            verify(text.endsWith("Es wird ein normaler Dialog gebildet.</span><br>Der <b>Text</b>"), text)
        }
    }
}
