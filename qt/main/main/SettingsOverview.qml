import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import main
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
    // Every section's page exists.
    readonly property bool pagesCreated: [settingsAutoSlot, electrolyteSlot, miscSlot, networkSlot, updatesSlot,
        appearanceSlot, handOpSlot, loginSlot].every(slot => slot.page !== null)

    // Shows stack page `index`; the selector follows (the login page has no entry).
    function changeIndex(index) {
        stack.currentIndex = index
        selector.currentIndex = index
    }

    // Shows the updates page on its tab `index`.
    function showUpdatePage(index = 0) {
        updatesSlot.createNow()
        changeIndex(ShellData.updatesOverviewIndex)
        updatesSlot.page.currentIndex = index
    }

    // The slot of the page that reports `pageEnum`.
    function slotOf(pageEnum) {
        return { [Gui.PageSettingsAuto]: settingsAutoSlot, [Gui.PageSettingsElectrolyte]: electrolyteSlot,
                 [Gui.PageSettingsMisc]: miscSlot, [Gui.PageSettingsNetwork]: networkSlot,
                 [Gui.PageSettingsAppearance]: appearanceSlot, [Gui.PageWifiLogin]: loginSlot,
                 [Gui.PageHandOp]: handOpSlot, [Gui.PageUpdatesOverview]: updatesSlot,
                 [Gui.PageUpdatesAvailable]: updatesSlot, [Gui.PageUpdatesInstalled]: updatesSlot,
                 [Gui.PageUpdatesConsole]: updatesSlot, [Gui.PageUpdatesShell]: updatesSlot }[pageEnum]
    }

    // The WLAN login page with the controller's request; it waits in the
    // stack when another tab is shown.
    function showWifiLogin(essid, psk) {
        loginSlot.createNow()
        loginSlot.page.init(essid, psk)
        changeIndex(SettingsNetworkData.wifiLoginPageIndex)
    }

    // Creates at once the page the main window shows for the controller's selection `page`.
    function createPageFor(page) {
        const slot = slotOf(page)
        if (slot)
            slot.createNow()
    }

    spacing: 0

    // Until a section's page exists, there is nothing to report: it reports itself once it does.
    onIsCurrentChanged: if (isCurrent && stack.currentPage !== 0) Gui.changePage(stack.currentPage)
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
            // A page created in the background, off screen, reports nothing
            // while it is being created: the updates page hands its first
            // tab's value over as it is created, which would take the place
            // of the value of the section on screen.
            const slot = root.slotOf(pageEnum)
            if (slot && slot.pendingPage && !slot.pendingPage.StackLayout.isCurrentItem)
                return
            currentPage = pageEnum
            if (root.isCurrent)
                Gui.changePage(pageEnum)
        }

        objectName: "settingsStack"
        Layout.fillWidth: true
        Layout.fillHeight: true
        // Until the first pick or changeIndex.
        currentIndex: selector.currentIndex

        // The sections' pages are created after the window's first frame, in
        // the order an operator is likely to open them. Each records its
        // position in the stack once it exists.
        PageSlot {
            id: settingsAutoSlot

            order: 10
            source: "SettingsAuto.qml"
            onPageChanged: Common.settingsAutoIndex = page.StackLayout.index
        }

        PageSlot {
            id: electrolyteSlot

            order: 12
            source: "SettingsElectrolyte.qml"
            onPageChanged: Common.settingsElecrolyteIndex = page.StackLayout.index
        }

        PageSlot {
            id: miscSlot

            order: 13
            source: "SettingsMisc.qml"
            onPageChanged: Common.settingsMiscIndex = page.StackLayout.index
        }

        PageSlot {
            id: networkSlot

            order: 16
            source: "qrc:/tavrik/wifi/SettingsNetwork.qml"
            properties: ({ objectName: "settingsNetworkPage" })
            onPageChanged: {
                Common.settingsNetworkIndex = page.StackLayout.index
                SettingsNetworkData.settingsNetworkSelected = Qt.binding(() => stack.currentIndex === Common.settingsNetworkIndex)
            }
        }

        PageSlot {
            id: updatesSlot

            order: 15
            source: "qrc:/tavrik/shell/UpdatesOverview.qml"
            onPageChanged: ShellData.updatesOverviewIndex = page.StackLayout.index
        }

        PageSlot {
            id: appearanceSlot

            order: 14
            source: "SettingsAppearance.qml"
            onPageChanged: Common.settingsAppearanceIndex = page.StackLayout.index
        }

        PageSlot {
            id: handOpSlot

            order: 11
            source: "HandOp.qml"
            onPageChanged: Common.handOpIndex = page.StackLayout.index
        }

        // The login page records its position itself.
        PageSlot {
            id: loginSlot

            order: 17
            source: "qrc:/tavrik/wifi/WifiLoginPage.qml"
            properties: ({ objectName: "wifiLoginPage" })
        }
    }

    Connections {
        target: loginSlot.page

        function onGoBack() {
            root.changeIndex(SettingsNetworkData.settingsNetworkIndex)
        }

        // The controller has the request before the network page shows again.
        function onConnect() {
            Wifi.toPy(Wifi.Connect, [loginSlot.page.essid, loginSlot.page.psk])
            root.changeIndex(SettingsNetworkData.settingsNetworkIndex)
            if (networkSlot.page)
                networkSlot.page.emptyWifiList()
        }
    }

}
