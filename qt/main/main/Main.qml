import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings
import tavrik.base
import tavrik.chart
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
    readonly property alias inputPanel: inputPanel
    readonly property alias simulatorWindow: simulatorWindow
    readonly property alias simulatorButton: simulatorButton

    // The controller's page selection. Pages report themselves as they become
    // current, so this runs again, nested, with the page now shown; a
    // container that becomes current on the way reports what it already
    // shows, and that nested pass moves nothing.
    function followPage(page) {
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
        anchors.bottom: inputPanel.top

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

                // The controller's texts are shown as they are, markup and all.
                Label {
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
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
                anchors.fill: parent
                anchors.leftMargin: 5
                verticalAlignment: Text.AlignVCenter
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

            ChartsOverview {
                id: chartsOverview

                Component.onCompleted: Common.chartsOverviewIndex = StackLayout.index
            }

            SettingsOverview {
                id: settingsOverview

                Component.onCompleted: SettingsNetworkData.settingsOverviewSelected = Qt.binding(() => settingsOverview.isCurrent)
            }
        }
    }

    MyToast {
        id: toast

        height: headerRow.height
    }

    PowerPopup { id: powerPopup }

    // Without a window manager a new window opens at the screen's top left,
    // over the process values: it opens beside the panel where the screen has
    // room, else along the panel's bottom edge.
    SimulatorOptionsWindow {
        id: simulatorWindow

        readonly property bool fitsBeside: window.x + window.width + width <= Screen.desktopAvailableWidth

        x: fitsBeside ? window.x + window.width : window.x
        y: fitsBeside ? window.y : window.y + window.height - height
    }

    SimulatorOptionsButton {
        id: simulatorButton

        win: simulatorWindow
    }

    InputPanel {
        id: inputPanel

        x: 0
        y: window.height
        z: 99
        width: window.width
        externalLanguageSwitchEnabled: true

        states: State {
            name: "visible"
            when: inputPanel.active
            PropertyChanges {
                target: inputPanel
                y: window.height - inputPanel.height
            }
        }
        transitions: Transition {
            from: ""
            to: "visible"
            reversible: true
            NumberAnimation {
                properties: "y"
                duration: 250
                easing.type: Easing.InOutQuad
            }
        }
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

    Component.onCompleted: {
        Common.mainHeight = Qt.binding(() => inputPanel.y)
        Common.toast = toast
        // A German panel types German (umlauts, ß), whatever the system's locale.
        VirtualKeyboardSettings.locale = "de_DE"
    }
}
