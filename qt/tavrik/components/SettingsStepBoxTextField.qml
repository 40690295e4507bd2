import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A text setting: caption and field.
RowLayout {
    property alias text: label.text
    property alias product: field.text
    property alias field: field

    spacing: 10

    Label {
        id: label

        wrapMode: Text.Wrap
    }

    TextField {
        id: field

        Layout.fillWidth: true
    }
}
