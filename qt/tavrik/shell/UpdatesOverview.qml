import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.auto
import tavrik.base
import tavrik.gui
import tavrik.shell

// The "Updates" section of the settings: update search and upgrade over the
// tabs of the overview, the available and installed packages and the update
// console.
ColumnLayout {
    id: root

    readonly property bool isCurrent: StackLayout.isCurrentItem
    property alias currentIndex: tabBar.currentIndex

    // Into the settings stack, whether or not this section is shown.
    function passOn(pageEnum) {
        if (root.StackLayout.layout)
            root.StackLayout.layout.setCurrentPage(pageEnum)
    }

    onIsCurrentChanged: if (isCurrent) passOn(view.currentPage)

    RowLayout {
        Layout.fillWidth: true
        enabled: !Shell.locked

        Button {
            objectName: "searchButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: Gui.controlHeight
            font.pointSize: Gui.fSizeM
            text: "Suche nach Updates"
            contentItem: ButtonLabel {}
            icon.source: "qrc:/tavrik/shell/img/arrow-repeat.svg"
            onClicked: Shell.toPy(Shell.Update, null)
        }

        Button {
            objectName: "upgradeButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: Gui.controlHeight
            font.pointSize: Gui.fSizeM
            text: "Upgrade durchführen"
            contentItem: ButtonLabel {}
            icon.source: "qrc:/tavrik/shell/img/download.svg"
            enabled: ShellData.upgradables.length > 0 && !Auto_.active
            onClicked: Shell.toPy(Shell.Upgrade, null)
        }
    }

    TabBar {
        id: tabBar

        objectName: "updatesTabBar"
        Layout.fillWidth: true

        // Declared one by one, not by a Repeater: a Repeater's buttons come
        // in last first when the page is created in the background, and the
        // bar would start on the last tab.
        UpdatesTabButton { text: "Übersicht" }
        UpdatesTabButton { text: "Verfügbar" }
        UpdatesTabButton { text: "Installiert" }
        UpdatesTabButton { text: "Ausgabekonsole" }
    }

    SwipeView {
        id: view

        // The page value last reported by one of the tabs.
        property int currentPage: 0

        function setCurrentPage(pageEnum) {
            currentPage = pageEnum
            root.passOn(pageEnum)
        }

        objectName: "updatesView"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        interactive: false
        currentIndex: tabBar.currentIndex

        // A table tab shows its table again whenever the tab changes.
        onCurrentIndexChanged: {
            availableTab.currentIndex = 0
            installedTab.currentIndex = 0
            if (currentIndex === ShellData.updatesTabAvailableIndex)
                availableTab.table.forceLayout()
            else if (currentIndex === ShellData.updatesTabInstalledIndex)
                installedTab.table.forceLayout()
        }

        UpdatesTabOverview {}
        UpdatesTabAvailable { id: availableTab }
        UpdatesTabInstalled { id: installedTab }
        UpdatesTabConsoleOutput {}
    }

    component UpdatesTabButton: TabButton {
        contentItem: ButtonLabel {}
        width: Math.max(implicitWidth, root.width / 4)
    }
}
