import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.components

// The display options of one group of curves: whether the curves are drawn and
// how their axis looks. Holds state only; the chart binds to it.
TavrikBox {
    id: group

    property string title
    property color color: "black"
    property bool showLine: false
    property bool showAxis: true
    property bool showTitle: true
    property bool showGrid: false
    property bool showLabels: true
    property bool shortLabels: false
    property bool showExtended: false
    property bool shortLabelsEnabled: false

    Layout.alignment: Qt.AlignTop

    Label {
        objectName: "optionTitle"
        Layout.fillWidth: true
        padding: 3
        color: "white"
        text: group.title
        background: Rectangle { color: group.color }
    }

    // The switches show their option and set it on the operator's toggle only.
    Switch {
        objectName: "showLineSwitch"
        topPadding: 0
        bottomPadding: 0
        text: "anzeigen"
        contentItem: ButtonLabel {}
        checked: group.showLine
        onToggled: group.showLine = checked
    }

    Item {
        objectName: "extendedOptions"
        Layout.fillWidth: true
        Layout.preferredHeight: extended.height
        implicitHeight: extended.height
        clip: true

        ColumnLayout {
            id: extended

            width: parent.width
            height: group.showExtended ? implicitHeight : 0
            spacing: 0

            Behavior on height {
                NumberAnimation { duration: 300 }
            }

            Switch {
                objectName: "showAxisSwitch"
                topPadding: 0
                bottomPadding: 0
                text: "zeige Achse"
                contentItem: ButtonLabel {}
                enabled: group.showLine
                checked: group.showAxis
                onToggled: group.showAxis = checked
            }

            ColumnLayout {
                enabled: group.showLine
                spacing: 0

                Switch {
                    objectName: "showTitleSwitch"
                    topPadding: 0
                    bottomPadding: 0
                    text: "zeige Titel"
                    contentItem: ButtonLabel {}
                    checked: group.showTitle
                    onToggled: group.showTitle = checked
                }

                Switch {
                    objectName: "showGridSwitch"
                    topPadding: 0
                    bottomPadding: 0
                    text: "zeige Grid"
                    contentItem: ButtonLabel {}
                    checked: group.showGrid
                    onToggled: group.showGrid = checked
                }

                Switch {
                    objectName: "showLabelsSwitch"
                    topPadding: 0
                    bottomPadding: 0
                    text: "zeige Labels"
                    contentItem: ButtonLabel {}
                    checked: group.showLabels
                    onToggled: group.showLabels = checked
                }

                Switch {
                    objectName: "shortLabelsSwitch"
                    topPadding: 0
                    bottomPadding: 0
                    text: "kurze Labels"
                    contentItem: ButtonLabel {}
                    visible: group.shortLabelsEnabled
                    enabled: group.shortLabelsEnabled && group.showLabels
                    checked: group.shortLabels
                    onToggled: group.shortLabels = checked
                }
            }
        }
    }
}
