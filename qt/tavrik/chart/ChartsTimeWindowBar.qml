import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.chart

// The switches of the bottom row: AutoScroll and show-all, the latter with
// the shown window and the chart's length in its text.
RowLayout {
    id: switches

    required property ChartTimeWindow timeWindow
    readonly property bool autoScroll: timeWindow.autoScroll
    readonly property bool showAll: timeWindow.showAll
    readonly property alias swAutoScroll: swAutoScroll
    readonly property alias swShowAll: swShowAll

    Switch {
        id: swAutoScroll

        objectName: "swAutoScroll"
        text: "AutoScroll"
        contentItem: ButtonLabel {}
        checked: switches.timeWindow.autoScroll
        enabled: !switches.timeWindow.showAll
        onToggled: switches.timeWindow.autoScroll = checked
    }

    Switch {
        id: swShowAll

        objectName: "swShowAll"
        Layout.fillWidth: true
        text: switches.timeWindow.showAllText
        contentItem: ButtonLabel {}
        checked: switches.timeWindow.showAll
        onToggled: switches.timeWindow.showAll = checked
    }
}
