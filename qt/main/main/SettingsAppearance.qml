import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Qt.labs.settings
import tavrik.base
import tavrik.components
import tavrik.gui

// The appearance settings: minimise, close, full screen and theme of the
// window, and its current size. The page also keeps the window's geometry
// and theme across runs in the settings group "window": the geometry is
// applied once at start and stored when the window closes, the theme at
// every change.
TavrikFlickable {
    id: page

    readonly property bool isCurrent: StackLayout.isCurrentItem
    readonly property var window: Window.window
    readonly property bool fullScreen: Window.visibility === Window.FullScreen

    spacing: Common.spacing

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsAppearance)

    Settings {
        id: stored

        category: "window"
    }

    // INI values come back as text.
    function storedInt(key, defaultValue) {
        const value = parseInt(stored.value(key, defaultValue), 10)
        return isNaN(value) ? defaultValue : value
    }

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

    Connections {
        target: Common

        function onIsDarkThemeChanged() {
            stored.setValue("dark", Common.isDarkTheme)
        }
    }

    // Neither accepts nor refuses the close.
    Connections {
        target: page.window

        function onClosing() {
            stored.setValue("x", page.window.x)
            stored.setValue("y", page.window.y)
            stored.setValue("width", page.window.width)
            stored.setValue("height", page.window.height)
            stored.sync()
        }
    }

    Component.onCompleted: {
        window.x = storedInt("x", 0)
        window.y = storedInt("y", 70)
        window.width = storedInt("width", 720)
        window.height = storedInt("height", 950)
    }
}
