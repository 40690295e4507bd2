import QtQuick
import QtQuick.Controls
import tavrik.shell
import tavrik.base

// The urgency of an available update, taken from Shell.upgradables by row
// (through ShellData, which converts the part the tables show once for
// every cell). A long
// text shows its first textLimit characters and "…", as the other package
// cells do.
MyTableDelegateContainer {
    id: cell

    readonly property int textLimit: 5000
    readonly property string urgency: {
        const rows = ShellData.upgradables
        const entry = row >= 0 && row < rows.length ? rows[row] : undefined
        return entry && entry.urgency !== undefined && entry.urgency !== null ? String(entry.urgency) : "?"
    }

    function urgencyText(urgency) {
        switch (urgency) {
        case "low":
            return "Niedrig"
        case "medium":
            return "Mittel"
        case "high":
            return "Hoch"
        default:
            return urgency
        }
    }

    Label {
        text: Texts.cut(cell.urgencyText(cell.urgency), cell.textLimit)
        textFormat: Text.PlainText
        // Reading the four colours makes the cell follow their changes.
        color: {
            void [Shell.colorUrgencyLow, Shell.colorUrgencyMedium, Shell.colorUrgencyHigh, Shell.colorUrgencyOther]
            return Shell.getUrgencyColor(cell.urgency)
        }
    }
}
