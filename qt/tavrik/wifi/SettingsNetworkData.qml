pragma Singleton
import QtQml

// What the main window, the settings navigation and the network pages share:
// whether the network page is on screen, and the stack positions of the
// network and login pages.
QtObject {
    property bool settingsOverviewSelected: false
    property bool settingsNetworkSelected: false
    // The address polling runs only while the network page is on screen.
    readonly property bool wifiWorkerEnabled: settingsOverviewSelected && settingsNetworkSelected
    property int settingsNetworkIndex: 0
    property int wifiLoginPageIndex: 0
}
