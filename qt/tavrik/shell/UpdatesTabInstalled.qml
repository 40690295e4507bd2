import QtQuick
import QtQuick.Controls
import tavrik.gui

// The updates tab "Installiert": the installed packages, with their
// changelogs.
// For now only its position and its page report.
Item {
    readonly property bool isCurrent: SwipeView.isCurrentItem

    onIsCurrentChanged: if (isCurrent) SwipeView.view.setCurrentPage(Gui.PageUpdatesInstalled)
    Component.onCompleted: ShellData.updatesTabInstalledIndex = SwipeView.index
}
