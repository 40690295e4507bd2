import QtQuick
import QtQuick.Controls
import tavrik.gui

// The updates tab "Ausgabekonsole": the controller's output lines, to
// select, copy and clear.
// For now only its position and its page report.
Item {
    readonly property bool isCurrent: SwipeView.isCurrentItem

    onIsCurrentChanged: if (isCurrent) SwipeView.view.setCurrentPage(Gui.PageUpdatesConsole)
    Component.onCompleted: ShellData.updatesTabConsoleOutputIndex = SwipeView.index
}
