import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.gui

// The WLAN login page the controller opens when it needs a passphrase: the
// network's name, the masked passphrase field and the buttons "Verbinden" and
// "zurück". For now its position, its page report, the field, the two
// buttons and what the settings navigation uses.
ColumnLayout {
    id: page

    readonly property bool isCurrent: StackLayout.isCurrentItem
    property string essid: "[SSID]"
    property alias psk: field.text

    signal goBack()
    signal connect()

    function init(ssid, psk) {
        page.essid = ssid
        field.text = psk
    }

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageWifiLogin)
    Component.onCompleted: SettingsNetworkData.wifiLoginPageIndex = StackLayout.index

    TextField {
        id: field

        Layout.fillWidth: true
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhPreferLowercase | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
    }

    RowLayout {
        Button {
            text: "Verbinden"
            onClicked: page.connect()
        }

        Button {
            text: "zurück"
            onClicked: page.goBack()
        }
    }
}
