import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T

// Shows `active` (bound by the user to a backend value); never changes it itself.
Button {
    property bool active: false

    Material.background: active ? Material.color(Material.Green) : undefined
    Material.accent: active ? "green" : undefined
    icon.source: "qrc:/tavrik/base/img/check.svg"
    display: active ? T.AbstractButton.TextBesideIcon : T.AbstractButton.TextOnly
    contentItem: ButtonLabel {}
}
