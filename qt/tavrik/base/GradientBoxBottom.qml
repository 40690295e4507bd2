import QtQuick
import tavrik.gui

// Scroll hint along the bottom edge: fades from the content into the window
// colour while more content lies below.
Rectangle {
    id: hint

    property bool active: false
    readonly property color bg: Window.window ? Window.window.color : "transparent"

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: 50
    visible: active && Gui.indicateScrollable
    gradient: Gradient {
        GradientStop { position: 0.0; color: "transparent" }
        GradientStop { position: 1.0; color: hint.bg }
    }
}
