pragma Singleton
import QtQuick
import QtQuick.Controls
import tavrik.gui

// Opens, finds and closes every dialog and popup of the panel, keeps the stack
// of their ids and tells the controller about each change of that stack.
//
// Messages and questions posted through Gui wait on the stack as their texts:
// only the one on top has its dialog, made when it comes up, so a controller
// that repeats a message every cycle costs texts, not dialogs.
Item {
    id: dialogs

    visible: false

    // The window's overlay; the window base sets it before the first dialog opens.
    property Item overlay: null

    readonly property Component inputComp: Component { MyInputDialog {} }
    readonly property Component yesNoComp: Component { MyYesNoDialog {} }
    readonly property Component msgComp: Component { MyDialog {} }

    readonly property bool popupActive: priv.openDialogsIdStackLen > 0

    QtObject {
        id: priv

        // id as text -> [dialog or popup, description]; a posted dialog that
        // waits is there as its stand-in
        property var openDialogsMap: ({})
        // ids as text, oldest first; the last one is the topmost dialog
        property var openDialogsIdStack: []
        property int openDialogAutoNumber: -1
        property int openDialogsIdStackLen: 0
        // Tables keyed by text are objects without a prototype, so that a
        // name such as "__proto__" or "toString" is a key like any other; not
        // Map or Set: their delete in Qt 6.4 reads past a full table
        // (QTBUG-123999).

        // name -> Component usable for questions
        property var customQuestionComponentsMap: Object.create(null)
        // id as text -> how to make the dialog of a posted message or question
        property var posted: Object.create(null)
        // The ids of the posted dialogs that have their dialog now (-> true):
        // the one on top, and ones still closing.
        property var postedUp: Object.create(null)
        // The ids of the dialogs that close (-> true): a request to close the
        // current dialog passes them by.
        property var closing: Object.create(null)
        // Component -> name and type of its dialogs' properties (null:
        // unknown). A Map for its object keys; nothing is ever deleted from it.
        property var propertyTypes: new Map()
        property bool settlePending: false

        function takeAutoId() {
            return openDialogAutoNumber--
        }

        function isOpen(id) {
            return Object.prototype.hasOwnProperty.call(openDialogsMap, String(id))
        }

        function push(id) {
            openDialogsIdStack.push(String(id))
            openDialogsIdStackLen = openDialogsIdStack.length
            settleLater()
        }

        function current() {
            if (openDialogsIdStack.length === 0)
                return null
            const top = openDialogsIdStack[openDialogsIdStack.length - 1]
            const entry = openDialogsMap[top]
            return [Number(top), entry ? entry[1] : null]
        }

        // Returns the new id, or 0 when `id` is already open. Callers choose
        // positive ids only: anything else gets an automatic one.
        function setupDialog(id, dialog, description = null) {
            if (!(id > 0)) {
                id = takeAutoId()
            } else if (isOpen(id)) {
                console.log("Dialog ist bereits offen: ", id)
                return 0
            }
            push(id)
            Gui.toPy(Gui.DialogData, { current: [id, description] })
            openDialogsMap[String(id)] = [dialog, description]
            return id
        }

        function removeDialogById(id, accepted, destroy, value) {
            if (openDialogsIdStack.length === 0)
                return
            const key = String(id)
            if (isOpen(key)) {
                const dialog = openDialogsMap[key][0]
                // At shutdown the engine may have deleted it already.
                if (destroy && dialog && typeof dialog.destroy === "function")
                    dialog.destroy()
                delete openDialogsMap[key]
                const index = openDialogsIdStack.indexOf(key)
                if (index >= 0)
                    openDialogsIdStack.splice(index, 1)
                delete posted[key]
                delete postedUp[key]
                delete closing[key]
                settleLater()
            }
            openDialogsIdStackLen = openDialogsIdStack.length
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

        function sendAnswer(id, accepted) {
            const report = {}
            report[String(id)] = { a: accepted }
            Gui.toPy(Gui.DialogData, report)
        }

        // The first answer decides how the dialog ended; a question with a
        // positive id reports it at once. The end is reported when it has
        // closed. Only the dialog that stands for `id` now has a say: one put
        // back to wait has none.
        function follow(dialog, id, reportAnswer) {
            const key = String(id)
            const standsForId = () => isOpen(key) && openDialogsMap[key][0] === dialog
            let accepted = false
            const answer = once(yes => {
                accepted = yes
                closing[key] = true
                if (reportAnswer)
                    sendAnswer(id, yes)
            })
            if (dialog.accepted)
                dialog.accepted.connect(() => { if (standsForId()) answer(true) })
            if (dialog.rejected)
                dialog.rejected.connect(() => { if (standsForId()) answer(false) })
            // The input dialog is a veil around its popup.
            const hiding = dialog.aboutToHide || (dialog.popup ? dialog.popup.aboutToHide : undefined)
            if (hiding)
                hiding.connect(() => { if (standsForId()) closing[key] = true })
            dialog.closed.connect(once(() => { if (standsForId()) removeDialogById(id, accepted, true) }))
        }

        // The topmost dialog or popup that is not closing yet.
        function topOpen() {
            for (let i = openDialogsIdStack.length - 1; i >= 0; --i) {
                const key = openDialogsIdStack[i]
                if (!(key in closing))
                    return openDialogsMap[key][0]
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

        // Puts back every posted dialog that is no longer on top (its texts
        // stay) and brings up the posted one on top.
        function settle() {
            settlePending = false
            const top = openDialogsIdStack.length > 0 ? openDialogsIdStack[openDialogsIdStack.length - 1] : ""
            for (const key of Object.keys(postedUp)) {
                if (key !== top && !(key in closing))
                    putBack(key)
            }
            // A window that has closed (the program ends) shows nothing more.
            const window = dialogs.overlay ? dialogs.overlay.Window.window : null
            if (top in posted && !(top in postedUp) && window && window.visible)
                bringUp(top)
        }

        function bringUp(key) {
            const request = posted[key]
            const dialog = request.component.createObject(dialogs.overlay, request.properties)
            if (!dialog) {
                console.log(request.kind + ": Dialog " + key + " nicht erstellt")
                removeDialogById(Number(key), false, false)
                return
            }
            if (request.kind === "question")
                fitWidth(dialog)
            openDialogsMap[key][0] = dialog
            postedUp[key] = true
            follow(dialog, Number(key), request.reportAnswer)
            if (request.open)
                dialog.open()
        }

        function putBack(key) {
            const entry = openDialogsMap[key]
            const dialog = entry[0]
            entry[0] = standIn(key, posted[key])
            delete postedUp[key]
            dialog.destroy()
        }

        // A waiting posted dialog as the stack hands it out: answering or
        // closing it ends it unseen, with the reports its dialog would send.
        function standIn(key, request) {
            const id = Number(key)
            const waits = stand => isOpen(key) && openDialogsMap[key][0] === stand
            const stand = {
                accept() {
                    if (!waits(stand))
                        return
                    // A question without a yes button cannot be accepted, only closed.
                    const yes = request.kind === "question" && request.properties.yes !== ""
                    if (yes && request.reportAnswer)
                        sendAnswer(id, true)
                    removeDialogById(id, yes, false)
                },
                reject() {
                    if (!waits(stand))
                        return
                    if (request.reportAnswer)
                        sendAnswer(id, false)
                    removeDialogById(id, false, false)
                },
                close() {
                    if (waits(stand))
                        removeDialogById(id, false, false)
                },
            }
            return stand
        }

        // Registers a posted request; its dialog is made when it comes up.
        function post(request) {
            const newId = setupDialog(request.id, null, request.description)
            if (!newId) {
                console.log(request.kind + ": !newId")
                return 0
            }
            const key = String(newId)
            request.reportAnswer = request.kind === "question" && newId > 0
            posted[key] = request
            openDialogsMap[key][0] = standIn(key, request)
            return newId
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
                if (String(componentName) in customQuestionComponentsMap) {
                    component = customQuestionComponentsMap[String(componentName)]
                } else {
                    opts.text = "<span style=\"color:red; font-weight:bold;\">Für das Bilden dieses Dialogs wurde die Komponente '"
                        + escapeHtml(componentName) + "' angefragt, welche jedoch nicht zur Verfügung steht. "
                        + "Dabei handelt es sich um einen Programmfehler. Bitte melden Sie diesen der Firma Tavrik (Foto). "
                        + "Es wird ein normaler Dialog gebildet.</span><br>" + text
                }
            }
            return {
                kind: "question",
                id: id,
                description: description,
                component: component,
                properties: knownProperties(component, opts),
                open: open
            }
        }

        // The options that name a property of the component's dialogs. The
        // others are left out with one console line for all of them; so is a
        // number that is not finite or beyond the window's larger side, also
        // one a number property would read from a text ("nan", "1e30") or
        // could not read at all: a dialog of such a size or place stops Qt's
        // drawing in an endless loop.
        function knownProperties(component, options) {
            const types = propertyTypesOf(component)
            if (!types)
                return options
            const limit = overlay ? Math.max(overlay.width, overlay.height) : 10000
            const known = {}
            const unknown = []
            const outOfRange = []
            for (const key of Object.keys(options)) {
                const value = options[key]
                const isNumber = typeof value === "number" || types[key] === "number"
                if (!(key in types))
                    unknown.push(key)
                else if (isNumber && !(Math.abs(Number(value)) <= limit))
                    outOfRange.push(key)
                else
                    known[key] = value
            }
            logLeftOut("unbekannte Optionen", unknown)
            logLeftOut("Optionen mit Zahlen außerhalb ±" + limit, outOfRange)
            return known
        }

        function logLeftOut(what, keys) {
            if (keys.length === 0)
                return
            const shown = keys.slice(0, 5).map(key => key.length > 40 ? key.slice(0, 40) + "…" : key)
            console.log("question: " + what + " (" + keys.length + "): " + shown.join(", ")
                        + (keys.length > shown.length ? ", …" : ""))
        }

        // Name and type of each property, taken once per component from a
        // dialog made for that alone.
        function propertyTypesOf(component) {
            if (propertyTypes.has(component))
                return propertyTypes.get(component)
            const probe = component.createObject(null)
            let types = null
            if (probe) {
                types = Object.create(null)
                for (const key of Object.keys(probe)) {
                    if (typeof probe[key] !== "function")
                        types[key] = typeof probe[key]
                }
                probe.destroy()
            }
            propertyTypes.set(component, types)
            return types
        }
    }

    function escapeHtml(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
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
        if (String(name) in priv.customQuestionComponentsMap) {
            console.log("[addCustomQuestionComponent(name, comp)] der Name " + name + " ist bereits vergeben")
            return false
        }
        priv.customQuestionComponentsMap[String(name)] = comp
        return true
    }

    function delCustomQuestionComponent(name) {
        const key = String(name)
        if (!(key in priv.customQuestionComponentsMap))
            return false
        delete priv.customQuestionComponentsMap[key]
        return true
    }

    function getOpenDialogById(dialogId) {
        return priv.isOpen(dialogId) ? priv.openDialogsMap[String(dialogId)] : undefined
    }

    function message(title, text, category = "info", options = {}) {
        const request = priv.messageRequest(title, text, category, options)
        const dialog = request.component.createObject(overlay, request.properties)
        const newId = priv.setupDialog(request.id, dialog)
        if (!newId) {
            console.log("message: !newId")
            dialog.destroy()
            return undefined
        }
        priv.follow(dialog, newId, false)
        dialog.open()
        return dialog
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
        const newId = priv.setupDialog(0, dialog)
        if (!newId) {
            console.log("input: !newId")
            dialog.destroy()
            return undefined
        }
        priv.follow(dialog, newId, false)
        if (options.open === undefined || options.open)
            dialog.open()
        return dialog
    }

    function question(title, text, options = {}) {
        const request = priv.questionRequest(title, text, options)
        const dialog = request.component.createObject(overlay, request.properties)
        priv.fitWidth(dialog)
        const newId = priv.setupDialog(request.id, dialog, request.description)
        if (!newId) {
            console.log("question: !newId")
            dialog.destroy()
            return undefined
        }
        priv.follow(dialog, newId, newId > 0)
        if (request.open)
            dialog.open()
        return dialog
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
            id = priv.takeAutoId()
        priv.push(id)
        Gui.toPy(Gui.PopupOpened, true)
        priv.openDialogsMap[String(id)] = [popup, null]
        return id
    }

    function removePopupById(id, accepted, value) {
        priv.removeDialogById(id, accepted, false, value)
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
