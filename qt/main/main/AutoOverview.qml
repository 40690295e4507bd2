import QtQuick
import QtQuick.Layouts
import tavrik.gui

// The automatic-run overview: start and abort of the cleaning run, its
// options, progress and the two conductivity tests. For now only its page
// report.
Item {
    readonly property bool isCurrent: StackLayout.isCurrentItem

    onIsCurrentChanged: if (isCurrent) Gui.changePage(Gui.PageAuto)
}
