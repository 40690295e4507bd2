pragma Singleton
import QtQuick
import QtQuick.Controls.Material
import tavrik.gui

// Layout constants, theme colours, page indices and text helpers of the panel.
Item {
    id: common

    visible: false

    enum WindowSize {
        Sm = 1,
        Md = 2,
        Lg = 3,
        Xl = 4
    }

    // Layout
    readonly property int minColWidth: Math.trunc(300 / Gui.scaleFactor)
    readonly property int windowSize: priv.windowSize
    property int breakpoint: Math.trunc(1000 / Gui.scaleFactor)
    property int maxLeftColWidth: Math.trunc(300 / Gui.scaleFactor)
    property int minRightColWidth: breakpoint - maxLeftColWidth
    property int spacing: 5
    property int w1: 0
    property int h: 0
    property int w2: w1 - 2 * spacing
    property int mainHeight: 0
    property int delayButtonDelay: 1500
    property int toolTipDuration: 500

    // Theme
    property int theme: Material.Dark
    property bool isDarkTheme: theme === Material.Dark

    property color colorWarning: isDarkTheme ? Material.color(Material.DeepOrange) : Material.color(Material.Orange)
    property color colorWarningAlpha: Qt.rgba(colorWarning.r, colorWarning.g, colorWarning.b, 0.75)
    property color colorActive: isDarkTheme ? Qt.darker("grey", 1.5) : "lightgrey"
    property color colorHovered: theme === Material.Dark ? Qt.lighter(colorActive, 1.2) : Qt.lighter(colorActive, 1.1)
    readonly property color bg1: isDarkTheme ? bg1Dark : bg1Light
    readonly property color bg2: isDarkTheme ? bg2Dark : bg2Light
    readonly property color borderColor: isDarkTheme ? borderColorDark : borderColorLight
    readonly property color bgHeader: isDarkTheme ? Qt.lighter(bg1, 1.5) : Qt.darker(bg1, 1.1)
    readonly property color fg1: isDarkTheme ? "white" : "black"
    readonly property color fg2: isDarkTheme ? Qt.lighter("grey", 1.2) : "grey"

    property color bg1Light: "#b4c7dc"
    property color bg1Dark: "#355269"
    property color bg2Light: Qt.lighter("lightgrey", 1.5)
    property color bg2Dark: Qt.darker("grey", 2.0)
    property color borderColorLight: "lightgrey"
    property color borderColorDark: "grey"

    // Stack indices, recorded by the pages as they are created
    property int autoOverviewIndex: 0
    property int chartsOverviewIndex: 0
    property int settingsOverviewIndex: 0
    property int settingsAutoIndex: 0
    property int settingsElecrolyteIndex: 0
    property int settingsMiscIndex: 0
    property int settingsNetworkIndex: 0
    property int settingsAppearanceIndex: 0
    property int handOpIndex: 0

    // Trade names of the cleaning agents
    property string nameSaure: "SANAL®-SA 3"
    property string nameLauge: "RIMALKAN®-HAT 26"

    // The main window's toast (a MyToast); the window that declares it sets it.
    property var toast: null

    QtObject {
        id: priv

        property int windowSize: Common.Sm
    }

    function defaultSuffix(defaultText, color) {
        return " <i><font color=\"" + color + "\">(Default: " + defaultText + ")</font></i>"
    }

    function defaultSuffixBool(defaultValue, color) {
        return defaultSuffix(defaultValue ? "ein" : "aus", color)
    }

    // String() of a number never uses the locale: 2.5 stays "2.5".
    function defaultSuffixNumber(defaultValue, color) {
        return defaultSuffix(String(defaultValue), color)
    }

    function findItemIndex(container, item) {
        if (!container || !item) {
            console.debug("[findItemIndex(container=" + container + ", item=" + item + ")] falsche/s Argument/e")
            return -1
        }
        for (let i = 0; i < container.count; ++i) {
            if (container.itemAt(i) === item)
                return i
        }
        return -1
    }

    function calcWindowSize(width) {
        if (width < 2 * minColWidth)
            priv.windowSize = Common.Sm
        else if (width < 3 * minColWidth)
            priv.windowSize = Common.Md
        else if (width < 4 * minColWidth)
            priv.windowSize = Common.Lg
        else
            priv.windowSize = Common.Xl
    }

    // Whole minutes and the remaining seconds (0 to 59), also for negative values.
    function splitSeconds(seconds) {
        const minutes = Math.floor(seconds / 60)
        return { minutes: minutes, seconds: seconds - minutes * 60 }
    }

    function timeFromSecsShort(seconds) {
        const t = splitSeconds(seconds)
        return t.minutes + ":" + (t.seconds < 10 ? "0" : "") + t.seconds
    }

    function timeFromSecsLong(seconds) {
        const t = splitSeconds(seconds)
        const minutes = t.minutes + " Minute" + (t.minutes > 1 ? "n" : "")
        const secs = t.seconds + " Sekunde" + (t.seconds > 1 ? "n" : "")
        if (t.minutes !== 0 && t.seconds !== 0)
            return minutes + " und " + secs
        if (t.minutes !== 0)
            return minutes
        return secs
    }

    function notify(msg, options) {
        if (!toast) {
            console.warn("Common.notify ohne Toast: " + msg)
            return
        }
        toast.notify(msg, "qrc:/tavrik/base/img/info-circle.svg", options === undefined ? {} : options)
    }

    function printHeading(kind, obj, txt) {
        console.log("[" + kind + (txt ? " - " + txt : "") + "] " + obj)
    }

    function printValues(obj, names) {
        for (const name of names)
            console.log("    " + name + ": " + obj[name])
    }

    function printControlInfo(control, txt) {
        printHeading("control info", control, txt)
        printValues(control, ["leftInset", "rightInset", "topInset", "bottomInset",
                              "leftPadding", "rightPadding", "topPadding", "bottomPadding"])
    }

    // Script code cannot reach another item's attached Layout, so these are its anchor margins.
    function printLayoutInfo(elem, txt) {
        printHeading("layout info", elem, txt)
        printValues(elem.anchors, ["leftMargin", "rightMargin", "topMargin", "bottomMargin"])
    }

    function printItemInfo(elem, txt) {
        printHeading("item info", elem, txt)
        printValues(elem, ["x", "y", "width", "height"])
    }
}
