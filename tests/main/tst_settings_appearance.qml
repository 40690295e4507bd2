import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window
import QtTest
import main
import tavrik.base
import tavrik.gui
import tavrik.test

// The appearance page: window geometry and theme kept in the settings file
// across starts, the hold buttons, full screen and the size label. Each
// start is a new main window after start-up has read the settings file.
Item {
    id: root

    width: 100
    height: 100

    property var window: null

    Component {
        id: mainComponent

        Main {}
    }

    TestCase {
        name: "SettingsAppearance"
        when: windowShown

        // As the program starts: the theme from the settings file, then the window.
        function start() {
            BackendControl.applyStoredSettings()
            root.window = mainComponent.createObject(root)
            verify(root.window)
            // The pages after the first frame are created too.
            tryVerify(() => root.window.pagesCreated, 20000)
            const tabBar = findChild(root.window, "tabBar")
            tabBar.setCurrentIndex(Common.settingsOverviewIndex)
            findChild(root.window, "pageStack").children[Common.settingsOverviewIndex]
                .changeIndex(Common.settingsAppearanceIndex)
        }

        function control(name) {
            return findChild(root.window, name)
        }

        function geometry() {
            return [root.window.x, root.window.y, root.window.width, root.window.height]
        }

        // The "window" group as it stands in the file on disk. Asking for the
        // file's name makes a QSettings, which stores what any other one holds
        // back: a test of what is stored at a given moment names the file itself.
        function storedWindowGroup(fileName = BackendControl.settingsFileName()) {
            const values = {}
            let group = ""
            for (const line of BackendControl.readFile(fileName).split("\n")) {
                const header = line.match(/^\[(.*)\]$/)
                if (header)
                    group = header[1]
                else if (group === "window" && line.indexOf("=") > 0)
                    values[line.split("=")[0]] = line.split("=")[1]
            }
            return values
        }

        // Released before the 750 ms have run out.
        function holdShortly(button) {
            mousePress(button)
            wait(300)
            verify(button.progress < 1)
            mouseRelease(button)
        }

        // Released once the hold is complete. The hold runs on the window's
        // animation clock, which lags the wall clock while frames are slow.
        function holdToTheEnd(button) {
            mousePress(button)
            tryVerify(() => button.progress === 1, 10000)
            mouseRelease(button)
        }

        function cleanup() {
            if (root.window)
                root.window.destroy()
            root.window = null
            wait(0)
        }

        function test_noFileGivesTheDefaults() {
            BackendControl.useNewConfigHome()
            start()
            // The offscreen platform keeps a window's frame on its screen: x 0 becomes 2 there.
            verify(root.window.x >= 0 && root.window.x <= 2, "x " + root.window.x)
            compare(geometry().slice(1), [70, 720, 950])
            verify(Common.isDarkTheme)
            compare(control("themeToggleButton").text, "Theme ändern zu: hell")
        }

        // Start from a file, move, resize and change the theme, close with
        // "App schließen"; the next start opens where the last one closed.
        function test_roundTripThroughTheFile() {
            BackendControl.useNewConfigHome()
            verify(BackendControl.writeFile(BackendControl.settingsFileName(),
                                            "[window]\nx=100\ny=50\nwidth=800\nheight=900\n"))
            start()
            compare(geometry(), [100, 50, 800, 900])
            verify(Common.isDarkTheme, "no key: dark")

            const theme = control("themeToggleButton")
            compare(String(theme.icon.source), "qrc:/main/main/img/sun.svg")
            mouseClick(theme)
            verify(!Common.isDarkTheme)
            compare(theme.text, "Theme ändern zu: dunkel")
            compare(String(theme.icon.source), "qrc:/main/main/img/moon.svg")

            root.window.x = 30
            root.window.y = 40
            root.window.width = 760
            root.window.height = 880
            holdToTheEnd(control("closeButton"))
            tryVerify(() => !root.window.visible)
            compare(storedWindowGroup(), { dark: "false", x: "30", y: "40", width: "760", height: "880" })

            root.window.destroy()
            start()
            compare(geometry(), [30, 40, 760, 880])
            verify(!Common.isDarkTheme, "light, as stored")

            // The main window's own theme button is stored the same way.
            mouseClick(control("themeButton"))
            verify(Common.isDarkTheme)
            root.window.close()
            tryVerify(() => !root.window.visible)
            compare(storedWindowGroup().dark, "true")
        }

        // Every theme change reaches the file while the window stays open,
        // whichever button made it.
        function test_themeIsStoredAtEveryChange() {
            BackendControl.useNewConfigHome()
            start()
            const changes = [[control("themeToggleButton"), "false"], [control("themeToggleButton"), "true"],
                             [control("themeButton"), "false"], [control("themeButton"), "true"]]
            for (const [button, dark] of changes) {
                mouseClick(button)
                tryVerify(() => storedWindowGroup().dark === dark, 5000, "dark=" + dark + " in the file")
            }
            verify(root.window.visible)
            compare(Object.keys(storedWindowGroup()), ["dark"], "the geometry only when closing")
        }

        // The geometry is in the file when the close handler returns: the
        // program may end before the settings would store themselves.
        function test_closingWritesTheGeometryAtOnce() {
            BackendControl.useNewConfigHome()
            start()
            root.window.x = 12
            root.window.y = 34
            root.window.width = 700
            root.window.height = 900
            const fileName = BackendControl.settingsFileName()
            let inFile = null
            // Connected after the page's handler, so it runs after it.
            root.window.closing.connect(() => { inFile = storedWindowGroup(fileName) })
            root.window.close()
            verify(inFile !== null)
            compare([inFile.x, inFile.y, inFile.width, inFile.height], ["12", "34", "700", "900"])
        }

        function test_closingFullScreenStoresTheFullScreenGeometry() {
            BackendControl.useNewConfigHome()
            start()
            const button = control("fullScreenButton")
            compare(button.text, "Fullscreen an")
            mouseClick(button)
            tryCompare(root.window, "visibility", Window.FullScreen)
            compare(button.text, "Fullscreen aus")
            const screen = [root.window.x, root.window.y, root.window.width, root.window.height]
            verify(screen[2] !== 720 || screen[3] !== 950, "full screen has the screen's size: " + screen)
            root.window.close()
            tryVerify(() => !root.window.visible)
            const stored = storedWindowGroup()
            compare([stored.x, stored.y, stored.width, stored.height], screen.map(String))
        }

        function test_fullScreenButtonFollowsTheWindow() {
            BackendControl.useNewConfigHome()
            start()
            const button = control("fullScreenButton")
            // As start-up switches to full screen for -f.
            root.window.showFullScreen()
            tryCompare(button, "text", "Fullscreen aus")
            mouseClick(button)
            tryCompare(root.window, "visibility", Window.Windowed)
            compare(button.text, "Fullscreen an")
        }

        function test_resolutionLabelFollowsTheWindow() {
            BackendControl.useNewConfigHome()
            start()
            const label = control("resolutionLabel")
            // The window reports a new size once the platform has applied it.
            tryCompare(label, "text", "Aktuelle Auflösung des Fensters: 720x950")
            root.window.width = 640
            tryCompare(label, "text", "Aktuelle Auflösung des Fensters: 640x950")
            root.window.height = 1001
            tryCompare(label, "text", "Aktuelle Auflösung des Fensters: 640x1001")
        }

        // Short holds do nothing; a full hold of "App minimieren" minimises
        // and stores nothing.
        function test_holdButtons() {
            BackendControl.useNewConfigHome()
            start()
            const minimize = control("minimizeButton")
            const close = control("closeButton")
            compare([minimize.text, close.text], ["App minimieren", "App schließen"])
            compare(minimize.delay, 750)
            holdShortly(minimize)
            holdShortly(close)
            verify(root.window.visible)
            compare(root.window.visibility, Window.Windowed)

            holdToTheEnd(minimize)
            tryCompare(root.window, "visibility", Window.Minimized)
            root.window.showNormal()
            tryCompare(root.window, "visibility", Window.Windowed)
            compare(storedWindowGroup(), {}, "nothing stored")
        }
    }
}
