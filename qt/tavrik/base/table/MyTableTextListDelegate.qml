import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base

// A list of texts, numbered when there is more than one. It shows the first
// entryLimit entries and each entry's first lineLimit lines; where it left
// some out, a line "…" says so.
MyTableDelegateContainer {
    id: cell

    // Each entry is laid out on the GUI thread.
    readonly property int entryLimit: 100
    readonly property var tableData: cell.model.display
    readonly property var shown: Texts.leading(tableData, entryLimit)

    ColumnLayout {
        Repeater {
            model: cell.shown.entries

            ColumnLayout {
                required property int index
                required property var modelData

                Layout.fillWidth: true
                spacing: 0

                RowLayout {
                    objectName: "entryRow"
                    Layout.fillWidth: true

                    Label {
                        text: (index + 1) + ": "
                        font.bold: true
                        font.italic: true
                        Layout.alignment: Qt.AlignTop
                        visible: cell.tableData.length > 1
                    }

                    Label {
                        id: entryText

                        objectName: "entryText"
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        // No elide: in a layout, it would cut the text to the
                        // height the layout gave it before the text was wrapped.
                        maximumLineCount: cell.lineLimit
                        Layout.fillWidth: true
                    }
                }

                Label {
                    objectName: "linesCut"
                    text: Texts.cutSign
                    visible: entryText.truncated
                }
            }
        }

        Label {
            objectName: "entriesCut"
            text: Texts.cutSign
            visible: cell.shown.cut
        }
    }
}
