import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T

Button {
    id: control

    property bool showCheck: false
    property bool showProgress: false
    property bool fillGreen: false
    property real progress: 0.3

    readonly property real clampedProgress: Math.min(Math.max(progress, 0.0), 1.0)
    property Item progressBar: null

    Material.background: fillGreen && !showProgress ? Material.color(Material.Green) : undefined
    icon.source: "qrc:/tavrik/base/img/check.svg"
    display: showCheck ? T.AbstractButton.TextBesideIcon : T.AbstractButton.TextOnly
    contentItem: ButtonLabel {}

    // The bar is a child of the background: over its colour, under text and icon.
    Component.onCompleted: progressBar = barComponent.createObject(background)

    Component {
        id: barComponent

        Rectangle {
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: parent.width * control.clampedProgress
            radius: parent.radius !== undefined ? parent.radius : 0
            color: Material.color(Material.Green)
            visible: control.showProgress
        }
    }
}
