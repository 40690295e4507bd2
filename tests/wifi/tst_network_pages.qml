import QtQuick
import QtQuick.Controls
import QtTest
import main
import tavrik.base
import tavrik.gui
import tavrik.wifi
import tavrik.test

// The network page and the WLAN login page in the main window, with the real
// Wifi backend written from a thread of its own, as the controller writes it.
// Requests are read from Wifi.toPy.
Item {
    id: root

    width: 100
    height: 100

    property var window: null
    // [action, payload] of every Wifi.toPy, in order.
    property var requests: []

    Connections {
        target: Wifi

        function onToPy(action, value) {
            root.requests.push([action, value])
        }
    }

    Component {
        id: mainComponent

        Main {}
    }

    TextMetrics {
        id: metrics
    }

    TestCase {
        id: test

        name: "NetworkPages"
        when: windowShown

        property var tabBar: null
        property var settings: null
        property var stack: null
        property var page: null
        property var login: null

        function item(name, parent) {
            const found = findChild(parent ?? test.page, name)
            verify(found, name)
            return found
        }

        // Every request but the address polling, which runs whenever the page is shown.
        function sent() {
            return root.requests.filter(request => request[0] !== Wifi.IPData)
        }

        function showSection(index) {
            test.tabBar.setCurrentIndex(Common.settingsOverviewIndex)
            test.settings.changeIndex(index)
        }

        // Each row as it reads: name, quality, band mark and button.
        function rows() {
            return test.page.wifiList.map(row => [row.ssid, row.quality, item("bandLabel", row).text, row.btn.text])
        }

        // The controller's writes and calls come from its own thread; the
        // page has handled them once the posted notifications are delivered.
        function write(key, value) {
            BackendControl.setFromThread("Wifi." + key, value)
            wait(0)
        }

        // Presses `control` once the layouts around it have placed it.
        function press(control) {
            tryVerify(() => {
                for (let item = control; item; item = item.parent) {
                    if (isPolishScheduled(item))
                        return false
                }
                return control.width > 0
            })
            mouseClick(control)
        }

        function controller(call) {
            call()
            wait(0)
        }

        // How wide `text` is when shown literally in the font of `label`.
        function literalWidth(label, text) {
            metrics.font = label.font
            metrics.text = text
            return metrics.advanceWidth
        }

        // Writes the connection as the controller would and waits for the icon to settle.
        function connection(state, percentage) {
            write("qualityPercentage", percentage)
            write("state", state)
        }

        function initTestCase() {
            BackendControl.setDefaultLocale("de_DE")
            root.window = mainComponent.createObject(root)
            verify(root.window)
            // The pages after the first frame are created too.
            tryVerify(() => root.window.pagesCreated, 20000)
            test.tabBar = findChild(root.window, "tabBar")
            test.settings = findChild(root.window, "pageStack").children[Common.settingsOverviewIndex]
            test.stack = findChild(test.settings, "settingsStack")
            test.page = test.stack.children[SettingsNetworkData.settingsNetworkIndex]
            test.login = test.stack.children[SettingsNetworkData.wifiLoginPageIndex]
            verify(test.page instanceof SettingsNetwork)
            verify(test.login instanceof WifiLoginPage)
        }

        function init() {
            write("state", Wifi.Disconnected)
            write("ssid", "")
            write("qualityPercentage", 0)
            write("is5GHz", false)
            write("ipMapList", [])
            controller(() => BackendControl.abortWifiScan())
            verify(!test.page.waitingForWifiScan)
            test.page.emptyWifiList()
            showSection(SettingsNetworkData.settingsNetworkIndex)
            root.requests = []
            BackendControl.clearPageReports()
        }

        function test_scanCycle() {
            write("ssid", "Gaststube")
            const scan = item("scanButton")
            const busy = item("scanBusy")
            press(scan)
            compare(sent(), [[Wifi.Scan, null]])
            verify(!scan.enabled && busy.running && test.page.waitingForWifiScan)
            press(scan)
            compare(sent().length, 1, "no second scan while one is outstanding")

            // Sorted by UTF-16 code units; the current network is left out.
            controller(() => BackendControl.setWifiScanResults({
                "Lager": { quality: 17, is5GHz: false },
                "Gaststube": { quality: 41 },
                "9": { quality: 0, is5GHz: true },
                "10": { quality: 55, is5GHz: 1, channel: 36 },
                "<b>Büro</b>": { quality: "<i>9</i>" },
            }))
            verify(!test.page.waitingForWifiScan)
            verify(scan.enabled && !busy.running)
            compare(rows(), [["10", "55%", "5GHz", "Verbinden"], ["9", "?", "5GHz", "Verbinden"],
                             ["<b>Büro</b>", "<i>9</i>%", "", "Verbinden"], ["Lager", "17%", "", "Verbinden"]])
            const band = item("bandLabel", test.page.wifiList[0])
            tryVerify(() => band.visible && band.width >= band.implicitWidth, 2000, "the mark is shown whole")
            const markup = findChild(test.page.wifiList[2], "ssidLabel")
            fuzzyCompare(markup.implicitWidth, literalWidth(markup, "<b>Büro</b>"), 1, "the tags are shown, not applied")
            const quality = findChild(test.page.wifiList[2], "qualityLabel")
            fuzzyCompare(quality.implicitWidth, literalWidth(quality, "<i>9</i>%"), 1, "so are the quality's")

            press(test.page.wifiList[3].btn)
            press(test.page.wifiList[2].btn)
            compare(sent().slice(1), [[Wifi.Login, "Lager"], [Wifi.Login, "<b>Büro</b>"]])

            // An aborted scan keeps the rows of the last one.
            press(scan)
            verify(test.page.waitingForWifiScan)
            controller(() => BackendControl.abortWifiScan())
            verify(!test.page.waitingForWifiScan)
            compare(rows().length, 4)

            // An empty result empties the list; with no current network an
            // entry without a name is not listed either.
            for (const result of [{}, { "": { quality: 30 }, "Lager": { quality: 20 } }]) {
                write("ssid", "")
                press(scan)
                controller(() => BackendControl.setWifiScanResults(result))
                verify(!test.page.waitingForWifiScan)
            }
            compare(rows(), [["Lager", "20%", "", "Verbinden"]])
            compare(Array.from(item("scanColumn").children).filter(row => row.visible).length, 1, "the old rows are gone")
        }

        // Network names come from the air: the names of JavaScript's own
        // properties are names like any other.
        function test_scanResultsNamedLikeJavaScriptProperties() {
            press(item("scanButton"))
            controller(() => BackendControl.setWifiScanResults(JSON.parse(
                '{"__proto__": {"quality": 12, "is5GHz": true}, "constructor": {}, "toString": {"quality": 7}}')))
            compare(rows(), [["__proto__", "12%", "5GHz", "Verbinden"], ["constructor", "?", "", "Verbinden"],
                             ["toString", "7%", "", "Verbinden"]])
            press(test.page.wifiList[0].btn)
            compare(sent().slice(1), [[Wifi.Login, "__proto__"]])

            // A scan that finds the same eight again keeps their rows (eight
            // rows fill the table of the kept ones exactly).
            const eight = JSON.parse('{"__proto__": {"quality": 12, "is5GHz": true}, "constructor": {}, '
                                     + '"toString": {"quality": 7}, "valueOf": {}, "hasOwnProperty": {}, '
                                     + '"Halle": {}, "Keller": {}, "Lager": {"quality": 20}}')
            press(item("scanButton"))
            controller(() => BackendControl.setWifiScanResults(eight))
            const kept = test.page.wifiList.slice()
            compare(kept.map(row => row.ssid), ["Halle", "Keller", "Lager", "__proto__", "constructor",
                                                "hasOwnProperty", "toString", "valueOf"])
            press(item("scanButton"))
            controller(() => BackendControl.setWifiScanResults(eight))
            verify(test.page.wifiList.every((row, index) => row === kept[index]), "the same rows")
            compare(Array.from(item("scanColumn").children).filter(row => row.visible).length, 8)
        }

        // A name from the air may hold line breaks: the row shows one line, cut with "…".
        function test_scanRowNameOfSeveralLines() {
            press(item("scanButton"))
            controller(() => BackendControl.setWifiScanResults({ "Erste\nZweite\nDritte": { quality: 30 } }))
            const label = findChild(test.page.wifiList[0], "ssidLabel")
            compare(label.text, "Erste\nZweite\nDritte")
            compare(label.lineCount, 1)
            verify(label.truncated)
        }

        // 20 000 networks while the current one has a name of 100 000
        // characters: the current name is read once, not once per network
        // (each read makes a new string; 4 GB in all, seconds of the GUI thread).
        function test_manyNetworksBesideALongCurrentName() {
            const current = "s".repeat(100000)
            write("ssid", current)
            const results = {}
            for (let i = 0; i < 20000; ++i)
                results["Netz " + String(i).padStart(5, "0")] = { quality: 50 }
            results[current] = { quality: 90 }
            press(item("scanButton"))
            controller(() => BackendControl.setWifiScanResults(results))
            compare(test.page.scanEntries.length, 20000)
            compare(rows()[0], ["Netz 00000", "50%", "", "Verbinden"])
            write("ssid", "")
        }

        function test_createReportsARowItCannotMake() {
            BackendControl.captureMessages()
            const broken = Qt.createComponent("qrc:/tavrik/wifi/NoSuchLine.qml")
            ignoreWarning("QQmlComponent: Component is not ready")
            test.page.create(broken, "Lager", { quality: 20 })
            compare(test.page.wifiList, [])
            const lines = BackendControl.capturedMessages().filter(text => text.startsWith("Konnte Element"))
            compare(lines.length, 1)
            verify(lines[0].startsWith("Konnte Element WifiLine für Lager nicht erstellen (") && lines[0].endsWith(")."),
                   lines[0])
        }

        function test_stateTable_data() {
            return [
                { tag: "Connected", state: Wifi.Connected, disconnect: true, scanText: "Suche nach WLAN-Netzen",
                  scanSends: Wifi.Scan },
                { tag: "Connecting", state: Wifi.Connecting, disconnect: false,
                  scanText: "Verbindungsversuch abbrechen", scanSends: Wifi.Disconnect },
                { tag: "Disconnected", state: Wifi.Disconnected, disconnect: false,
                  scanText: "Suche nach WLAN-Netzen", scanSends: Wifi.Scan },
                { tag: "Aborted", state: Wifi.Aborted, disconnect: false, scanText: "Suche nach WLAN-Netzen",
                  scanSends: Wifi.Scan },
            ]
        }

        function test_stateTable(row) {
            write("ssid", "Brauerei-Büro")
            write("qualityPercentage", 78)
            write("is5GHz", true)
            write("state", row.state)
            const current = item("currentNetwork")
            const scan = item("scanButton")
            compare(current.btn.enabled, row.disconnect)
            compare([current.ssid, current.quality, item("bandLabel", current).text, current.btn.text],
                    ["Brauerei-Büro", "78%", "5GHz", "Trennen"])
            compare(scan.text, row.scanText)
            press(current.btn)
            press(scan)
            compare(sent(), (row.disconnect ? [[Wifi.Disconnect, null]] : []).concat([[row.scanSends, null]]))
            compare(test.page.waitingForWifiScan, row.scanSends === Wifi.Scan)
        }

        function test_connectingWhileAScanIsOutstanding() {
            press(item("scanButton"))
            write("state", Wifi.Connecting)
            const scan = item("scanButton")
            compare(scan.text, "Verbindungsversuch abbrechen")
            verify(!scan.enabled)
        }

        function test_currentNetworkWithoutQuality() {
            write("ssid", "Lager")
            write("state", Wifi.Connected)
            compare(item("currentNetwork").ssid, "Lager")
            compare(item("currentNetwork").quality, "")
            compare(item("bandLabel", item("currentNetwork")).text, "")
        }

        function test_iconLevels_data() {
            const off = "qrc:/tavrik/wifi/img/wifi-off.svg"
            return [
                { tag: "connected 65 %", state: Wifi.Connected, percentage: 65, level: "3",
                  source: "qrc:/tavrik/wifi/img/wifi.svg" },
                { tag: "connected 64 %", state: Wifi.Connected, percentage: 64, level: "2",
                  source: "qrc:/tavrik/wifi/img/wifi-2.svg" },
                { tag: "connected 34 %", state: Wifi.Connected, percentage: 34, level: "1",
                  source: "qrc:/tavrik/wifi/img/wifi-1.svg" },
                { tag: "connected 0 %", state: Wifi.Connected, percentage: 0, level: "1",
                  source: "qrc:/tavrik/wifi/img/wifi-1.svg" },
                { tag: "disconnected 80 %", state: Wifi.Disconnected, percentage: 80, level: "0", source: off },
                { tag: "aborted 80 %", state: Wifi.Aborted, percentage: 80, level: "0", source: off },
            ]
        }

        function test_iconLevels(row) {
            connection(row.state, row.percentage)
            const icon = item("wifiIcon")
            compare(icon.state, row.level)
            compare(String(icon.source), row.source)
        }

        // While connecting the icon cycles 1, 2, 3; afterwards it shows the
        // level again, also when neither the level nor the percentage changed.
        function test_blinkWhileConnecting() {
            const icon = item("wifiIcon")
            const blink = item("blinkTimer")
            connection(Wifi.Connected, 80)
            compare(icon.state, "3")
            const frames = []
            const record = () => frames.push(icon.state)
            icon.stateChanged.connect(record)
            compare([blink.interval, blink.repeat], [300, true])
            const started = Date.now()
            write("state", Wifi.Connecting)
            tryVerify(() => frames.length >= 4, 3000)
            const threeTicks = Date.now() - started
            compare(frames.slice(0, 4), ["1", "2", "3", "1"])
            verify(blink.running)
            // Four frames take at least three ticks of 300 ms.
            verify(threeTicks >= 800, "four frames within " + threeTicks + " ms")

            write("state", Wifi.Connected)
            compare(icon.state, "3")
            verify(!blink.running)

            write("state", Wifi.Connecting)
            tryVerify(() => icon.state === "2")
            write("state", Wifi.Disconnected)
            compare(icon.state, "0")

            frames.length = 0
            connection(Wifi.Connected, 50)
            write("state", Wifi.Disconnected)
            compare(icon.state, "0", "a state-only change shows no signal")
            icon.stateChanged.disconnect(record)
            compare(frames, ["2", "0"])
        }

        function test_interfaceRows() {
            const list = [
                { name: "wg0", ip4: "10.20.0.7", type_: "wireguard", is_wg: true },
                { name: "eth0", ip4: "192.168.178.23", type_: "ethernet", is_wg: false },
                { name: "wg1", ip4: "10.30.0.1" },
                { name: "usb0", ip4: "172.16.0.2" },
                { name: "wg2", ip4: "10.40.0.1", type_: "ethernet" },
                { name: "wg<i>3</i>", ip4: "<img src='file:///etc/hostname'>", type_: "<u>wireguard</u>", is_wg: true },
            ]
            write("ipMapList", list)
            compare(test.page.ipsList.length, list.length)
            const shown = test.page.ipsList.map(row => [findChild(row, "interfaceLabel").text,
                                                        findChild(row, "restartButton").visible])
            compare(shown, [
                ["<b>wg0</b> (wireguard): 10.20.0.7", true],
                ["<b>eth0</b> (ethernet): 192.168.178.23", false],
                ["<b>wg1</b>: 10.30.0.1", true],
                ["<b>usb0</b>: 172.16.0.2", false],
                ["<b>wg2</b> (ethernet): 10.40.0.1", false],
                ["<b>wg&lt;i&gt;3&lt;/i&gt;</b> (&lt;u&gt;wireguard&lt;/u&gt;): &lt;img src='file:///etc/hostname'&gt;",
                 true],
            ])
            const tricky = findChild(test.page.ipsList[5], "restartButton")
            compare(tricky.text, "Schnittstelle wg<i>3</i> neu starten")
            const shownText = tricky.contentItem.label
            fuzzyCompare(shownText.implicitWidth, literalWidth(shownText, tricky.text), 1, "the button shows the name literally")

            press(findChild(test.page.ipsList[2], "restartButton"))
            press(tricky)
            compare(sent(), [[Wifi.RestartWireguard, "wg1"], [Wifi.RestartWireguard, "wg<i>3</i>"]])

            // An equal list is no change; a new one replaces every row.
            const first = test.page.ipsList[0]
            write("ipMapList", list.map(entry => Object.assign({}, entry)))
            compare(test.page.ipsList[0], first)
            write("ipMapList", list.slice(1, 3))
            compare(test.page.ipsList.length, 2)
            verify(test.page.ipsList[0] !== first)
            compare(Array.from(item("interfaceColumn").children).filter(row => row.visible).length, 2)
        }

        // Ten thousand interfaces: the first hundred get a row, and a line
        // "…" says that there are more; a hundred are all shown.
        function test_interfaceRowsOfAHugeList() {
            const cut = item("interfacesCut")
            write("ipMapList", Array.from({ length: 10000 }, (_, i) => ({ name: "if" + i, ip4: "10.0.0." + i })))
            compare(test.page.ipsList.length, 100)
            compare(findChild(test.page.ipsList[99], "interfaceLabel").text, "<b>if99</b>: 10.0.0.99")
            verify(cut.visible)
            compare(cut.text, "\u2026")
            verify(cut.y > test.page.ipsList[99].mapToItem(cut.parent, 0, 0).y)
            write("ipMapList", Array.from({ length: 100 }, (_, i) => ({ name: "if" + i, ip4: "10.0.0." + i })))
            compare(test.page.ipsList.length, 100)
            verify(!cut.visible)
            write("ipMapList", [])
            compare(test.page.ipsList.length, 0)
        }

        // A thousand maps of a hundred keys: the rows take their four values,
        // and values that are no text, number or truth value count as missing.
        function test_interfaceRowsOfWideMaps() {
            const wide = {}
            for (let key = 0; key < 100; ++key)
                wide["key" + key] = [key, { constructor: key }]
            write("ipMapList", Array.from({ length: 1000 }, (_, i) => Object.assign({}, wide, {
                name: "if" + i, ip4: i % 2 ? "10.0.0." + i : [i], type_: { x: 1 }, is_wg: i === 3 })))
            compare(test.page.ipsList.length, 100)
            compare(test.page.ipsList.map(row => [row.name, row.ip, row.type, row.isWireguard]).slice(0, 4),
                    [["if0", "", "", false], ["if1", "10.0.0.1", "", false], ["if2", "", "", false],
                     ["if3", "10.0.0.3", "", true]])
            compare(findChild(test.page.ipsList[99], "interfaceLabel").text, "<b>if99</b>: 10.0.0.99")
            write("ipMapList", [])
            compare(test.page.ipsList.length, 0)
        }

        // A name of 100 000 characters without a break: three lines, the last
        // ending in "…" (laid out whole, the page stopped for over 20 s).
        function test_interfaceWithAHugeName() {
            write("ipMapList", [{ name: "x".repeat(100000), ip4: "10.0.0.1" }])
            const label = findChild(test.page.ipsList[0], "interfaceLabel")
            tryVerify(() => label.width > 0 && label.truncated)
            compare(label.lineCount, 3)
            write("ipMapList", [])
        }

        // The address polling runs only while the Settings tab shows the network
        // page, once a second, the first request one second after the page is shown.
        function test_addressTimer() {
            const timer = item("addressTimer")
            verify(timer.running)
            compare([timer.interval, timer.repeat, timer.triggeredOnStart], [1000, true, false])
            test.tabBar.setCurrentIndex(Common.autoOverviewIndex)
            verify(!timer.running)
            root.requests = []
            const shown = Date.now()
            showSection(SettingsNetworkData.settingsNetworkIndex)
            tryVerify(() => root.requests.some(request => request[0] === Wifi.IPData), 5000)
            const firstAfter = Date.now() - shown
            // A timer never fires early; the margin covers the animation clock's steps.
            verify(firstAfter >= 900, "first request after " + firstAfter + " ms")
            compare(root.requests.find(request => request[0] === Wifi.IPData), [Wifi.IPData, null])
            const places = [
                { what: "login page", show: () => test.settings.changeIndex(SettingsNetworkData.wifiLoginPageIndex) },
                { what: "another section", show: () => test.settings.changeIndex(Common.settingsMiscIndex) },
                { what: "another tab", show: () => {
                    test.settings.changeIndex(SettingsNetworkData.settingsNetworkIndex)
                    test.tabBar.setCurrentIndex(Common.autoOverviewIndex)
                } },
            ]
            for (const place of places) {
                place.show()
                verify(!timer.running, place.what)
                showSection(SettingsNetworkData.settingsNetworkIndex)
                verify(timer.running, "back from the " + place.what)
            }
        }

        // The login page as the controller opens it.
        function showLogin(ssid, psk) {
            controller(() => BackendControl.sendLoginData(ssid, psk))
            compare(test.stack.currentIndex, SettingsNetworkData.wifiLoginPageIndex)
        }

        function typeInto(field, keys) {
            root.window.requestActivate()
            tryVerify(() => root.window.active)
            field.forceActiveFocus()
            for (const key of keys) {
                if (typeof key === "string")
                    keyClick(key)
                else
                    keyClick(key.key, key.modifiers ?? Qt.NoModifier)
            }
        }

        function test_loginFieldAsksForSensitiveInput() {
            showLogin("Gaststube", "")
            const hints = item("pskField", test.login).inputMethodHints
            for (const hint of [Qt.ImhNoAutoUppercase, Qt.ImhPreferLowercase, Qt.ImhSensitiveData,
                                Qt.ImhNoPredictiveText])
                verify(hints & hint, "hint " + hint)
        }

        // The network's name from the air shows as written, tags and '&' included.
        function test_loginTitleShowsMarkupAsWritten() {
            const ssid = "<b>Lager</b> &amp; & <img src=\"file:///etc/hostname\">"
            showLogin(ssid, "")
            const title = item("loginTitle", test.login)
            compare(title.text, "Passwort für: " + ssid)
            fuzzyCompare(title.implicitWidth, literalWidth(title, title.text), 1, "every character takes its room")
        }

        // However the first edit is made, the field then holds only what was
        // typed, and "Passwort anzeigen" shows that and nothing more.
        function test_prefilledPassphraseIsNeverShown_data() {
            return [
                { tag: "typed at the end", keys: ["x", "y"], typed: "xy" },
                { tag: "typed at the start", keys: [{ key: Qt.Key_Home }, "y"], typed: "y" },
                { tag: "typed in the middle", keys: [{ key: Qt.Key_Left }, { key: Qt.Key_Left }, "m"], typed: "m" },
                { tag: "typed over everything", keys: [{ key: Qt.Key_A, modifiers: Qt.ControlModifier }, "z"],
                  typed: "z" },
                { tag: "erased", keys: [{ key: Qt.Key_Backspace }, "a", "b"], typed: "ab" },
                { tag: "erased ahead", keys: [{ key: Qt.Key_Home }, { key: Qt.Key_Delete }], typed: "" },
                { tag: "undone", keys: ["q", { key: Qt.Key_Z, modifiers: Qt.ControlModifier }], typed: "q" },
            ]
        }

        function test_prefilledPassphraseIsNeverShown(row) {
            const secret = "Geheim-Passwort-42"
            BackendControl.captureMessages()
            showLogin("Gaststube", secret)
            const field = item("pskField", test.login)
            const box = item("showPskBox", test.login)
            compare(item("loginTitle", test.login).text, "Passwort für: Gaststube")
            verify(!box.checked)
            press(box)
            verify(box.checked)
            compare(field.echoMode, TextInput.Password, "the prefill stays masked")
            compare(test.login.psk, secret, "unedited, the prefill is what is sent")

            typeInto(field, row.keys)
            compare(field.text, row.typed)
            verify(!field.text.includes("Geheim"), field.text)
            compare(field.echoMode, TextInput.Normal)
            compare(field.displayText, field.text)
            compare(test.login.psk, field.text)
            press(item("loginConnectButton", test.login))
            compare(sent(), [[Wifi.Connect, ["Gaststube", row.typed]]])
            compare(field.text, "")

            for (const text of BackendControl.capturedMessages())
                verify(!text.includes(secret), text)
        }

        // A passphrase of 100 000 characters: the field holds its first 256 (it
        // draws each masked one at every frame), "Verbinden" sends it whole.
        function test_hugePrefilledPassphrase() {
            const secret = "p".repeat(99999) + "q"
            showLogin("Lager", secret)
            const field = item("pskField", test.login)
            compare(field.length, 256)
            compare(test.login.psk, secret)
            press(item("loginConnectButton", test.login))
            compare(sent(), [[Wifi.Connect, ["Lager", secret]]])
            compare(field.text, "")
        }

        function test_loginPageButtonsAndLeaving() {
            const field = item("pskField", test.login)
            const box = item("showPskBox", test.login)
            showLogin("Lager", "")
            press(box)
            typeInto(field, ["k", "e", "g"])
            compare([field.echoMode, field.displayText], [TextInput.Normal, "keg"])
            press(item("loginBackButton", test.login))
            compare(test.stack.currentIndex, SettingsNetworkData.settingsNetworkIndex)
            compare(field.text, "", "emptied when the page is left")
            compare(sent(), [], "going back sends nothing")

            // A second opening starts masked again, and an empty field is an empty passphrase.
            showLogin("Lager", "")
            verify(!box.checked)
            compare(field.echoMode, TextInput.Password)
            press(item("loginConnectButton", test.login))
            compare(sent(), [[Wifi.Connect, ["Lager", ""]]])
            compare(test.stack.currentIndex, SettingsNetworkData.settingsNetworkIndex)
        }

        function test_pagesReportThemselves_data() {
            return [
                { tag: "network page", index: () => SettingsNetworkData.settingsNetworkIndex,
                  page: Gui.PageSettingsNetwork },
                { tag: "login page", index: () => SettingsNetworkData.wifiLoginPageIndex, page: Gui.PageWifiLogin },
            ]
        }

        function test_pagesReportThemselves(row) {
            showSection(Common.settingsMiscIndex)
            BackendControl.clearPageReports()
            test.settings.changeIndex(row.index())
            compare(BackendControl.pageReports(), [row.page])
        }
    }
}
