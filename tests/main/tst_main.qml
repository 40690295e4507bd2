import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import main
import tavrik.base
import tavrik.gui
import tavrik.simulator
import tavrik.test

// What the kit relies on of the main window: font, toast, power popup, keyboard.
Item {
    id: root

    width: 100
    height: 100

    property var window: null
    property int popupReports: 0

    Connections {
        target: Gui
        function onToPy(key, value) {
            if (key === Gui.PopupOpened && value)
                root.popupReports++
        }
    }

    Component {
        id: mainComponent

        Main {}
    }

    Component {
        id: fieldComponent

        TextField {}
    }

    TestCase {
        name: "Main"
        when: windowShown

        function initTestCase() {
            root.window = mainComponent.createObject(root)
            verify(root.window)
            tryCompare(root.window, "height", 1200)
        }

        function cleanup() {
            root.window.powerPopup.close()
            tryVerify(() => !Dialogs.popupActive && !root.window.powerPopup.visible)
            root.popupReports = 0
        }

        function children(type) {
            return Array.from(root.window.contentData).filter(child => child instanceof type)
        }

        function test_declaredParts() {
            compare([root.window.width, root.window.height], [800, 1200])
            compare(root.window.font.pointSize, Gui.fSizeS)
            BackendControl.set("Gui.fSizeS", 17)
            compare(root.window.font.pointSize, 17)
            BackendControl.set("Gui.fSizeS", 14)
            compare(children(MyToast).length, 1)
            compare(children(PowerPopup).length, 1)
            compare(Common.toast, root.window.toast)
            compare(root.window.toast.height, 80)
            BackendControl.applyItemsScaleToDefault(1.5)
            tryCompare(root.window.toast, "height", 120)
            BackendControl.applyItemsScaleToDefault(1.0)
            tryCompare(root.window.toast, "height", 80)
            compare(root.window.inputPanel.z, 99)
        }

        function test_simulatorWindowAndGear() {
            const data = Array.from(root.window.contentData)
            const windows = children(SimulatorOptionsWindow)
            const buttons = children(SimulatorOptionsButton)
            compare(windows.length, 1)
            compare(buttons.length, 1)
            compare(windows[0], root.window.simulatorWindow)
            compare(buttons[0].win, windows[0])
            verify(data.indexOf(root.window.powerPopup) < data.indexOf(windows[0]))
            const gear = buttons[0]
            const items = Array.from(root.window.contentItem.children)
            verify(items.indexOf(gear) < items.indexOf(root.window.inputPanel), "the keyboard stays on top")

            verify(!gear.visible && !windows[0].visible)
            BackendControl.set("Simulator.enabled", true)
            tryVerify(() => windows[0].visible && gear.visible)
            compare(gear.x + gear.width, root.window.contentItem.width - Common.spacing)
            compare(gear.y + gear.height, root.window.contentItem.height - Common.spacing)
            BackendControl.set("Simulator.enabled", false)
            tryVerify(() => !windows[0].visible && !gear.visible)
        }

        function test_powerButtonOpensThePopup() {
            const powerButton = root.window.contentItem.children[0].children[2].children[0]
            compare(String(powerButton.icon.source), "qrc:/main/main/img/power.svg")
            mouseClick(powerButton)
            tryVerify(() => root.window.powerPopup.opened)
            compare(root.popupReports, 1)
        }

        function test_showPoweroffDialogOpensOnePopup() {
            Gui.showPoweroffDialog()
            tryVerify(() => root.window.powerPopup.opened)
            Gui.showPoweroffDialog()
            compare(root.popupReports, 1, "registered once")
            root.window.powerPopup.close()
            tryVerify(() => !Dialogs.popupActive)
        }

        function test_themeButton() {
            const themeButton = root.window.contentItem.children[0].children[2].children[2]
            const wasDark = Common.isDarkTheme
            compare(String(themeButton.icon.source), wasDark ? "qrc:/main/main/img/sun.svg" : "qrc:/main/main/img/moon.svg")
            mouseClick(themeButton)
            compare(Common.isDarkTheme, !wasDark)
            compare(String(themeButton.icon.source), wasDark ? "qrc:/main/main/img/moon.svg" : "qrc:/main/main/img/sun.svg")
            mouseClick(themeButton)
            compare(Common.isDarkTheme, wasDark)
        }

        function test_keyboardMovesMainHeight() {
            const panel = root.window.inputPanel
            compare(Common.mainHeight, root.window.height)
            const field = createTemporaryObject(fieldComponent, root.window.contentItem)
            root.window.requestActivate()
            tryVerify(() => root.window.active)
            field.forceActiveFocus()
            Qt.inputMethod.show()
            tryVerify(() => panel.active, 5000)
            verify(panel.height > 0)
            tryVerify(() => Math.abs(Common.mainHeight - (root.window.height - panel.height)) < 1, 5000)
            const column = root.window.contentItem.children[0]
            fuzzyCompare(column.height, Common.mainHeight, 1, "the content ends at the keyboard")
            Qt.inputMethod.hide()
            field.focus = false
            tryCompare(Common, "mainHeight", root.window.height, 5000)
        }
    }
}
