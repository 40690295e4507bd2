import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import tavrik.gui

// Base of the main window: theme, accent and full screen from Gui, the window's
// size and overlay for Common and Dialogs, the Ready report (sent when start-up
// asks, after the first frame), and the dialogs the controller asks for.
ApplicationWindow {
    id: window

    function setTheme(newTheme) {
        Material.theme = newTheme
    }

    function setAccent(accent) {
        Material.accent = accent
    }

    // Start-up calls it once the window has shown its first frame.
    function reportReady() {
        Gui.toPy(Gui.Ready, null)
    }

    visible: true
    title: Gui.title

    onWidthChanged: Common.calcWindowSize(width)

    Connections {
        target: Gui

        function onCloseCurrentDialog(accept) {
            if (accept)
                Dialogs.acceptCurrent()
            else
                Dialogs.rejectCurrent()
        }

        function onCloseDialog(dialogId, accept) {
            const entry = Dialogs.getOpenDialogById(dialogId)
            if (!entry)
                return
            if (accept)
                entry[0].accept()
            else
                entry[0].reject()
        }

        function onFullscreenChanged(state) {
            if (state)
                window.showFullScreen()
            else
                window.showNormal()
        }

        // What the controller posts waits on the dialog stack until it is on top.
        function onMessage(title, text, category, dialogId) {
            Dialogs.postMessage(title, text, category, { id: dialogId })
        }

        function onQuestion(title, text, options) {
            Dialogs.postQuestion(title, text, options)
        }

        // Type and text come escaped (Gui), so they show literally. The title
        // label picks rich text only when it sees markup, so it gets a span.
        // The report comes bounded (its texts and frames), and so does its log line.
        function onException(e) {
            console.log("onException: " + JSON.stringify(e))
            Dialogs.postMessage("<span>" + (e.type ?? "") + "</span>", e.text ?? "", "error", { traceback: e.withTraceback ? e.trace : null, tracebackCut: !!e.traceCut })
        }
    }

    Component.onCompleted: {
        Material.theme = Gui.darkThemeEnabled ? Material.Dark : Material.Light
        Dialogs.overlay = Overlay.overlay
        Common.w1 = Qt.binding(() => window.width)
        Common.h = Qt.binding(() => window.height)
        Common.theme = Qt.binding(() => window.Material.theme)
        setAccent("#6fa4ce")
        Common.calcWindowSize(width)
        if (Gui.fullscreen)
            showFullScreen()
    }
}
