import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.VirtualKeyboard
import tavrik.base
import tavrik.gui
import tavrik.simulator

// The panel's main window: header, power and theme buttons, toast, power
// popup, the simulator window with its gear button and the on-screen keyboard.
// The pages come later.
BaseTemplate {
    id: window

    readonly property int headerHeight: 80
    readonly property alias toast: toast
    readonly property alias powerPopup: powerPopup
    readonly property alias inputPanel: inputPanel
    readonly property alias simulatorWindow: simulatorWindow
    readonly property alias simulatorButton: simulatorButton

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

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: window.headerHeight * Gui.itemsScaleFactor
                color: Common.bg1

                Label {
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    text: Gui.status2
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 40 * Gui.itemsScaleFactor
            color: Common.bg1

            Label {
                anchors.fill: parent
                anchors.leftMargin: 5
                verticalAlignment: Text.AlignVCenter
                text: Gui.status
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            ToolButton {
                id: powerButton

                padding: 0
                icon.source: Qt.resolvedUrl("img/power.svg")
                onClicked: powerPopup.open()
            }

            Item { Layout.fillWidth: true }

            ToolButton {
                id: themeButton

                padding: 0
                icon.source: Qt.resolvedUrl(window.Material.theme === Material.Dark ? "img/sun.svg" : "img/moon.svg")
                onClicked: window.setTheme(window.Material.theme === Material.Dark ? Material.Light : Material.Dark)
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    MyToast {
        id: toast

        height: headerRow.height
    }

    PowerPopup { id: powerPopup }

    SimulatorOptionsWindow { id: simulatorWindow }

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

        function onShowPoweroffDialog() {
            powerPopup.open()
        }
    }

    Component.onCompleted: {
        Common.mainHeight = Qt.binding(() => inputPanel.y)
        Common.toast = toast
    }
}
