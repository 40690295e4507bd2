import QtQuick
import QtQuick.Controls
import tavrik.gui

// The updates tab "Übersicht": the number of available and installed
// packages, the testing switch and the cache button.
// For now only its position and its page report.
Item {
    readonly property bool isCurrent: SwipeView.isCurrentItem

    onIsCurrentChanged: if (isCurrent) SwipeView.view.setCurrentPage(Gui.PageUpdatesOverview)
    Component.onCompleted: ShellData.updatesTabOverviewIndex = SwipeView.index
}
