import QtQuick
import QtQuick.Controls
import tavrik.settings
import "settingrequest.js" as SettingRequest

// Ties a spin box to a number setting of TavrikSettings. The box counts in
// units of 1 / `factor`. It sends the operator's changes (steps, held buttons,
// typed entries). A write of the controller is shown, and (unless `echoes` is
// false) sent back only where the box then shows exactly the written value: a
// value rounded to the box's decimals or clamped by its bounds never goes back
// to overwrite the stored one.
//
// The box takes `counts` as its first value (`value: link.counts`) and binds
// its bounds (to `minimum` and `maximum`, or narrower); once the page is
// complete the link sets the value itself.
QtObject {
    id: link

    required property SpinBox spinBox
    required property string key
    property int factor: 1
    // Whether a controller's write that the box shows exactly is sent back.
    property bool echoes: true

    readonly property real setting: TavrikSettings[key]
    readonly property real defaultValue: TavrikSettings[key + "Default"]
    readonly property int counts: countsOf(setting)
    readonly property int minimum: countsOf(TavrikSettings[key + "Min"])
    readonly property int maximum: countsOf(TavrikSettings[key + "Max"])
    readonly property int request: TavrikSettings[SettingRequest.nameOf(key)]

    // False while the box shows an operator's value that the setting has not taken.
    property bool showsSetting: true
    // Nothing is sent before the page is complete.
    property bool live: false

    // A value in counts, halves upwards; the product's rounding error
    // (1.15 * 10 is 11.4999...) is taken off first.
    function countsOf(value) {
        return Math.round(Number((value * factor).toFixed(6)))
    }

    // The setting in counts, clamped by the box's bounds.
    function showSetting() {
        spinBox.value = countsOf(setting)
        showsSetting = true
    }

    function send(realValue) {
        TavrikSettings.toPy(request, realValue)
    }

    // New bounds: a box that shows the setting shows it again within them.
    function showSettingInBounds() {
        if (live && showsSetting)
            showSetting()
    }

    onSettingChanged: {
        if (!live)
            return
        const before = spinBox.value
        showSetting()
        if (echoes && spinBox.value !== before && spinBox.value / factor === setting)
            send(setting)
    }

    // Assigning the value here also ends the box's first binding to `counts`.
    Component.onCompleted: {
        showSetting()
        live = true
    }

    property Connections boxConnections: Connections {
        target: link.spinBox

        function onValueModified() {
            link.showsSetting = false
            link.send(link.spinBox.value / link.factor)
        }

        function onFromChanged() {
            link.showSettingInBounds()
        }

        function onToChanged() {
            link.showSettingInBounds()
        }
    }
}
