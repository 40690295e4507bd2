import QtQuick
import QtQuick.Controls
import QtTest
import main
import tavrik.base
import tavrik.gui
import tavrik.shell
import tavrik.wifi
import tavrik.test

// The "Settings" tab: the section selector, the page reports of the settings
// stack, the two functions the main window calls, and the WLAN login flow.
Item {
    id: root

    width: 100
    height: 100

    property var window: null
    // Requests sent and scan lists emptied, in order, with the section shown then.
    property var events: []

    Component {
        id: mainComponent

        Main {}
    }

    Connections {
        target: Wifi

        function onToPy(action, value) {
            root.events.push({ what: "send", action: action, value: value, section: test.stack.currentIndex })
        }
    }

    TestCase {
        id: test

        name: "SettingsOverview"
        when: windowShown

        property var tabBar: null
        property var settings: null
        property var selector: null
        property var stack: null
        property var networkPage: null
        property var loginPage: null
        readonly property var sections: ["Reinigungsprozess", "Leitwertprüfung", "Sonstige Einstellungen", "Netzwerk",
                                          "Updates", "Erscheinungsbild", "Handbetrieb"]

        function openTab(index) {
            mouseClick(tabBar.itemAt(index))
            compare(tabBar.currentIndex, index)
        }

        // The operator opens the list and touches entry `index`.
        function pick(index) {
            mouseClick(selector)
            tryVerify(() => selector.popup.opened)
            const list = selector.popup.contentItem
            list.positionViewAtIndex(index, ListView.Contain)
            tryVerify(() => list.itemAtIndex(index) !== null)
            mouseClick(list.itemAtIndex(index))
            tryVerify(() => !selector.popup.visible)
        }

        function buttonOf(item, text) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child instanceof Button && child.text === text)
                    return child
                const found = buttonOf(child, text)
                if (found)
                    return found
            }
            return null
        }

        function fieldOf(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child instanceof TextField)
                    return child
                const found = fieldOf(child)
                if (found)
                    return found
            }
            return null
        }

        function recordEmptying() {
            root.events.push({ what: "empty", section: test.stack.currentIndex })
        }

        function initTestCase() {
            BackendControl.useNewConfigHome()
            root.window = mainComponent.createObject(root)
            verify(root.window)
            // The pages after the first frame are created too.
            tryVerify(() => root.window.pagesCreated, 20000)
            tabBar = findChild(root.window, "tabBar")
            settings = findChild(root.window, "pageStack").children[Common.settingsOverviewIndex]
            selector = findChild(settings, "sectionSelector")
            stack = findChild(settings, "settingsStack")
            networkPage = findChild(settings, "settingsNetworkPage")
            loginPage = findChild(settings, "wifiLoginPage")
            verify(selector && stack && networkPage && loginPage)
            networkPage.wifiListChanged.connect(recordEmptying)
        }

        function init() {
            root.events = []
        }

        function test_1_firstOpeningReportsTheCleaningProcess() {
            compare(selector.count, 7)
            compare(Array.from({ length: 7 }, (_, i) => selector.textAt(i)), sections)
            compare(selector.height, Gui.controlHeight)
            compare(selector.font.pointSize, Gui.fSizeM)
            compare([selector.currentIndex, stack.currentIndex], [0, 0])
            BackendControl.clearPageReports()
            openTab(Common.settingsOverviewIndex)
            compare(BackendControl.pageReports(), [Gui.PageSettingsAuto])
            compare(selector.displayText, "Reinigungsprozess")
        }

        // Each step is a touch; the reports are those it causes, in order.
        function test_2_pickingSectionsAndTabs() {
            openTab(Common.settingsOverviewIndex)
            const steps = [
                { pick: 6, reports: [Gui.PageHandOp], shows: Common.handOpIndex },
                { pick: 6, reports: [], shows: Common.handOpIndex },
                { pick: 5, reports: [Gui.PageSettingsAppearance], shows: Common.settingsAppearanceIndex },
                { tab: Common.autoOverviewIndex, reports: [Gui.PageAuto], shows: Common.settingsAppearanceIndex },
                { tab: Common.settingsOverviewIndex, reports: [Gui.PageSettingsAppearance],
                  shows: Common.settingsAppearanceIndex },
                { pick: 1, reports: [Gui.PageSettingsElectrolyte], shows: Common.settingsElecrolyteIndex },
                { pick: 2, reports: [Gui.PageSettingsMisc], shows: Common.settingsMiscIndex },
                { pick: 3, reports: [Gui.PageSettingsNetwork], shows: Common.settingsNetworkIndex },
                { pick: 4, reports: [Gui.PageUpdatesOverview], shows: ShellData.updatesOverviewIndex },
                { pick: 0, reports: [Gui.PageSettingsAuto], shows: Common.settingsAutoIndex },
            ]
            for (const step of steps) {
                BackendControl.clearPageReports()
                if (step.pick !== undefined)
                    pick(step.pick)
                else
                    openTab(step.tab)
                const what = step.pick !== undefined ? "picking " + sections[step.pick] : "tab " + step.tab
                compare(BackendControl.pageReports(), step.reports, what)
                compare(stack.currentIndex, step.shows, what)
                compare(selector.currentIndex, step.shows, what)
            }
        }

        function test_changeIndexMovesStackAndSelector() {
            openTab(Common.settingsOverviewIndex)
            settings.changeIndex(Common.settingsNetworkIndex)
            compare([stack.currentIndex, selector.currentIndex], [3, 3])
            compare(selector.displayText, "Netzwerk")
            settings.changeIndex(Common.handOpIndex)
            compare([stack.currentIndex, selector.currentIndex], [6, 6])
            compare(Gui.page, Gui.PageHandOp)
        }

        function test_showUpdatePage_data() {
            return [
                { tag: "overview", tab: 0, page: Gui.PageUpdatesOverview },
                { tag: "console", tab: 3, page: Gui.PageUpdatesConsole },
            ]
        }

        function test_showUpdatePage(row) {
            openTab(Common.settingsOverviewIndex)
            settings.changeIndex(Common.settingsMiscIndex)
            settings.showUpdatePage(row.tab)
            const updates = stack.children[ShellData.updatesOverviewIndex]
            compare([stack.currentIndex, selector.currentIndex], [ShellData.updatesOverviewIndex, 4])
            compare(updates.currentIndex, row.tab)
            compare(Gui.page, row.page)
            compare(selector.displayText, "Updates")
        }

        function test_pickingLeavesTheLoginPage() {
            openTab(Common.settingsOverviewIndex)
            BackendControl.sendLoginData("Lager", "")
            tryCompare(stack, "currentIndex", SettingsNetworkData.wifiLoginPageIndex)
            compare(selector.displayText, "", "the login page has no entry")
            BackendControl.clearPageReports()
            pick(2)
            compare(stack.currentIndex, Common.settingsMiscIndex)
            compare(BackendControl.pageReports(), [Gui.PageSettingsMisc])
            compare(root.events, [], "nothing sent")
        }

        // The controller's login data open the login page; "Verbinden" sends the
        // network name and the field's text, then the network page shows again
        // with its scan list emptied; "zurück" only returns.
        function test_loginFlow_data() {
            return [
                { tag: "prefilled, arriving on the Automatik tab", tab: Common.autoOverviewIndex,
                  ssid: "Brauerei-Büro", psk: "Hopfen&Malz-77", button: "Verbinden",
                  sent: ["Brauerei-Büro", "Hopfen&Malz-77"] },
                { tag: "typed, arriving on the Chart tab", tab: Common.chartsOverviewIndex,
                  ssid: "Gaststube", psk: "", typed: "Zapfhahn-5", button: "Verbinden",
                  sent: ["Gaststube", "Zapfhahn-5"] },
                { tag: "empty passphrase, arriving on the Settings tab", tab: Common.settingsOverviewIndex,
                  ssid: "Lager", psk: "", button: "Verbinden", sent: ["Lager", ""] },
                { tag: "zurück", tab: Common.settingsOverviewIndex,
                  ssid: "Gaststube", psk: "Fassbier-3", button: "zurück", sent: null },
            ]
        }

        function test_loginFlow(row) {
            openTab(Common.settingsOverviewIndex)
            settings.changeIndex(Common.settingsNetworkIndex)
            openTab(row.tab)
            BackendControl.captureMessages()
            BackendControl.clearPageReports()

            BackendControl.sendLoginData(row.ssid, row.psk)
            tryCompare(stack, "currentIndex", SettingsNetworkData.wifiLoginPageIndex)
            compare(tabBar.currentIndex, row.tab, "the tab shown stays")
            compare(selector.displayText, "")
            compare([loginPage.essid, loginPage.psk], [row.ssid, row.psk])
            if (row.tab !== Common.settingsOverviewIndex) {
                compare(BackendControl.pageReports(), [], "reported when the tab is opened")
                openTab(Common.settingsOverviewIndex)
            }
            compare(BackendControl.pageReports(), [Gui.PageWifiLogin])

            if (row.typed) {
                const field = fieldOf(loginPage)
                root.window.requestActivate()
                tryVerify(() => root.window.active)
                mouseClick(field)
                for (const key of row.typed)
                    keyClick(key)
                compare(loginPage.psk, row.typed)
            }
            BackendControl.clearPageReports()
            mouseClick(buttonOf(loginPage, row.button))

            const network = SettingsNetworkData.settingsNetworkIndex
            if (row.sent) {
                compare(root.events.length, 2, JSON.stringify(root.events))
                compare([root.events[0].what, root.events[0].action, root.events[0].section],
                        ["send", Wifi.Connect, SettingsNetworkData.wifiLoginPageIndex], "sent from the login page")
                compare(Array.from(root.events[0].value), row.sent)
                compare([root.events[1].what, root.events[1].section], ["empty", network], "emptied after the return")
            } else {
                compare(root.events, [], "nothing sent, nothing emptied")
            }
            compare([stack.currentIndex, selector.currentIndex], [network, network])
            compare(BackendControl.pageReports(), [Gui.PageSettingsNetwork])

            const secrets = [row.psk, row.typed].filter(secret => secret)
            for (const line of BackendControl.capturedMessages())
                for (const secret of secrets)
                    verify(line.indexOf(secret) < 0, "a passphrase in the log: " + line)
        }
    }
}
