import QtQuick
import QtQuick.Controls
import tavrik.base

MyTableDelegateContainer {
    id: cell

    Label {
        text: cell.model.display ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: cell.lineLimit
        elide: Text.ElideRight
    }
}
