import QtQuick
import QtQuick.Layouts
import tavrik.gui

// The "Netzwerk" section of the settings: the current WLAN, the scan and its
// results, and the network interfaces with their addresses. For now its
// position, its page report and what the settings navigation calls.
Item {
    readonly property bool isCurrent: StackLayout.isCurrentItem
    // The rows of the last scan.
    property var wifiList: []

    // Removes every row of the last scan.
    function emptyWifiList() {
        wifiList = []
    }

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsNetwork)
    Component.onCompleted: SettingsNetworkData.settingsNetworkIndex = StackLayout.index
}
