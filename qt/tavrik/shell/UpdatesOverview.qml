import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The "Updates" section of the settings: update search and upgrade, and the
// tabs of the overview, the available and installed packages and the update
// console. For now the tab bar and the tabs' page reports.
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

    TabBar {
        id: tabBar

        Layout.fillWidth: true

        TabButton {
            text: "Übersicht"
            width: Math.max(implicitWidth, root.width / 4)
        }
        TabButton {
            text: "Verfügbar"
            width: Math.max(implicitWidth, root.width / 4)
        }
        TabButton {
            text: "Installiert"
            width: Math.max(implicitWidth, root.width / 4)
        }
        TabButton {
            text: "Ausgabekonsole"
            width: Math.max(implicitWidth, root.width / 4)
        }
    }

    SwipeView {
        id: view

        // The page value last reported by one of the tabs.
        property int currentPage: 0

        function setCurrentPage(pageEnum) {
            currentPage = pageEnum
            root.passOn(pageEnum)
        }

        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        interactive: false
        currentIndex: tabBar.currentIndex

        UpdatesTabOverview {}
        UpdatesTabAvailable {}
        UpdatesTabInstalled {}
        UpdatesTabConsoleOutput {}
    }
}
