import QtQuick
import QtQuick.Layouts
import tavrik.gui

// The appearance settings: window geometry, full screen and theme, stored
// in the settings file. For now only its page report.
Item {
    readonly property bool isCurrent: StackLayout.isCurrentItem

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsAppearance)
}
