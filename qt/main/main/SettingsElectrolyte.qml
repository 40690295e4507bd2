import QtQuick
import QtQuick.Layouts
import tavrik.gui

// The conductivity-test settings: hold time, acid and caustic limits and
// the product names of the tanks. For now only its page report.
Item {
    readonly property bool isCurrent: StackLayout.isCurrentItem

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsElectrolyte)
}
