import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A note row of a settings step box.
ColumnLayout {
    id: root

    property alias text: note.text
    property bool noSeparator: false

    spacing: 0

    Layout.fillWidth: true

    TavrikBoxSeparatorLine {
        noMargins: true
        visible: !root.noSeparator
    }

    Label {
        id: note

        objectName: "note"

        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
