import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.gui

// Base of the statically declared popups: registers with the dialog stack at
// every opening and reports how it ended. Children go into a column that
// takes the keys; a popup may define customAccept() to take over Enter.
Popup {
    id: popup

    // The id it registers with; after an opening, the id it got.
    property int id_: 0

    signal accepted()
    signal rejected()

    // Answers count while it is open and registered; later ones, also during
    // the closing animation, do nothing.
    function accept(value) {
        if (!priv.emit)
            return
        if (id_ !== 0)
            Dialogs.removePopupById(id_, true, value)
        priv.emit = false
        close()
        accepted()
    }

    function reject() {
        if (!priv.emit)
            return
        if (id_ !== 0)
            Dialogs.removePopupById(id_, false)
        priv.emit = false
        close()
        rejected()
    }

    function acceptByKey() {
        if (typeof popup.customAccept === "function")
            popup.customAccept()
        else
            accept()
    }

    width: Math.min(450, Common.w1)
    x: (Common.w1 - width) / 2
    y: (Common.h - implicitHeight) / 2
    modal: true
    focus: true

    contentItem: ColumnLayout {
        focus: true
        Keys.onReturnPressed: popup.acceptByKey()
        Keys.onEnterPressed: popup.acceptByKey()
        Keys.onEscapePressed: popup.reject()
    }

    onAboutToShow: {
        contentItem.forceActiveFocus()
        id_ = Dialogs.setupPopup(popup, id_)
        priv.emit = true
    }

    onAboutToHide: {
        Gui.toPy(Gui.PopupOpened, false)
        if (priv.emit && id_ !== 0)
            Dialogs.removePopupById(id_, false)
        priv.emit = false
    }

    QtObject {
        id: priv

        // Open and registered, and its end not reported yet.
        property bool emit: false
    }
}
