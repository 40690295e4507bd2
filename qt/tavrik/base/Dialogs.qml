pragma Singleton
import QtQuick
import QtQuick.Controls
import tavrik.gui

// Opens, finds and closes every dialog and popup of the panel, keeps the stack
// of their ids and tells the controller about each change of that stack.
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

        // id as text -> [dialog or popup, description]
        property var openDialogsMap: ({})
        // ids as text, oldest first; the last one is the topmost dialog
        property var openDialogsIdStack: []
        property int openDialogAutoNumber: -1
        property int openDialogsIdStackLen: 0
        // name -> Component usable for questions. A Map: a name such as
        // "__proto__" or "toString" is a key like any other.
        property var customQuestionComponentsMap: new Map()

        function takeAutoId() {
            return openDialogAutoNumber--
        }

        function isOpen(id) {
            return Object.prototype.hasOwnProperty.call(openDialogsMap, String(id))
        }

        function push(id) {
            openDialogsIdStack.push(String(id))
            openDialogsIdStackLen = openDialogsIdStack.length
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
        // positive id reports it at once. The end is reported when it has closed.
        function followAnswers(dialog, id, reportAnswer) {
            let accepted = false
            const answer = once(yes => {
                accepted = yes
                if (reportAnswer)
                    sendAnswer(id, yes)
            })
            dialog.accepted.connect(() => answer(true))
            dialog.rejected.connect(() => answer(false))
            dialog.closed.connect(once(() => removeDialogById(id, accepted, true)))
        }

        function topObject() {
            if (openDialogsIdStack.length === 0)
                return null
            return openDialogsMap[openDialogsIdStack[openDialogsIdStack.length - 1]][0]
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
        if (priv.customQuestionComponentsMap.has(String(name))) {
            console.log("[addCustomQuestionComponent(name, comp)] der Name " + name + " ist bereits vergeben")
            return false
        }
        priv.customQuestionComponentsMap.set(String(name), comp)
        return true
    }

    function delCustomQuestionComponent(name) {
        return priv.customQuestionComponentsMap.delete(String(name))
    }

    function getOpenDialogById(dialogId) {
        return priv.isOpen(dialogId) ? priv.openDialogsMap[String(dialogId)] : undefined
    }

    function message(title, text, category = "info", options = {}) {
        const opts = Object.assign({}, options)
        const id = opts.id !== undefined ? opts.id : 0
        delete opts.id
        const dialog = msgComp.createObject(overlay, {
            color: colorFromCategory(category),
            title: title,
            text: text,
            details: opts.details || "",
            traceback: opts.traceback || "",
            time: opts.time || ""
        })
        const newId = priv.setupDialog(id, dialog)
        if (!newId) {
            console.log("message: !newId")
            dialog.destroy()
            return undefined
        }
        dialog.closed.connect(() => priv.removeDialogById(newId, false, true))
        dialog.open()
        return dialog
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
        priv.followAnswers(dialog, newId, false)
        if (options.open === undefined || options.open)
            dialog.open()
        return dialog
    }

    function question(title, text, options = {}) {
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
            if (priv.customQuestionComponentsMap.has(String(componentName))) {
                component = priv.customQuestionComponentsMap.get(String(componentName))
            } else {
                opts.text = "<span style=\"color:red; font-weight:bold;\">Für das Bilden dieses Dialogs wurde die Komponente '"
                    + escapeHtml(componentName) + "' angefragt, welche jedoch nicht zur Verfügung steht. "
                    + "Dabei handelt es sich um einen Programmfehler. Bitte melden Sie diesen der Firma Tavrik (Foto). "
                    + "Es wird ein normaler Dialog gebildet.</span><br>" + text
            }
        }

        const dialog = component.createObject(overlay, opts)
        // A custom component need not be an item.
        if ("width" in dialog)
            dialog.width = Qt.binding(() => Math.min(450, Common.w1))
        const newId = priv.setupDialog(id, dialog, description)
        if (!newId) {
            console.log("question: !newId")
            dialog.destroy()
            return undefined
        }
        priv.followAnswers(dialog, newId, newId > 0)
        if (open)
            dialog.open()
        return dialog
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

    function acceptCurrent() {
        const current = priv.topObject()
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
        const current = priv.topObject()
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
