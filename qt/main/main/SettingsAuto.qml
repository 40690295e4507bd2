import QtQuick
import QtQuick.Layouts
import tavrik.gui

// The cleaning-process settings: every step of the sequence with its times,
// pressures and checks. For now only its page report.
Item {
    readonly property bool isCurrent: StackLayout.isCurrentItem

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsAuto)
}
