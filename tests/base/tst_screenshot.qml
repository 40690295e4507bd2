import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

// Run under Xvfb: the window base with a message dialog, drawn in both themes.
// The pictures are kept in the test's working folder.
Item {
    id: root

    width: 100
    height: 100

    property var window: null

    Component {
        id: windowComponent

        BaseTemplate {
            property alias tile: tile

            width: 600
            height: 800

            Rectangle {
                id: tile

                width: 120
                height: 60
                color: Common.bg1
            }
        }
    }

    TestCase {
        name: "Screenshot"
        when: windowShown

        property var dialog: null

        function initTestCase() {
            BackendControl.set("Gui.darkThemeEnabled", true)
            root.window = windowComponent.createObject(root)
            BackendControl.setGuiReady()
            BackendControl.postMessage("Fehler", "Die Pumpe läuft nicht an.", "error")
            const entry = Dialogs.getOpenDialogById(-1)
            verify(entry)
            // A posted message gets its dialog when it comes up.
            tryVerify(() => entry[0] instanceof Popup && entry[0].opened)
            dialog = entry[0]
        }

        function blend(over, under) {
            const a = over.a
            return Qt.rgba(over.r * a + under.r * (1 - a), over.g * a + under.g * (1 - a), over.b * a + under.b * (1 - a), 1)
        }

        function near(actual, expected) {
            const tolerance = 3 / 255
            return Math.abs(actual.r - expected.r) <= tolerance && Math.abs(actual.g - expected.g) <= tolerance
                && Math.abs(actual.b - expected.b) <= tolerance
        }

        function at(item, x, y) {
            return item.mapToItem(root.window.contentItem, x, y)
        }

        // [name, point, expected colour] for the window's theme.
        function expectations(dark) {
            const win = root.window
            const dim = win.Material.backgroundDimColor
            const title = dialog.contentItem.children[0]
            const text = dialog.textArea
            return [
                ["title strip", at(title, 1, title.height / 2), Qt.color("red")],
                ["dialog background", at(text, text.width - 5, text.height - 5), win.Material.dialogColor],
                ["dimmed window", Qt.point(5, win.height - 5), blend(dim, win.color)],
                ["dimmed tile", at(win.tile, 60, 30), blend(dim, Qt.color(dark ? "#355269" : "#b4c7dc"))],
            ]
        }

        function checkPicture(file, dark) {
            let image = null
            let failures = []
            tryVerify(() => {
                image = grabImage(root.window.contentItem)
                failures = expectations(dark).filter(e => !near(image.pixel(e[1].x, e[1].y), e[2]))
                return failures.length === 0
            }, 5000, "colours: " + JSON.stringify(failures.map(f => [f[0], String(image.pixel(f[1].x, f[1].y)), String(f[2])])))
            image.save(file)
        }

        function test_messageDialogInBothThemes() {
            verify(Common.isDarkTheme)
            checkPicture("message-dark.png", true)
            root.window.setTheme(Material.Light)
            verify(!Common.isDarkTheme)
            checkPicture("message-light.png", false)
        }
    }
}
