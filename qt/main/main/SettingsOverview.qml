import QtQuick
import QtQuick.Layouts
import tavrik.base
import tavrik.gui
import tavrik.shell
import tavrik.wifi

// The "Settings" tab: the stack of the settings sections and the hidden WLAN
// login page. It remembers the page last reported inside it and passes it on
// to Gui while the tab is on screen.
ColumnLayout {
    id: root

    readonly property bool isCurrent: StackLayout.isCurrentItem

    // Shows stack page `index`.
    function changeIndex(index) {
        stack.currentIndex = index
    }

    // Shows the updates page on its tab `index`.
    function showUpdatePage(index = 0) {
        changeIndex(ShellData.updatesOverviewIndex)
        updatesOverview.currentIndex = index
    }

    spacing: 0

    onIsCurrentChanged: if (isCurrent) Gui.changePage(stack.currentPage)
    Component.onCompleted: Common.settingsOverviewIndex = StackLayout.index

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

        WifiLoginPage {}
    }
}
