import QtQuick
import QtQuick.Layouts
import tavrik.gui

// The WLAN login page the controller opens when it needs a passphrase: the
// network's name, the masked passphrase field and the buttons "Verbinden" and
// "zurück". For now its position, its page report and what the settings
// navigation uses.
ColumnLayout {
    id: page

    readonly property bool isCurrent: StackLayout.isCurrentItem
    property string essid: "[SSID]"
    property string psk: ""

    signal goBack()
    signal connect()

    function init(ssid, psk) {
        page.essid = ssid
        page.psk = psk
    }

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageWifiLogin)
    Component.onCompleted: SettingsNetworkData.wifiLoginPageIndex = StackLayout.index
}
