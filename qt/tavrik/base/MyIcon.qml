import QtQuick
import Qt5Compat.GraphicalEffects

// A one-colour SVG icon, painted in the theme's foreground colour.
Item {
    id: root

    property size size: Qt.size(30, 30)
    property alias source: image.source
    property alias color: overlay.color

    // Fixes the colour: `col`, or the foreground colour of this moment.
    function setColor(col) {
        overlay.color = col ? col : Common.fg1
    }

    implicitWidth: size.width
    implicitHeight: size.height

    Image {
        id: image

        anchors.fill: parent
        sourceSize: root.size
        fillMode: Image.PreserveAspectFit
        antialiasing: true
        smooth: true
        visible: false
    }

    ColorOverlay {
        id: overlay

        anchors.fill: image
        source: image
        color: Common.fg1
    }
}
