import QtQuick
import QtQuick.Controls
import QtQuick.Window
import tavrik.base
import tavrik.simulator

// The gear in the corner of the main window that brings the simulator window back.
ToolButton {
    id: button

    property Window win: null

    visible: Simulator.enabled
    icon.source: Qt.resolvedUrl("img/gear.svg")
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.rightMargin: Common.spacing
    anchors.bottomMargin: Common.spacing

    onClicked: {
        if (!button.win)
            return
        button.win.visible = true
        button.win.show()
        button.win.requestActivate()
    }
}
