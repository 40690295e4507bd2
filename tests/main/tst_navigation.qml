import QtQuick
import QtQuick.Controls
import QtTest
import main
import tavrik.base
import tavrik.gui
import tavrik.shell
import tavrik.wifi
import tavrik.test

// Which page the panel shows and reports: the controller's selections (written
// from a thread of its own, as the controller writes them), the tabs, and the
// page values that come back through Gui.
Item {
    id: root

    width: 100
    height: 100

    property var window: null
    // Handled notifications of Gui.pageChanged, queued or nested.
    property int handled: 0

    Connections {
        target: Gui

        function onPageChanged() {
            root.handled++
        }
    }

    Component {
        id: mainComponent

        Main {}
    }

    TestCase {
        id: test

        name: "Navigation"
        when: windowShown

        property var tabBar: null
        property var charts: null
        property var settings: null
        property var settingsStack: null
        property var updates: null

        function tabIndex(name) {
            return { auto: Common.autoOverviewIndex, chart: Common.chartsOverviewIndex,
                     settings: Common.settingsOverviewIndex }[name]
        }

        function sectionIndex(name) {
            return { settingsAuto: Common.settingsAutoIndex, electrolyte: Common.settingsElecrolyteIndex,
                     misc: Common.settingsMiscIndex, network: Common.settingsNetworkIndex,
                     updates: ShellData.updatesOverviewIndex, appearance: Common.settingsAppearanceIndex,
                     handOp: Common.handOpIndex, wifiLogin: SettingsNetworkData.wifiLoginPageIndex }[name]
        }

        function updateTabIndex(name) {
            return { overview: ShellData.updatesTabOverviewIndex, available: ShellData.updatesTabAvailableIndex,
                     installed: ShellData.updatesTabInstalledIndex,
                     console: ShellData.updatesTabConsoleOutputIndex }[name]
        }

        // What is on screen, by index.
        function screen() {
            return { tab: test.tabBar.currentIndex, chart: test.charts.currentIndex,
                     section: test.settingsStack.currentIndex, updateTab: test.updates.currentIndex }
        }

        function screenOf(names) {
            return { tab: tabIndex(names.tab), chart: names.chart === "browser" ? 1 : 0,
                     section: sectionIndex(names.section), updateTab: updateTabIndex(names.updateTab) }
        }

        // Puts every container on the given page, the tab last, then forgets the reports.
        function arrange(names) {
            test.charts.currentIndex = names.chart === "browser" ? 1 : 0
            test.settings.showUpdatePage(updateTabIndex(names.updateTab))
            test.settings.changeIndex(sectionIndex(names.section))
            test.tabBar.setCurrentIndex(tabIndex(names.tab))
            compare(screen(), screenOf(names), "arranged")
            BackendControl.clearPageReports()
        }

        // The controller writes Gui.page; returns once the window has handled it.
        function controllerSelects(page) {
            const before = root.handled
            if (BackendControl.setFromThread("Gui.page", page))
                tryVerify(() => root.handled > before)
            else
                wait(0)
        }

        function initTestCase() {
            root.window = mainComponent.createObject(root)
            verify(root.window)
            // The pages after the first frame are created too.
            tryVerify(() => root.window.pagesCreated, 20000)
            test.tabBar = findChild(root.window, "tabBar")
            const pageStack = findChild(root.window, "pageStack")
            test.charts = pageStack.children[Common.chartsOverviewIndex]
            test.settings = pageStack.children[Common.settingsOverviewIndex]
            test.settingsStack = findChild(test.settings, "settingsStack")
            test.updates = test.settingsStack.children[ShellData.updatesOverviewIndex]
            verify(test.charts && test.settings && test.settingsStack && test.updates)
        }

        function test_1_startState() {
            // Every position was recorded from the containers, as they are ordered.
            compare([Common.autoOverviewIndex, Common.chartsOverviewIndex, Common.settingsOverviewIndex], [0, 1, 2])
            compare([Common.settingsAutoIndex, Common.settingsElecrolyteIndex, Common.settingsMiscIndex,
                     Common.settingsNetworkIndex, ShellData.updatesOverviewIndex, Common.settingsAppearanceIndex,
                     Common.handOpIndex, SettingsNetworkData.wifiLoginPageIndex], [0, 1, 2, 3, 4, 5, 6, 7])
            compare(SettingsNetworkData.settingsNetworkIndex, 3)
            compare([ShellData.updatesTabOverviewIndex, ShellData.updatesTabAvailableIndex,
                     ShellData.updatesTabInstalledIndex, ShellData.updatesTabConsoleOutputIndex], [0, 1, 2, 3])

            compare(screen(), { tab: 0, chart: 0, section: 0, updateTab: 0 })
            compare(Gui.page, Gui.PageAuto)
            compare(BackendControl.pageReports(), [], "creating the window reports nothing new")
            // What each container would report when it is opened first.
            compare(test.settingsStack.currentPage, Gui.PageSettingsAuto)
            compare(test.charts.children[0].currentPage, Gui.PageChart)
        }

        function test_controllerSelects_data() {
            return [
                { tag: "PageAuto", page: Gui.PageAuto,
                  from: { tab: "settings", chart: "browser", section: "appearance", updateTab: "installed" },
                  shows: { tab: "auto", chart: "browser", section: "appearance", updateTab: "installed" },
                  reports: [Gui.PageAuto] },
                { tag: "PageChart, the browser on another tab", page: Gui.PageChart,
                  from: { tab: "settings", chart: "browser", section: "handOp", updateTab: "console" },
                  shows: { tab: "chart", chart: "view", section: "handOp", updateTab: "console" },
                  reports: [Gui.PageChart, Gui.PageChartsList, Gui.PageChart] },
                { tag: "PageChart, the browser on screen", page: Gui.PageChart,
                  from: { tab: "chart", chart: "browser", section: "misc", updateTab: "available" },
                  shows: { tab: "chart", chart: "view", section: "misc", updateTab: "available" },
                  reports: [Gui.PageChart] },
                { tag: "PageSettingsAuto", page: Gui.PageSettingsAuto,
                  from: { tab: "chart", chart: "view", section: "handOp", updateTab: "overview" },
                  shows: { tab: "settings", chart: "view", section: "settingsAuto", updateTab: "overview" },
                  reports: [Gui.PageSettingsAuto, Gui.PageHandOp, Gui.PageSettingsAuto] },
                { tag: "PageUpdatesOverview", page: Gui.PageUpdatesOverview,
                  from: { tab: "auto", chart: "browser", section: "misc", updateTab: "console" },
                  shows: { tab: "settings", chart: "browser", section: "updates", updateTab: "overview" },
                  reports: [Gui.PageUpdatesOverview, Gui.PageSettingsMisc, Gui.PageUpdatesConsole,
                            Gui.PageUpdatesOverview] },
                { tag: "PageUpdatesShell", page: Gui.PageUpdatesShell,
                  from: { tab: "chart", chart: "browser", section: "handOp", updateTab: "installed" },
                  shows: { tab: "settings", chart: "browser", section: "updates", updateTab: "console" },
                  reports: [Gui.PageUpdatesShell, Gui.PageHandOp, Gui.PageUpdatesInstalled, Gui.PageUpdatesConsole] },
                { tag: "PageHandOp", page: Gui.PageHandOp,
                  from: { tab: "auto", chart: "view", section: "updates", updateTab: "available" },
                  shows: { tab: "settings", chart: "view", section: "handOp", updateTab: "available" },
                  reports: [Gui.PageHandOp, Gui.PageUpdatesAvailable, Gui.PageHandOp] },
            ]
        }

        // Each row starts away from its target in every container, so that the
        // nested passes of the pages' own reports run too. The last report is
        // the page now shown.
        function test_controllerSelects(row) {
            arrange(row.from)
            controllerSelects(row.page)
            compare(screen(), screenOf(row.shows))
            compare(BackendControl.pageReports(), row.reports)
            compare(Gui.page, row.reports[row.reports.length - 1])
        }

        function test_valueWithoutRowMovesNothing_data() {
            return [Gui.PageSettingsElectrolyte, Gui.PageSettingsMisc, Gui.PageSettingsNetwork,
                    Gui.PageSettingsAppearance, Gui.PageWifiLogin, Gui.PageChartsList, Gui.PageUpdatesAvailable,
                    Gui.PageUpdatesInstalled, Gui.PageUpdatesConsole].map(page => ({ tag: "page " + page, page: page }))
        }

        function test_valueWithoutRowMovesNothing(row) {
            const names = { tab: "chart", chart: "view", section: "handOp", updateTab: "installed" }
            arrange(names)
            controllerSelects(row.page)
            compare(screen(), screenOf(names))
            compare(BackendControl.pageReports(), [row.page])
            compare(Gui.page, row.page, "Gui keeps the value")
        }

        function test_equalValueIsNoChange_data() {
            return [
                { tag: "PageHandOp", page: Gui.PageHandOp,
                  names: { tab: "settings", chart: "browser", section: "handOp", updateTab: "console" } },
                { tag: "PageChartsList", page: Gui.PageChartsList,
                  names: { tab: "chart", chart: "browser", section: "misc", updateTab: "overview" } },
            ]
        }

        function test_equalValueIsNoChange(row) {
            arrange(row.names)
            compare(Gui.page, row.page)
            const before = root.handled
            controllerSelects(row.page)
            compare(BackendControl.pageReports(), [])
            compare(root.handled, before)
            compare(screen(), screenOf(row.names))
        }

        // Each touch reports the page its tab shows; touching the shown tab reports nothing.
        function test_touchingTabsReportsTheirPages() {
            arrange({ tab: "auto", chart: "browser", section: "appearance", updateTab: "overview" })
            const touches = [
                { tab: "chart", reports: [Gui.PageChartsList] },
                { tab: "chart", reports: [] },
                { tab: "settings", reports: [Gui.PageSettingsAppearance] },
                { tab: "auto", reports: [Gui.PageAuto] },
                { tab: "auto", reports: [] },
                { tab: "settings", reports: [Gui.PageSettingsAppearance] },
            ]
            for (const touch of touches) {
                BackendControl.clearPageReports()
                mouseClick(test.tabBar.itemAt(tabIndex(touch.tab)))
                compare(test.tabBar.currentIndex, tabIndex(touch.tab))
                compare(BackendControl.pageReports(), touch.reports, "touching " + touch.tab)
            }
        }

        // A container off screen remembers its pages' reports and reports the
        // last one when its tab is opened.
        function test_containersReportOnlyWhileOnScreen() {
            arrange({ tab: "auto", chart: "view", section: "settingsAuto", updateTab: "overview" })
            test.charts.currentIndex = 1
            test.settings.changeIndex(sectionIndex("handOp"))
            compare(BackendControl.pageReports(), [])
            test.tabBar.setCurrentIndex(tabIndex("settings"))
            test.settings.changeIndex(sectionIndex("misc"))
            test.tabBar.setCurrentIndex(tabIndex("chart"))
            test.charts.currentIndex = 0
            compare(BackendControl.pageReports(), [Gui.PageHandOp, Gui.PageSettingsMisc, Gui.PageChartsList,
                                                  Gui.PageChart])
        }

        function test_settingsTabSelectedFollowsTheTab() {
            arrange({ tab: "settings", chart: "view", section: "network", updateTab: "overview" })
            verify(SettingsNetworkData.settingsOverviewSelected)
            verify(SettingsNetworkData.settingsNetworkSelected)
            verify(SettingsNetworkData.wifiWorkerEnabled)
            test.settings.changeIndex(sectionIndex("wifiLogin"))
            verify(!SettingsNetworkData.settingsNetworkSelected)
            verify(!SettingsNetworkData.wifiWorkerEnabled)
            test.settings.changeIndex(sectionIndex("network"))
            test.tabBar.setCurrentIndex(tabIndex("chart"))
            verify(!SettingsNetworkData.settingsOverviewSelected)
            verify(SettingsNetworkData.settingsNetworkSelected)
            verify(!SettingsNetworkData.wifiWorkerEnabled)
        }

        function test_showUpdatePageDefaultsToTheFirstTab() {
            arrange({ tab: "settings", chart: "view", section: "misc", updateTab: "console" })
            test.settings.showUpdatePage()
            compare(screen(), screenOf({ tab: "settings", chart: "view", section: "updates", updateTab: "overview" }))
            compare(BackendControl.pageReports(), [Gui.PageUpdatesConsole, Gui.PageUpdatesOverview])
        }
    }
}
