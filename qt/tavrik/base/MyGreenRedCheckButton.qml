import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T

// Shows `active` (bound by the user to a backend value); never changes it itself.
Button {
    property bool active: false

    Material.background: active ? Material.color(Material.Green) : Material.color(Material.Red)
    icon.source: active ? "qrc:/tavrik/base/img/check.svg" : "qrc:/tavrik/base/img/x.svg"
    display: T.AbstractButton.TextBesideIcon
    contentItem: ButtonLabel {}
}
