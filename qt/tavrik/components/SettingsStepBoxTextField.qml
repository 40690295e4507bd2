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
        verticalAlignment: Text.AlignVCenter
        // As high as the row, like the labels of the other step box rows.
        Layout.fillHeight: true
    }

    TextField {
        id: field

        Layout.fillWidth: true
    }
}
