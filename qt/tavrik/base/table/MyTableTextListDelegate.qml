import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base

// A list of texts, numbered when there is more than one.
MyTableDelegateContainer {
    id: cell

    readonly property var tableData: cell.model.display

    ColumnLayout {
        Repeater {
            model: cell.tableData

            RowLayout {
                required property int index
                required property var modelData

                Layout.fillWidth: true

                Label {
                    text: (index + 1) + ": "
                    font.bold: true
                    font.italic: true
                    Layout.alignment: Qt.AlignTop
                    visible: cell.tableData.length > 1
                }

                Label {
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: cell.lineLimit
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }
    }
}
