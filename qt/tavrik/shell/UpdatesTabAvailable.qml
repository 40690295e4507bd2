import QtQuick
import QtQuick.Controls
import tavrik.gui

// The updates tab "Verfügbar": the packages with updates, with their
// changelogs.
// For now only its position and its page report.
Item {
    readonly property bool isCurrent: SwipeView.isCurrentItem

    onIsCurrentChanged: if (isCurrent) SwipeView.view.setCurrentPage(Gui.PageUpdatesAvailable)
    Component.onCompleted: ShellData.updatesTabAvailableIndex = SwipeView.index
}
