import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.gui

// The framed box of one cleaning step or topic, numbered unless `num` is 0.
TavrikBox {
    id: box

    property int num: 0
    property alias title: titleLabel.text
    default property alias content: contentColumn.data

    RowLayout {
        spacing: 0
        Layout.fillWidth: true

        Label {
            id: numLabel

            objectName: "numLabel"

            visible: box.num !== 0
            text: box.num + ":"
            font.bold: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Gui.boxLeftMargin
        }

        Label {
            id: titleLabel

            objectName: "titleLabel"

            font.bold: true
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }

    TavrikBoxSeparatorLine {
        Layout.topMargin: 5
        Layout.bottomMargin: 0
    }

    ColumnLayout {
        id: contentColumn

        objectName: "contentColumn"

        Layout.fillWidth: true
    }
}
