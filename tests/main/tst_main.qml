import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtTest
import QtQuick.VirtualKeyboard
import main
import tavrik.actuator
import tavrik.base
import tavrik.gui
import tavrik.sensor
import tavrik.simulator
import tavrik.test

// The main window: header, status line, control row, toast, power popup,
// simulator items and keyboard.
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
            // Numbers in the header do not follow the locale.
            BackendControl.setDefaultLocale("de_DE")
            // No settings file: the window opens at the stored geometry's defaults.
            BackendControl.useNewConfigHome()
            root.window = mainComponent.createObject(root)
            verify(root.window)
            // The pages after the first frame are created too.
            tryVerify(() => root.window.pagesCreated, 20000)
            tryCompare(root.window, "height", 950)
        }

        function cleanup() {
            root.window.powerPopup.close()
            tryVerify(() => !Dialogs.popupActive && !root.window.powerPopup.visible)
            root.popupReports = 0
        }

        function children(type) {
            return Array.from(root.window.contentData).filter(child => child instanceof type)
        }

        function tileText(name) {
            return findChild(root.window, name).children[0].text
        }

        function test_headerTexts_data() {
            return [
                { tag: "1.5 bar", key: "Sensor.druck", value: 1.5, tile: "pressureTile", text: "Druck:\n1.50 bar" },
                { tag: "negative pressure", key: "Sensor.druck", value: -0.257, tile: "pressureTile",
                  text: "Druck:\n-0.26 bar" },
                { tag: "zero pressure", key: "Sensor.druck", value: 0, tile: "pressureTile", text: "Druck:\n0.00 bar" },
                { tag: "pressure just below zero", key: "Sensor.druck", value: -0.004, tile: "pressureTile",
                  text: "Druck:\n0.00 bar" },
                { tag: "conductivity just below zero", key: "Sensor.leitwert", value: -0.0049,
                  tile: "conductivityTile", text: "Leitwert:\n0.00 mS/cm" },
                { tag: "conductivity rounding to -0.01", key: "Sensor.leitwert", value: -0.0051,
                  tile: "conductivityTile", text: "Leitwert:\n-0.01 mS/cm" },
                { tag: "conductivity", key: "Sensor.leitwert", value: 12.3, tile: "conductivityTile",
                  text: "Leitwert:\n12.30 mS/cm" },
                { tag: "negative conductivity", key: "Sensor.leitwert", value: -1.5, tile: "conductivityTile",
                  text: "Leitwert:\n-1.50 mS/cm" },
                { tag: "status2", key: "Gui.status2", value: "Spülen mit Heißwasser", tile: "statusTile",
                  text: "Spülen mit Heißwasser" },
                { tag: "status", key: "Gui.status", value: "Schritt 3 von 12", tile: "statusLine",
                  text: "Schritt 3 von 12" },
            ]
        }

        function test_headerTexts(row) {
            BackendControl.set(row.key, row.value)
            compare(tileText(row.tile), row.text)
        }

        // A controller thread writing flat out: the header shows the last
        // value each tile was given.
        function test_aBurstOfWritesEndsWithTheLastValue() {
            const texts = Array.from({ length: 20000 }, (_, i) => "Schritt " + i)
            const pressures = Array.from({ length: 20000 }, (_, i) => i / 1000)
            BackendControl.setEachFromThread("Gui.status2", texts)
            BackendControl.setEachFromThread("Sensor.druck", pressures)
            tryCompare(findChild(root.window, "statusTile").children[0], "text", "Schritt 19999")
            tryVerify(() => tileText("pressureTile") === "Druck:\n20.00 bar", 5000, tileText("pressureTile"))
        }

        // Markup in a status text is shown, not applied: a line break tag
        // stays on the one line.
        function test_statusMarkupShowsLiterally_data() {
            return [
                { tag: "status2", key: "Gui.status2", tile: "statusTile" },
                { tag: "status", key: "Gui.status", tile: "statusLine" },
            ]
        }

        function test_statusMarkupShowsLiterally(row) {
            const text = "<b>Lauge</b><br>&amp;"
            BackendControl.set(row.key, text)
            const label = findChild(root.window, row.tile).children[0]
            compare(label.text, text)
            compare(label.lineCount, 1)
        }

        function test_longStatus2Wraps() {
            const words = "Die Lauge wird mit Druckluft in ihren Tank zurückgedrückt, danach folgt der Kreislauf"
            BackendControl.set("Gui.status2", words)
            const label = findChild(root.window, "statusTile").children[0]
            verify(label.lineCount > 1)
            verify(label.contentWidth <= label.width)
            BackendControl.set("Gui.status", words + " " + words + " " + words)
            compare(findChild(root.window, "statusLine").children[0].lineCount, 1, "the status line does not wrap")
        }

        function test_headerSizes_data() {
            return [
                { tag: "1.0", factor: 1.0, pressure: [95, 80], conductivity: [125, 80], status: 80, line: 40 },
                { tag: "1.5", factor: 1.5, pressure: [142.5, 120], conductivity: [187.5, 120], status: 120, line: 60 },
            ]
        }

        function test_headerSizes(row) {
            BackendControl.applyItemsScaleToDefault(row.factor)
            const size = name => { const item = findChild(root.window, name); return [item.width, item.height] }
            tryCompare(findChild(root.window, "statusLine"), "height", row.line)
            compare(size("pressureTile"), row.pressure)
            compare(size("conductivityTile"), row.conductivity)
            compare(findChild(root.window, "statusTile").height, row.status)
            const tiles = ["pressureTile", "conductivityTile", "statusTile"].map(name => findChild(root.window, name))
            const right = tiles[2].mapToItem(root.window.contentItem, tiles[2].width, 0).x
            compare(right, root.window.width, "the status tile takes the rest of the width")
            BackendControl.applyItemsScaleToDefault(1.0)
            tryCompare(findChild(root.window, "statusLine"), "height", 40)
        }

        function test_declaredParts() {
            compare([root.window.width, root.window.height], [720, 950])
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
            const tabBar = findChild(root.window, "tabBar")
            compare([0, 1, 2].map(i => tabBar.itemAt(i).text), ["Automatik", "Chart", "Settings"])
            compare(tabBar.font.pointSize, Gui.fSizeM)
            for (const name of ["powerButton", "themeButton"])
                compare(findChild(root.window, name).height, tabBar.height, name)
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

        // Output names far wider than the screen are cut short: the window
        // stays on the screen and, along the panel's bottom edge, left of the
        // gear button, as with short names.
        function test_longOutputNamesKeepTheSimulatorWindowInItsPlace() {
            const simulator = root.window.simulatorWindow
            const gear = root.window.simulatorButton
            const outputs = ["mvLaugeIn", "mvSaureIn", "mvKalt", "mvHeiss", "mvKreis", "mvSaureOut", "mvLaugeOut",
                             "mvLuft", "mvCo2", "mvKanal", "pumpe", "heat1", "mvSteam"]
            const before = outputs.map(name => Actuator[name].name)
            try {
                for (const name of outputs)
                    BackendControl.set("Actuator." + name + ".name", name + " " + "Ohne_Leerzeichen_".repeat(30))
                BackendControl.set("Simulator.enabled", true)
                tryVerify(() => simulator.visible)
                // The names came while the window was hidden: its layouts take them in as it shows.
                verify(waitForItemPolished(simulator.indicators.parent))
                verify(waitForItemPolished(simulator.contentItem.children[0]))
                verify(!simulator.fitsBeside, "the test screen has no room beside the panel")
                verify(simulator.width <= simulator.Screen.desktopAvailableWidth, simulator.width)
                const gearLeft = root.window.x + gear.mapToItem(root.window.contentItem, 0, 0).x
                verify(simulator.x + simulator.width <= gearLeft,
                       (simulator.x + simulator.width) + " over the gear at " + gearLeft)
                for (let i = 0; i < simulator.indicators.count; ++i) {
                    const label = findChild(simulator.indicators.itemAt(i), "indicatorName")
                    verify(label.truncated, label.text)
                    verify(label.mapToItem(null, label.width, 0).x <= simulator.width, label.text)
                }
            } finally {
                BackendControl.set("Simulator.enabled", false)
                outputs.forEach((name, i) => BackendControl.set("Actuator." + name + ".name", before[i]))
            }
        }

        function test_powerButtonOpensThePopup() {
            const powerButton = findChild(root.window, "powerButton")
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

        // The buttons, tabs, switches and check boxes with a text under
        // `item`, shown or not: those with the kit's plain label are counted,
        // the others named.
        function labels(item, found = { plain: 0, stock: [] }) {
            if (item instanceof T.AbstractButton && item.text !== "") {
                if (item.contentItem instanceof ButtonLabel)
                    found.plain++
                else
                    found.stock.push(item.objectName || item.text)
            }
            for (const child of Array.from(item.children))
                labels(child, found)
            return found
        }

        // Every control of every page, the popups and the simulator window
        // shows its text as written: none keeps Qt's own label, which reads
        // markup and takes '&' for a shortcut mark.
        function test_everyLabelShowsItsTextAsWritten() {
            root.window.powerPopup.open()
            tryVerify(() => root.window.powerPopup.opened)
            const pages = labels(root.window.contentItem)
            const popups = labels(root.window.Overlay.overlay)
            const simulator = labels(root.window.simulatorWindow.contentItem)
            compare(pages.stock.concat(popups.stock, simulator.stock), [])
            verify(pages.plain > 20, pages.plain + " on the pages")
            compare(popups.plain, 2, "the power popup's buttons")
            verify(simulator.plain >= 3, simulator.plain + " in the simulator window")
        }

        function test_themeButton() {
            const themeButton = findChild(root.window, "themeButton")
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
            const pages = findChild(root.window, "pageStack")
            const column = root.window.contentItem.children[0]
            tryVerify(() => !isPolishScheduled(column))
            const pagesHeight = pages.height
            const heights = []
            const record = () => heights.push(Common.mainHeight)
            Common.mainHeightChanged.connect(record)
            field.forceActiveFocus()
            Qt.inputMethod.show()
            tryVerify(() => panel.active, 5000)
            verify(panel.height > 0)
            tryVerify(() => Math.abs(Common.mainHeight - (root.window.height - panel.height)) < 1, 5000)
            verify(heights.length > 2, "slides rather than jumps: " + heights)
            fuzzyCompare(column.height, Common.mainHeight, 1, "the content ends at the keyboard")
            fuzzyCompare(pages.height, pagesHeight - panel.height, 1, "the pages shrink by the keyboard")
            heights.length = 0
            Qt.inputMethod.hide()
            field.focus = false
            tryCompare(Common, "mainHeight", root.window.height, 5000)
            Common.mainHeightChanged.disconnect(record)
            verify(heights.length > 2, "slides back: " + heights)
            compare(pages.height, pagesHeight)
        }

        // The texts of the shown keyboard's keys in layout order, with those a
        // long press offers when `alternatives` is set, in lower case.
        function keyTexts(item, alternatives, texts = []) {
            if (item.keyType !== undefined && item.text !== undefined) {
                texts.push(String(item.text).toLowerCase())
                if (alternatives) {
                    for (const alternative of Array.from(item.alternativeKeys || []))
                        texts.push(String(alternative).toLowerCase())
                }
            }
            for (const child of Array.from(item.children))
                keyTexts(child, alternatives, texts)
            return texts
        }

        // German whatever the system's locale (the tests run under "C"): umlauts and ß, z beside t.
        function test_keyboardTypesGerman() {
            const panel = root.window.inputPanel
            const field = createTemporaryObject(fieldComponent, root.window.contentItem)
            root.window.requestActivate()
            tryVerify(() => root.window.active)
            field.forceActiveFocus()
            Qt.inputMethod.show()
            tryVerify(() => panel.active, 5000)
            compare(InputContext.locale, "de_DE")
            compare(panel.keyboard.locale, "de_DE")
            tryVerify(() => keyTexts(panel.keyboard, false).length > 26, 5000, "the layout's keys are shown")
            const texts = keyTexts(panel.keyboard, true)
            for (const letter of ["ä", "ö", "ü", "ß"])
                verify(texts.indexOf(letter) >= 0, letter + " among " + texts)
            const keys = keyTexts(panel.keyboard, false).join("")
            verify(keys.indexOf("qwertz") >= 0, "the German row of letters: " + keys)
            Qt.inputMethod.hide()
            field.focus = false
            tryCompare(Common, "mainHeight", root.window.height, 5000)
        }
    }
}
