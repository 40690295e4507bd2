import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import main
import tavrik.base
import tavrik.gui
import tavrik.sensor
import tavrik.shell
import tavrik.simulator
import tavrik.wifi

// The panel's main window: the process header, the status line, the power and
// theme buttons around the tabs, the three pages, the toast, the power popup,
// the simulator window with its gear button and the on-screen keyboard. It
// shows the page the controller selects through Gui.
BaseTemplate {
    id: window

    readonly property int headerHeight: 80
    readonly property alias toast: toast
    readonly property alias powerPopup: powerPopup
    // The pages created after the first frame, null until they exist. Their
    // documents are named by URL, so that none of them is loaded before.
    readonly property Item inputPanel: keyboardSlot.page
    readonly property Item chartsOverview: chartSlot.page
    readonly property Item settingsOverview: settingsSlot.page
    // Every page exists: those after the first frame have been created too.
    readonly property bool pagesCreated: inputPanel !== null && chartsOverview !== null && settingsOverview !== null
                                         && settingsOverview.pagesCreated
    // The top edge of the keyboard: the window's bottom edge while it is hidden.
    readonly property real keyboardTop: inputPanel ? inputPanel.y : height
    readonly property alias simulatorWindow: simulatorWindow
    readonly property alias simulatorButton: simulatorButton

    // The controller's page selection. Pages report themselves as they become
    // current, so this runs again, nested, with the page now shown; a
    // container that becomes current on the way reports what it already
    // shows, and that nested pass moves nothing. The pages it needs are
    // created first, at once, where they do not exist yet.
    function followPage(page) {
        createPagesFor(page)
        switch (page) {
        case Gui.PageAuto:
            tabBar.setCurrentIndex(Common.autoOverviewIndex)
            break
        case Gui.PageChart:
            tabBar.setCurrentIndex(Common.chartsOverviewIndex)
            chartsOverview.currentIndex = 0
            break
        case Gui.PageSettingsAuto:
            tabBar.setCurrentIndex(Common.settingsOverviewIndex)
            settingsOverview.changeIndex(Common.settingsAutoIndex)
            break
        case Gui.PageUpdatesOverview:
            tabBar.setCurrentIndex(Common.settingsOverviewIndex)
            settingsOverview.showUpdatePage(ShellData.updatesTabOverviewIndex)
            break
        case Gui.PageUpdatesShell:
            tabBar.setCurrentIndex(Common.settingsOverviewIndex)
            settingsOverview.showUpdatePage(ShellData.updatesTabConsoleOutputIndex)
            break
        case Gui.PageHandOp:
            tabBar.setCurrentIndex(Common.settingsOverviewIndex)
            settingsOverview.changeIndex(Common.handOpIndex)
            break
        }
    }

    function createPagesFor(page) {
        switch (page) {
        case Gui.PageChart:
            chartSlot.createNow()
            break
        case Gui.PageSettingsAuto:
        case Gui.PageUpdatesOverview:
        case Gui.PageUpdatesShell:
        case Gui.PageHandOp:
            settingsSlot.createNow()
            settingsOverview.createPageFor(page)
            break
        }
    }

    // Two decimals for a header tile; a value that rounds to zero shows "0.00", not "-0.00".
    function headerNumber(value) {
        const text = value.toFixed(2)
        return text === "-0.00" ? "0.00" : text
    }

    width: 800
    height: 1200
    font.pointSize: Gui.fSizeS

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: window.keyboardTop

        RowLayout {
            id: headerRow

            Layout.fillWidth: true
            Layout.fillHeight: false

            Rectangle {
                objectName: "pressureTile"
                Layout.preferredWidth: 95 * Gui.itemsScaleFactor
                Layout.preferredHeight: window.headerHeight * Gui.itemsScaleFactor
                color: Common.bg1

                Label {
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: "Druck:\n" + window.headerNumber(Sensor.druck) + " bar"
                }
            }

            Rectangle {
                objectName: "conductivityTile"
                Layout.preferredWidth: 125 * Gui.itemsScaleFactor
                Layout.preferredHeight: window.headerHeight * Gui.itemsScaleFactor
                color: Common.bg1

                Label {
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: "Leitwert:\n" + window.headerNumber(Sensor.leitwert) + " mS/cm"
                }
            }

            Rectangle {
                objectName: "statusTile"
                Layout.fillWidth: true
                Layout.preferredHeight: window.headerHeight * Gui.itemsScaleFactor
                color: Common.bg1
                clip: true

                // The controller's texts are shown as they are, markup and all;
                // what the tile cannot hold ends in an ellipsis.
                Label {
                    objectName: "status2Text"
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: Gui.status2
                }
            }
        }

        Rectangle {
            objectName: "statusLine"
            Layout.fillWidth: true
            Layout.preferredHeight: 40 * Gui.itemsScaleFactor
            color: Common.bg1
            clip: true

            Label {
                objectName: "statusText"
                anchors.fill: parent
                anchors.leftMargin: 5
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: Gui.status
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            spacing: 0

            ToolButton {
                objectName: "powerButton"
                Layout.preferredHeight: tabBar.height
                padding: 0
                topInset: 0
                bottomInset: 0
                icon.source: Qt.resolvedUrl("img/power.svg")
                onClicked: powerPopup.open()
            }

            TabBar {
                id: tabBar

                objectName: "tabBar"
                Layout.fillWidth: true
                font.pointSize: Gui.fSizeM

                TabButton { text: "Automatik"; contentItem: ButtonLabel {} }
                TabButton { text: "Chart"; contentItem: ButtonLabel {} }
                TabButton { text: "Settings"; contentItem: ButtonLabel {} }
            }

            ToolButton {
                objectName: "themeButton"
                Layout.preferredHeight: tabBar.height
                padding: 0
                topInset: 0
                bottomInset: 0
                icon.source: Qt.resolvedUrl(window.Material.theme === Material.Dark ? "img/sun.svg" : "img/moon.svg")
                onClicked: window.setTheme(window.Material.theme === Material.Dark ? Material.Light : Material.Dark)
            }
        }

        StackLayout {
            id: pageStack

            objectName: "pageStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 5
            Layout.rightMargin: 5
            currentIndex: tabBar.currentIndex

            AutoOverview {
                Component.onCompleted: Common.autoOverviewIndex = StackLayout.index
            }

            PageSlot {
                id: chartSlot

                order: 1
                source: "qrc:/tavrik/chart/ChartsOverview.qml"
                onPageChanged: Common.chartsOverviewIndex = page.StackLayout.index
            }

            PageSlot {
                id: settingsSlot

                order: 2
                source: "SettingsOverview.qml"
                onPageChanged: SettingsNetworkData.settingsOverviewSelected = Qt.binding(() => page.isCurrent)
            }
        }
    }

    // Applies the stored geometry before the first frame.
    readonly property WindowSettings windowSettings: WindowSettings {
        mainWindow: window
    }

    MyToast {
        id: toast

        height: headerRow.height
    }

    PowerPopup { id: powerPopup }

    // Without a window manager a new window opens at the screen's top left,
    // over the process values: it opens beside the panel where the screen has
    // room, else along the panel's bottom edge, on the screen. Long output
    // names never move it from there: they are cut short to the room beside
    // the panel, or along the bottom edge to the room left of the gear button.
    SimulatorOptionsWindow {
        id: simulatorWindow

        readonly property real roomBeside: Screen.desktopAvailableWidth - window.x - window.width
        readonly property real roomBelow: simulatorButton.x - Common.spacing
        readonly property bool fitsBeside: window.x + window.width + width <= Screen.desktopAvailableWidth

        widthLimit: roomBeside >= narrowestWidth ? roomBeside
                                                 : roomBelow >= narrowestWidth ? roomBelow : Screen.desktopAvailableWidth
        x: fitsBeside ? window.x + window.width : Math.max(0, Math.min(window.x, Screen.desktopAvailableWidth - width))
        y: fitsBeside ? window.y : window.y + window.height - height
    }

    SimulatorOptionsButton {
        id: simulatorButton

        objectName: "simulatorButton"
        win: simulatorWindow
    }

    // The keyboard is created first after the first frame; it stays on top of everything.
    PageSlot {
        id: keyboardSlot

        visible: false
        order: 0
        source: "KeyboardPanel.qml"
        onPageChanged: page.typeGerman()
    }

    Connections {
        target: Gui

        function onPageChanged() {
            window.followPage(Gui.page)
        }

        function onShowPoweroffDialog() {
            powerPopup.open()
        }
    }

    // The controller asks for a WLAN passphrase: the settings page is created
    // first where it does not exist yet.
    Connections {
        target: Wifi

        function onGotLoginData(essid, psk) {
            settingsSlot.createNow()
            window.settingsOverview.showWifiLogin(essid, psk)
        }
    }

    Component.onCompleted: {
        Common.mainHeight = Qt.binding(() => window.keyboardTop)
        Common.toast = toast
    }
}
