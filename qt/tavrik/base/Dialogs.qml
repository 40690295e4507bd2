pragma Singleton
import QtQuick
import QtQuick.Controls
import tavrik.gui
import "questionoptions.js" as QuestionOptions

// Opens, finds and closes every dialog and popup of the panel, keeps the stack
// of them and tells the controller about each change of that stack.
//
// Messages and questions posted through Gui wait on the stack as the requests
// that make them: only the one on top has its dialog, made when it comes up,
// so a controller that repeats a message every cycle costs texts, not dialogs.
Item {
    id: dialogs

    visible: false

    // The window's overlay; the window base sets it before the first dialog opens.
    property Item overlay: null

    readonly property Component inputComp: Component { MyInputDialog {} }
    readonly property Component yesNoComp: Component { MyYesNoDialog {} }
    readonly property Component msgComp: Component { MyDialog {} }

    readonly property bool popupActive: priv.entries.length > 0

    QtObject {
        id: priv

        // The stack, oldest first: one entry (see newEntry) for each dialog
        // and popup; the last one is the topmost. After each change in place
        // it is assigned to itself, which tells what binds to it.
        property var entries: []
        property int nextAutoId: -1
        // name -> Component usable for questions. Without a prototype, so that
        // a name such as "__proto__" or "toString" is a key like any other; not
        // a Map: its delete in Qt 6.4 reads past a full table (mended in Qt 6.7.1).
        property var customComponents: Object.create(null)
        property bool settlePending: false

        // One dialog or popup on the stack: its `id` (and as text, `key`),
        // `description` and `dialog`. A posted message or question has no
        // dialog while it waits below the top, only the `request` that makes
        // it, and the entry stands in for it: accept(), reject() and close()
        // end it unseen, with the reports its dialog would send. A `closing`
        // one is passed by when the current dialog is closed; `listed` is
        // false once it is off the stack. Read as an array, an entry is the
        // pair [its dialog, or itself while it waits; description] that
        // getOpenDialogById hands out (callers index what it returns as the
        // pair [object, description]): the getters 0 and 1.
        function newEntry(id, description, dialog, request) {
            const entry = {
                id: id,
                key: String(id),
                description: description,
                dialog: dialog,
                request: request,
                closing: false,
                listed: true,
                get 0() { return entry.request !== null && !entry.dialog ? entry : entry.dialog },
                get 1() { return entry.description },
                accept() {
                    if (!waits(entry))
                        return
                    // A question without a yes button cannot be accepted, only closed.
                    const yes = request.kind === "question" && request.properties.yes !== ""
                    if (yes && request.reportAnswer)
                        sendAnswer(entry.key, true)
                    remove(entry, yes, false)
                },
                reject() {
                    if (!waits(entry))
                        return
                    if (request.reportAnswer)
                        sendAnswer(entry.key, false)
                    remove(entry, false, false)
                },
                close() {
                    if (waits(entry))
                        remove(entry, false, false)
                },
            }
            return entry
        }

        function waits(entry) {
            return entry.listed && entry.request !== null && !entry.dialog
        }

        // The topmost entry of `id`, or null.
        function find(id) {
            const key = String(id)
            for (let i = entries.length - 1; i >= 0; --i) {
                if (entries[i].key === key)
                    return entries[i]
            }
            return null
        }

        function top() {
            return entries.length > 0 ? entries[entries.length - 1] : null
        }

        function current() {
            const entry = top()
            return entry ? [Number(entry.key), entry.description] : null
        }

        function add(entry) {
            entries.push(entry)
            entries = entries
            settleLater()
            return entry
        }

        // Returns the new entry, or null when `id` is already open. Callers
        // choose positive ids only: anything else gets an automatic one.
        function setupDialog(id, dialog, description, request) {
            if (!(id > 0)) {
                id = nextAutoId--
            } else if (find(id)) {
                console.log("Dialog ist bereits offen: ", id)
                return null
            }
            const entry = add(newEntry(id, description, dialog, request))
            Gui.toPy(Gui.DialogData, { current: [id, description] })
            return entry
        }

        // Takes `entry` off the stack, with its dialog when `destroyDialog`,
        // and reports how it ended.
        function remove(entry, accepted, destroyDialog, value) {
            // At shutdown the engine may have deleted the dialog already.
            if (destroyDialog && entry.dialog && typeof entry.dialog.destroy === "function")
                entry.dialog.destroy()
            entries.splice(entries.lastIndexOf(entry), 1)
            entries = entries
            entry.listed = false
            settleLater()
            reportRemoval(entry.key, accepted, value)
        }

        function reportRemoval(key, accepted, value) {
            const answer = { a: accepted }
            if (value !== undefined)
                answer.v = value
            const report = {}
            report[key] = answer
            report.current = current()
            Gui.toPy(Gui.DialogData, report)
        }

        // `handler` runs for the first call only: a dialog answers and ends once,
        // whatever a component emits during its closing animation.
        function once(handler) {
            let done = false
            return (...args) => {
                if (done)
                    return
                done = true
                handler(...args)
            }
        }

        function sendAnswer(key, accepted) {
            const report = {}
            report[key] = { a: accepted }
            Gui.toPy(Gui.DialogData, report)
        }

        // The first answer decides how the dialog ended; a question with a
        // positive id reports it at once. The end is reported when it has
        // closed. Only the dialog that stands for the entry now has a say:
        // one put back to wait has none.
        function follow(entry, dialog, reportAnswer) {
            const standsForEntry = () => entry.listed && entry.dialog === dialog
            let accepted = false
            const answer = once(yes => {
                accepted = yes
                entry.closing = true
                if (reportAnswer)
                    sendAnswer(entry.key, yes)
            })
            if (dialog.accepted)
                dialog.accepted.connect(() => { if (standsForEntry()) answer(true) })
            if (dialog.rejected)
                dialog.rejected.connect(() => { if (standsForEntry()) answer(false) })
            // The input dialog is a veil around its popup.
            const hiding = dialog.aboutToHide || (dialog.popup ? dialog.popup.aboutToHide : undefined)
            if (hiding)
                hiding.connect(() => { if (standsForEntry()) entry.closing = true })
            dialog.closed.connect(once(() => { if (standsForEntry()) remove(entry, accepted, true) }))
        }

        // The topmost dialog or popup that is not closing yet, or the entry
        // that stands in for it.
        function topOpen() {
            for (let i = entries.length - 1; i >= 0; --i) {
                if (!entries[i].closing)
                    return entries[i][0]
            }
            return null
        }

        // --- posted messages and questions -------------------------------------------

        function settleLater() {
            if (settlePending)
                return
            settlePending = true
            Qt.callLater(settle)
        }

        // Puts back every posted dialog that is no longer on top (its request
        // stays) and brings up the posted one on top.
        function settle() {
            settlePending = false
            const upper = top()
            for (const entry of entries) {
                if (entry !== upper && entry.request && entry.dialog && !entry.closing)
                    putBack(entry)
            }
            // A window that has closed (the program ends) shows nothing more.
            const window = dialogs.overlay ? dialogs.overlay.Window.window : null
            if (upper && waits(upper) && window && window.visible)
                bringUp(upper)
        }

        function bringUp(entry) {
            const request = entry.request
            const dialog = request.component.createObject(dialogs.overlay, request.properties)
            if (!dialog) {
                console.log(request.kind + ": Dialog " + entry.key + " nicht erstellt")
                remove(entry, false, false)
                return
            }
            if (request.kind === "question")
                fitWidth(dialog)
            entry.dialog = dialog
            follow(entry, dialog, request.reportAnswer)
            if (request.open)
                dialog.open()
        }

        function putBack(entry) {
            const dialog = entry.dialog
            entry.dialog = null
            dialog.destroy()
        }

        // A question with a positive id reports its answer at once.
        function reportsAnswer(kind, entry) {
            return kind === "question" && entry.id > 0
        }

        // Registers a posted request; its dialog is made when it comes up.
        function post(request) {
            const entry = setupDialog(request.id, null, request.description, request)
            if (!entry) {
                console.log(request.kind + ": !newId")
                return 0
            }
            request.reportAnswer = reportsAnswer(request.kind, entry)
            return entry.id
        }

        // Puts a dialog made at once on the stack and opens it, unless `open`
        // is false; undefined when its id is taken.
        function place(kind, dialog, id, description, open) {
            const entry = setupDialog(id, dialog, description, null)
            if (!entry) {
                console.log(kind + ": !newId")
                dialog.destroy()
                return undefined
            }
            follow(entry, dialog, reportsAnswer(kind, entry))
            if (open)
                dialog.open()
            return dialog
        }

        // --- what message and question make ------------------------------------------

        function fitWidth(dialog) {
            // A custom component need not be an item.
            if ("width" in dialog)
                dialog.width = Qt.binding(() => Math.min(450, Common.w1))
        }

        function messageRequest(title, text, category, options) {
            return {
                kind: "message",
                id: options.id !== undefined ? options.id : 0,
                description: null,
                component: msgComp,
                properties: {
                    color: colorFromCategory(category),
                    title: title,
                    text: text,
                    details: options.details || "",
                    traceback: options.traceback || "",
                    tracebackCut: !!options.tracebackCut,
                    time: options.time || ""
                },
                open: true
            }
        }

        function questionRequest(title, text, options) {
            const opts = Object.assign({}, options)
            if (opts.yes === null)
                opts.yes = ""
            else if (!opts.yes)
                opts.yes = "OK"
            if (!opts.no)
                opts.no = ""
            opts.title = title
            opts.text = text

            const id = opts.id ? opts.id : 0
            delete opts.id

            let color = "blue"
            if ("color" in opts) {
                color = opts.color
            } else if ("category" in opts) {
                color = colorFromCategory(opts.category)
                delete opts.category
            }
            opts.color = color

            let description = null
            if ("description" in opts) {
                description = opts.description
                delete opts.description
            }

            const open = "open" in opts ? opts.open : true
            delete opts.open

            const componentName = opts.component
            delete opts.component
            let component = yesNoComp
            if (componentName) {
                if (String(componentName) in customComponents) {
                    component = customComponents[String(componentName)]
                } else {
                    opts.text = "<span style=\"color:red; font-weight:bold;\">Für das Bilden dieses Dialogs wurde die Komponente '"
                        + Gui.escapedRichText(String(componentName)) + "' angefragt, welche jedoch nicht zur Verfügung steht. "
                        + "Dabei handelt es sich um einen Programmfehler. Bitte melden Sie diesen der Firma Tavrik (Foto). "
                        + "Es wird ein normaler Dialog gebildet.</span><br>" + text
                }
            }
            const limit = overlay ? Math.max(overlay.width, overlay.height) : 10000
            return {
                kind: "question",
                id: id,
                description: description,
                component: component,
                properties: QuestionOptions.known(component, opts, limit),
                open: open
            }
        }
    }

    function colorFromCategory(category, defaultColor = "gray") {
        switch (category) {
        case "info": return "blue"
        case "warning": return Common.colorWarning
        case "error": return "red"
        case "success": return "green"
        default: return defaultColor
        }
    }

    function addCustomQuestionComponent(name, comp) {
        if (!(comp instanceof Component)) {
            console.log("[addCustomQuestionComponent(name, comp)] " + String(comp) + " ist keine Instanz von Component")
            return false
        }
        if (String(name) in priv.customComponents) {
            console.log("[addCustomQuestionComponent(name, comp)] der Name " + name + " ist bereits vergeben")
            return false
        }
        priv.customComponents[String(name)] = comp
        return true
    }

    function delCustomQuestionComponent(name) {
        const key = String(name)
        if (!(key in priv.customComponents))
            return false
        delete priv.customComponents[key]
        return true
    }

    // [the dialog or popup, or the entry that stands in while a posted one
    // waits; description], or undefined.
    function getOpenDialogById(dialogId) {
        return priv.find(dialogId) || undefined
    }

    function message(title, text, category = "info", options = {}) {
        const request = priv.messageRequest(title, text, category, options)
        const dialog = request.component.createObject(overlay, request.properties)
        return priv.place(request.kind, dialog, request.id, request.description, request.open)
    }

    // A message the controller posted: registered now, shown when it is on
    // top. Returns its id, or 0 when its id is taken.
    function postMessage(title, text, category = "info", options = {}) {
        return priv.post(priv.messageRequest(title, text, category, options))
    }

    function input(title, text, options = {}) {
        const dialog = inputComp.createObject(overlay, {
            color: colorFromCategory(options.category || "info"),
            title: title,
            text: text,
            value: options.text || "",
            password: options.password !== undefined ? options.password : false
        })
        dialog.popupWidth = Qt.binding(() => Math.min(450, Common.w1))
        return priv.place("input", dialog, 0, null, options.open === undefined || options.open)
    }

    function question(title, text, options = {}) {
        const request = priv.questionRequest(title, text, options)
        const dialog = request.component.createObject(overlay, request.properties)
        priv.fitWidth(dialog)
        return priv.place(request.kind, dialog, request.id, request.description, request.open)
    }

    // A question the controller asked: registered now, shown when it is on
    // top. Returns its id, or 0 when its id is taken.
    function postQuestion(title, text, options = {}) {
        return priv.post(priv.questionRequest(title, text, options))
    }

    function poweroffQuestion() {
        const dialog = question("Herunterfahren", "Soll die Maschine wirklich heruntergefahren werden?",
                                { no: "Abbrechen", description: "poweroff" })
        if (dialog)
            dialog.accepted.connect(() => Gui.poweroff())
    }

    function rebootQuestion() {
        const dialog = question("Reboot", "Soll die Maschine wirklich neu gestartet werden?", { no: "Abbrechen" })
        if (dialog)
            dialog.accepted.connect(() => Gui.reboot())
    }

    function setupPopup(popup, id = 0) {
        if (!(popup instanceof Popup)) {
            console.log(String(popup) + " ist keine Instanz von Popup")
            return undefined
        }
        if (!(id > 0))
            id = priv.nextAutoId--
        priv.add(priv.newEntry(id, null, popup, null))
        Gui.toPy(Gui.PopupOpened, true)
        return id
    }

    // Reported also for an id that is not on the stack, while any other is.
    function removePopupById(id, accepted, value) {
        const entry = priv.find(id)
        if (entry)
            priv.remove(entry, accepted, false, value)
        else if (priv.entries.length > 0)
            priv.reportRemoval(String(id), accepted, value)
    }

    // Each call closes one dialog: the topmost that is not closing yet.
    function acceptCurrent() {
        const current = priv.topOpen()
        if (!current) {
            console.warn("Dialogs.acceptCurrent() --> kein Dialog offen")
            return
        }
        if (typeof current.customAccept === "function")
            current.customAccept()
        else if (typeof current.accept === "function")
            current.accept()
        else
            current.close()
    }

    function rejectCurrent() {
        const current = priv.topOpen()
        if (!current) {
            console.warn("Dialogs.rejectCurrent() --> kein Dialog offen")
            return
        }
        if (typeof current.reject === "function")
            current.reject()
        else
            current.close()
    }
}
