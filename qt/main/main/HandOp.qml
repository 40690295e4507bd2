import QtQuick
import QtQuick.Layouts
import tavrik.gui

// Manual operation: one button per output and the manual heating switch.
// For now only its page report.
Item {
    readonly property bool isCurrent: StackLayout.isCurrentItem

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageHandOp)
}
