import QtQuick.Layouts
import tavrik.base
import tavrik.gui

// A full-width hold-to-confirm button in panel size.
MyDelayButton {
    delay: 750
    font.bold: true
    font.pointSize: Gui.fSizeM
    Layout.fillWidth: true
    Layout.preferredHeight: Gui.controlHeight
}
