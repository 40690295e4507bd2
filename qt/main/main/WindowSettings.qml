import QtQuick
import Qt.labs.settings
import tavrik.base

// Keeps the window's geometry and theme across runs in the settings group
// "window": the geometry is applied once when the window is built and stored
// when it closes, the theme at every change. It belongs to the window, not to
// a page, so that the window opens where it closed in its first frame.
QtObject {
    id: root

    required property Window mainWindow

    readonly property Settings stored: Settings {
        category: "window"
    }

    readonly property Connections themeChanges: Connections {
        target: Common

        function onIsDarkThemeChanged() {
            root.stored.setValue("dark", Common.isDarkTheme)
        }
    }

    // Neither accepts nor refuses the close.
    readonly property Connections closing: Connections {
        target: root.mainWindow

        function onClosing() {
            root.stored.setValue("x", root.mainWindow.x)
            root.stored.setValue("y", root.mainWindow.y)
            root.stored.setValue("width", root.mainWindow.width)
            root.stored.setValue("height", root.mainWindow.height)
            root.stored.sync()
        }
    }

    // INI values come back as text.
    function storedInt(key, defaultValue) {
        const value = parseInt(stored.value(key, defaultValue), 10)
        return isNaN(value) ? defaultValue : value
    }

    Component.onCompleted: {
        mainWindow.x = storedInt("x", 0)
        mainWindow.y = storedInt("y", 70)
        mainWindow.width = storedInt("width", 720)
        mainWindow.height = storedInt("height", 950)
    }
}
