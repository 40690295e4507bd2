import QtQuick.Layouts
import tavrik.base
import tavrik.gui

// A full-width check button in panel size.
MyGreenCheckButton {
    Layout.fillWidth: true
    Layout.preferredHeight: Gui.controlHeight
    font.pointSize: Gui.fSizeM
}
