import QtQuick

// A one-colour SVG icon, painted in the theme's foreground colour. Image and
// tint are made when the icon is first shown: the effects module the tint
// needs is loaded only then, so hidden icons cost no start-up time.
Item {
    id: root

    property size size: Qt.size(30, 30)
    property url source
    property color color: Common.fg1

    // Fixes the colour: `col`, or the foreground colour of this moment.
    function setColor(col) {
        color = col ? col : Common.fg1
    }

    implicitWidth: size.width
    implicitHeight: size.height

    onVisibleChanged: if (visible) tint.active = true
    Component.onCompleted: if (visible) tint.active = true

    Image {
        id: image

        anchors.fill: parent
        source: tint.active ? root.source : ""
        sourceSize: root.size
        fillMode: Image.PreserveAspectFit
        antialiasing: true
        smooth: true
        visible: false
    }

    Loader {
        id: tint

        objectName: "iconTint"
        anchors.fill: image
        active: false
        source: "IconTint.qml"
        onLoaded: {
            item.source = image
            item.color = Qt.binding(() => root.color)
        }
    }
}
