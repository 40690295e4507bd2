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
                    // No elide: in a layout, it would cut the text to the
                    // height the layout gave it before the text was wrapped.
                    maximumLineCount: cell.lineLimit
                    Layout.fillWidth: true
                }
            }
        }
    }
}
