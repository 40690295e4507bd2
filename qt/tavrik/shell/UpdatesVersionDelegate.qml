import QtQuick
import QtQuick.Controls
import tavrik.base
import "packagerows.js" as PackageRows

// A package version, broken into lines only after its own separators.
MyTableDelegateContainer {
    id: cell

    Label {
        text: {
            void cell.table.fontMetrics.font
            return PackageRows.versionLines(cell.model.display ?? "", cell.availableWidth, cell.table.fontMetrics,
                                            cell.lineLimit)
        }
        textFormat: Text.PlainText
    }
}
