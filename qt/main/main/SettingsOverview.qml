import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.gui
import tavrik.shell
import tavrik.wifi

// The "Settings" tab: a drop-down list of the seven sections over the stack
// of their pages, and the hidden WLAN login page the controller opens when it
// needs a passphrase. It remembers the page last reported inside it and
// passes it on to Gui while the tab is on screen.
ColumnLayout {
    id: root

    readonly property bool isCurrent: StackLayout.isCurrentItem

    // Shows stack page `index`; the selector follows (the login page has no entry).
    function changeIndex(index) {
        stack.currentIndex = index
        selector.currentIndex = index
    }

    // Shows the updates page on its tab `index`.
    function showUpdatePage(index = 0) {
        changeIndex(ShellData.updatesOverviewIndex)
        updatesOverview.currentIndex = index
    }

    spacing: 0

    onIsCurrentChanged: if (isCurrent) Gui.changePage(stack.currentPage)
    Component.onCompleted: Common.settingsOverviewIndex = StackLayout.index

    ComboBox {
        id: selector

        objectName: "sectionSelector"
        Layout.fillWidth: true
        Layout.preferredHeight: Gui.controlHeight
        font.pointSize: Gui.fSizeM
        model: ["Reinigungsprozess", "Leitwertprüfung", "Sonstige Einstellungen", "Netzwerk", "Updates",
            "Erscheinungsbild", "Handbetrieb"]
        delegate: ComboBoxEntry { box: selector }

        onActivated: index => stack.currentIndex = index
    }

    StackLayout {
        id: stack

        // The page value last reported by one of the pages.
        property int currentPage: 0

        function setCurrentPage(pageEnum) {
            currentPage = pageEnum
            if (root.isCurrent)
                Gui.changePage(pageEnum)
        }

        objectName: "settingsStack"
        Layout.fillWidth: true
        Layout.fillHeight: true
        // Until the first pick or changeIndex.
        currentIndex: selector.currentIndex

        SettingsAuto {
            Component.onCompleted: Common.settingsAutoIndex = StackLayout.index
        }

        SettingsElectrolyte {
            Component.onCompleted: Common.settingsElecrolyteIndex = StackLayout.index
        }

        SettingsMisc {
            Component.onCompleted: Common.settingsMiscIndex = StackLayout.index
        }

        SettingsNetwork {
            id: networkPage

            objectName: "settingsNetworkPage"
            Component.onCompleted: {
                Common.settingsNetworkIndex = StackLayout.index
                SettingsNetworkData.settingsNetworkSelected = Qt.binding(() => stack.currentIndex === Common.settingsNetworkIndex)
            }
        }

        UpdatesOverview {
            id: updatesOverview

            Component.onCompleted: ShellData.updatesOverviewIndex = StackLayout.index
        }

        SettingsAppearance {
            Component.onCompleted: Common.settingsAppearanceIndex = StackLayout.index
        }

        HandOp {
            Component.onCompleted: Common.handOpIndex = StackLayout.index
        }

        WifiLoginPage {
            id: loginPage

            objectName: "wifiLoginPage"

            onGoBack: root.changeIndex(SettingsNetworkData.settingsNetworkIndex)
            // The controller has the request before the network page shows again.
            onConnect: {
                Wifi.toPy(Wifi.Connect, [loginPage.essid, loginPage.psk])
                root.changeIndex(SettingsNetworkData.settingsNetworkIndex)
                networkPage.emptyWifiList()
            }
        }
    }

    // The login page waits in the stack when another tab is shown.
    Connections {
        target: Wifi

        function onGotLoginData(essid, psk) {
            loginPage.init(essid, psk)
            root.changeIndex(SettingsNetworkData.wifiLoginPageIndex)
        }
    }
}
