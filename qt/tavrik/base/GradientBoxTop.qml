import QtQuick
import tavrik.gui

// Scroll hint along the top edge: fades from the window colour into the content
// while more content lies above.
Rectangle {
    id: hint

    property bool active: false
    readonly property color bg: Window.window ? Window.window.color : "transparent"

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.top: parent.top
    height: 50
    visible: active && Gui.indicateScrollable
    gradient: Gradient {
        GradientStop { position: 0.0; color: hint.bg }
        GradientStop { position: 1.0; color: "transparent" }
    }
}
