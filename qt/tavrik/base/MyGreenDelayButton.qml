import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

DelayButton {
    property bool isGreen: false

    delay: Common.delayButtonDelay
    contentItem: ButtonLabel {}
    // undefined resets the attached property to the style's own colour.
    Material.background: isGreen ? Material.color(Material.Green) : undefined
    Material.accent: isGreen ? "green" : undefined
}
