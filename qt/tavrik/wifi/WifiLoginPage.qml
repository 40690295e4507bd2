import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.gui

// The WLAN login page the controller opens when it needs a passphrase. A
// passphrase the controller supplies stays masked: the first edit starts the
// field anew with what the operator types, and only that can be shown. The
// field is emptied whenever the page is left.
ColumnLayout {
    id: page

    readonly property bool isCurrent: StackLayout.isCurrentItem
    property string essid: "[SSID]"
    // What "Verbinden" sends: the controller's passphrase whole while it is
    // unedited (the field holds at most its first pskFieldLimit characters).
    readonly property string psk: priv.prefill !== "" ? priv.prefill : field.text
    // A WPA2 passphrase has at most 63 characters; 256 leaves room for longer
    // WPA3 passwords. The field draws every masked character at every frame.
    readonly property int pskFieldLimit: 256

    signal goBack()
    signal connect()

    function init(ssid, psk) {
        showPsk.checked = false
        page.essid = ssid
        priv.prefill = psk ?? ""
        field.text = priv.prefill
    }

    // Of an edit of the prefilled text, what the edit inserted: the text before
    // the cursor that differs from the prefill. A deletion inserts nothing.
    function typedInto(before, after, cursor) {
        const tail = after.length - cursor
        if (tail > before.length || after.slice(cursor) !== before.slice(before.length - tail))
            return ""
        let start = 0
        const head = Math.min(cursor, before.length - tail)
        while (start < head && after[start] === before[start])
            ++start
        return after.slice(start, cursor)
    }

    onIsCurrentChanged: {
        if (isCurrent) {
            StackLayout.layout.setCurrentPage(Gui.PageWifiLogin)
        } else {
            priv.prefill = ""
            field.clear()
        }
    }
    Component.onCompleted: SettingsNetworkData.wifiLoginPageIndex = StackLayout.index

    QtObject {
        id: priv

        // The controller's passphrase while the field still holds it unedited.
        property string prefill: ""
    }

    // An SSID from the air may be any length: it wraps onto at most three
    // lines, the last ending in "…", and never covers the field below.
    Label {
        objectName: "loginTitle"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: "Passwort für: " + page.essid
    }

    TextField {
        id: field

        objectName: "pskField"
        Layout.fillWidth: true
        maximumLength: page.pskFieldLimit
        echoMode: showPsk.checked && priv.prefill === "" ? TextInput.Normal : TextInput.Password
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhPreferLowercase | Qt.ImhSensitiveData
                          | Qt.ImhNoPredictiveText
        onTextEdited: {
            if (priv.prefill === "")
                return
            // Replaced before the mask can drop, so the prefill is never shown.
            const typed = page.typedInto(priv.prefill, text, cursorPosition)
            text = typed
            priv.prefill = ""
        }
    }

    CheckBox {
        id: showPsk

        objectName: "showPskBox"
        text: "Passwort anzeigen"
        contentItem: ButtonLabel {}
    }

    RowLayout {
        Button {
            objectName: "loginConnectButton"
            text: "Verbinden"
            contentItem: ButtonLabel {}
            onClicked: page.connect()
        }

        Button {
            objectName: "loginBackButton"
            text: "zurück"
            contentItem: ButtonLabel {}
            onClicked: page.goBack()
        }
    }
}
