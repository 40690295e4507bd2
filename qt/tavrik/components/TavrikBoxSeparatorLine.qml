import QtQuick
import QtQuick.Layouts
import tavrik.base

// A horizontal line between the rows of a box.
Rectangle {
    property bool noMargins: false

    color: Common.borderColor
    Layout.fillWidth: true
    Layout.preferredHeight: 1
    Layout.topMargin: noMargins ? 0 : 5
    Layout.bottomMargin: noMargins ? 0 : 5
}
