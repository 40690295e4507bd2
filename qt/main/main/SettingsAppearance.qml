import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import tavrik.base
import tavrik.components
import tavrik.gui

// The appearance settings: minimise, close, full screen and theme of the
// window, and its current size. The window keeps its geometry and theme
// across runs itself (WindowSettings).
TavrikFlickable {
    id: page

    readonly property bool isCurrent: StackLayout.isCurrentItem
    readonly property var window: Window.window
    readonly property bool fullScreen: Window.visibility === Window.FullScreen

    spacing: Common.spacing

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsAppearance)

    TavrikDelayButton {
        objectName: "minimizeButton"
        text: "App minimieren"
        onMyActivated: page.window.showMinimized()
    }

    TavrikDelayButton {
        objectName: "closeButton"
        text: "App schließen"
        onMyActivated: page.window.close()
    }

    Button {
        objectName: "fullScreenButton"
        Layout.fillWidth: true
        Layout.preferredHeight: Gui.controlHeight
        font.bold: true
        font.pointSize: Gui.fSizeM
        text: "Fullscreen " + (page.fullScreen ? "aus" : "an")
        contentItem: ButtonLabel {}
        onClicked: page.fullScreen ? page.window.showNormal() : page.window.showFullScreen()
    }

    Button {
        objectName: "themeToggleButton"
        Layout.fillWidth: true
        Layout.preferredHeight: Gui.controlHeight
        font.bold: true
        font.pointSize: Gui.fSizeM
        text: "Theme ändern zu: " + (Common.isDarkTheme ? "hell" : "dunkel")
        contentItem: ButtonLabel {}
        icon.source: Qt.resolvedUrl(Common.isDarkTheme ? "img/sun.svg" : "img/moon.svg")
        onClicked: page.window.setTheme(Common.isDarkTheme ? Material.Light : Material.Dark)
    }

    Label {
        objectName: "resolutionLabel"
        Layout.fillWidth: true
        font.pointSize: Gui.fSizeM
        text: "Aktuelle Auflösung des Fensters: " + Math.round(Window.width) + "x" + Math.round(Window.height)
    }
}
