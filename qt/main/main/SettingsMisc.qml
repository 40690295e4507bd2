import QtQuick
import QtQuick.Layouts
import tavrik.gui

// The miscellaneous settings: the process checks and the calibration of
// the pressure and conductivity sensors. For now only its page report.
Item {
    readonly property bool isCurrent: StackLayout.isCurrentItem

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsMisc)
}
