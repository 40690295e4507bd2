import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.base
import tavrik.components
import tavrik.gui
import tavrik.wifi

// The "Netzwerk" section of the settings: the current WLAN with "Trennen",
// the scan button with the status icon, the network interfaces with their
// addresses and the networks of the last scan. Every request goes to the
// controller through Wifi.toPy; the page follows what it writes back.
TavrikFlickable {
    id: page

    readonly property bool isCurrent: StackLayout.isCurrentItem
    property bool waitingForWifiScan: false
    // The scan-result rows that exist, in list order. A scan may find
    // thousands of networks: rows exist only for the entries in and near
    // view (scanEntries holds them all), and a row whose entry did not change
    // is kept when the list is rebuilt.
    property var wifiList: []
    readonly property int interfaceRowLimit: 100
    property var ipsList: []
    property bool interfacesCut: false
    readonly property Component wifiLine: Component { WifiLine {} }
    // {ssid, data} of every network of the last scan but the current one, in key order.
    property var scanEntries: []
    readonly property int scanRowSpacing: 5
    property real scanRowHeight: 40

    // One interface and its IPv4 address; WireGuard tunnels can be restarted.
    component InterfaceRow: RowLayout {
        id: row

        property string ip
        property string name
        property string type
        property bool isWireguard: false

        Layout.fillWidth: true

        Label {
            objectName: "interfaceLabel"
            Layout.fillWidth: true
            // As high as the row, so that a text that wraps once the row is laid out gets its height.
            Layout.fillHeight: true
            Layout.leftMargin: 5
            verticalAlignment: Text.AlignVCenter
            // At most three lines, the last ending in "…": wrapping a long word
            // anywhere takes Qt time that grows with the square of its length,
            // and the page's layouts lay the row out many times.
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            textFormat: Text.StyledText
            text: "<b>" + Gui.escapedRichText(String(row.name)) + "</b>"
                  + (row.type !== "" ? " (" + Gui.escapedRichText(String(row.type)) + ")" : "")
                  + ": " + Gui.escapedRichText(String(row.ip))
        }

        Button {
            objectName: "restartButton"
            // Controllers that send no type name their tunnels "wg...".
            visible: row.type !== "" ? row.isWireguard : row.name.startsWith("wg")
            text: "Schnittstelle " + row.name + " neu starten"
            contentItem: ButtonLabel {}
            onClicked: Wifi.toPy(Wifi.RestartWireguard, row.name)
        }
    }

    function destroyRow(row) {
        row.visible = false
        row.destroy()
    }

    function emptyWifiList() {
        for (const row of wifiList)
            destroyRow(row)
        wifiList = []
        scanEntries = []
    }

    function qualityText(data) {
        return data && data.quality ? String(data.quality) + "%" : "?"
    }

    // Adds the scan-result row of `ssid`, unless it is the current network;
    // returns it (null when none was made).
    function create(comp, ssid, data) {
        if (ssid === Wifi.ssid)
            return null
        const row = comp.createObject(scanColumn, { ssid: ssid })
        if (row === null) {
            console.error("Konnte Element WifiLine für " + ssid + " nicht erstellen (" + comp.errorString() + ").")
            return null
        }
        row.width = Qt.binding(() => scanColumn.width)
        row.quality = qualityText(data)
        row.is5GHz = !!(data && data.is5GHz)
        row.btn.text = "Verbinden"
        row.btn.clicked.connect(() => Wifi.toPy(Wifi.Login, ssid))
        scanRowHeight = row.implicitHeight
        wifiList = wifiList.concat([row])
        return row
    }

    function takeScanResults(results) {
        const entries = []
        // Read once: each read of the property makes a new JavaScript string.
        const current = Wifi.ssid
        // Sorted as the map holds them: JavaScript lists numeric keys first.
        for (const ssid of Object.keys(results).sort()) {
            if (ssid !== current)
                entries.push({ ssid: ssid, data: results[ssid] })
        }
        scanEntries = entries
        showScanRows()
    }

    // Makes the rows of the entries within a screen of the visible part of
    // the page, keeps the rows whose network shows the same, drops the others.
    function showScanRows() {
        const step = scanRowHeight + scanRowSpacing
        const view = page.flickable
        const top = view.contentY - scanColumn.y - view.height
        const bottom = view.contentY + view.height - scanColumn.y + view.height
        const first = Math.max(0, Math.floor(top / step))
        const last = Math.min(scanEntries.length - 1, Math.floor(bottom / step))

        // ssid -> row; no Map: its delete in Qt 6.4 reads past a full table.
        const existing = Object.create(null)
        for (const row of wifiList)
            existing[row.ssid] = row
        wifiList = []
        const rows = []
        for (let index = first; index <= last; ++index) {
            const entry = scanEntries[index]
            let row = existing[entry.ssid]
            if (row && row.quality === qualityText(entry.data) && row.is5GHz === !!(entry.data && entry.data.is5GHz)) {
                delete existing[entry.ssid]
            } else {
                row = create(wifiLine, entry.ssid, entry.data)
                if (!row)
                    continue
            }
            row.y = index * step
            rows.push(row)
        }
        for (const ssid in existing)
            destroyRow(existing[ssid])
        wifiList = rows
    }

    // The leading rows whose interfaces show the same as before are kept (the
    // column places its rows in the order they were made). Only the first
    // interfaceRowLimit entries get a row, and a line "…" stands for the
    // rest: each row is made on the GUI thread. Only they and one more are
    // read (Wifi.ipMapList would convert the whole list).
    function rebuildInterfaceRows() {
        const rows = []
        const old = ipsList
        const shown = Texts.leading(Wifi.shownInterfaces(interfaceRowLimit + 1), interfaceRowLimit)
        const entries = shown.entries
        interfacesCut = shown.cut
        let keeping = true
        for (let index = 0; index < entries.length; ++index) {
            const properties = entries[index]
            const previous = keeping ? old[index] : undefined
            if (previous && previous.ip === String(properties.ip ?? "") && previous.name === String(properties.name ?? "")
                    && previous.type === String(properties.type ?? "")
                    && previous.isWireguard === !!properties.isWireguard) {
                rows.push(previous)
                old[index] = null
                continue
            }
            keeping = false
            rows.push(interfaceRow.createObject(interfaceColumn, properties))
        }
        for (const row of old) {
            if (row)
                destroyRow(row)
        }
        ipsList = rows
    }

    // Outside a connection attempt the icon shows the level, which Wifi
    // derives anew on every state change; a blink frame is never kept.
    function showLevel() {
        if (!blinkTimer.running)
            wifiIcon.state = String(Math.min(3, Math.max(0, Wifi.qualityLevel)))
    }

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsNetwork)
    Component.onCompleted: {
        SettingsNetworkData.settingsNetworkIndex = StackLayout.index
        rebuildInterfaceRows()
        showLevel()
        // A scan the controller reported before the page existed.
        const lastScan = Wifi.lastScanResults()
        if (lastScan !== undefined)
            takeScanResults(lastScan)
    }

    Component {
        id: interfaceRow

        InterfaceRow {}
    }

    WifiLine {
        id: currentNetwork

        objectName: "currentNetwork"
        Layout.fillWidth: true
        ssid: Wifi.ssid
        quality: Wifi.qualityPercentage !== 0 ? Wifi.qualityPercentage + "%" : ""
        is5GHz: Wifi.is5GHz
        btn.text: "Trennen"
        btn.enabled: Wifi.state === Wifi.Connected

        Connections {
            target: currentNetwork.btn

            function onClicked() {
                Wifi.toPy(Wifi.Disconnect, null)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true

        Button {
            objectName: "scanButton"
            Layout.fillWidth: true
            Layout.preferredHeight: Gui.controlHeight
            font.pointSize: Gui.fSizeM
            enabled: !page.waitingForWifiScan
            text: blinkTimer.running ? "Verbindungsversuch abbrechen" : "Suche nach WLAN-Netzen"
            contentItem: ButtonLabel {}
            onClicked: {
                if (blinkTimer.running) {
                    Wifi.toPy(Wifi.Disconnect, null)
                } else {
                    page.waitingForWifiScan = true
                    Wifi.toPy(Wifi.Scan, null)
                }
            }

            BusyIndicator {
                objectName: "scanBusy"
                anchors.centerIn: parent
                height: parent.height
                running: page.waitingForWifiScan
            }
        }

        MyIcon {
            id: wifiIcon

            objectName: "wifiIcon"
            size: Qt.size(30, 30)
            color: Common.fg1
            source: "qrc:/tavrik/wifi/img/wifi-off.svg"
            states: [
                State { name: "0"; PropertyChanges { target: wifiIcon; source: "qrc:/tavrik/wifi/img/wifi-off.svg" } },
                State { name: "1"; PropertyChanges { target: wifiIcon; source: "qrc:/tavrik/wifi/img/wifi-1.svg" } },
                State { name: "2"; PropertyChanges { target: wifiIcon; source: "qrc:/tavrik/wifi/img/wifi-2.svg" } },
                State { name: "3"; PropertyChanges { target: wifiIcon; source: "qrc:/tavrik/wifi/img/wifi.svg" } }
            ]
        }
    }

    ColumnLayout {
        id: interfaceColumn

        objectName: "interfaceColumn"
        Layout.fillWidth: true
    }

    Label {
        objectName: "interfacesCut"
        text: Texts.cutSign
        visible: page.interfacesCut
    }

    // The scan-result rows, each at its entry's place.
    Item {
        id: scanColumn

        objectName: "scanColumn"
        Layout.fillWidth: true
        onYChanged: page.showScanRows()
        implicitHeight: Math.max(0, page.scanEntries.length * (page.scanRowHeight + page.scanRowSpacing)
                                 - page.scanRowSpacing)
    }

    Connections {
        target: page.flickable

        function onContentYChanged() {
            page.showScanRows()
        }

        function onHeightChanged() {
            page.showScanRows()
        }
    }

    // Addresses are asked for once a second while this page is on screen.
    Timer {
        objectName: "addressTimer"
        interval: 1000
        repeat: true
        running: SettingsNetworkData.wifiWorkerEnabled
        onTriggered: Wifi.toPy(Wifi.IPData, null)
    }

    Timer {
        id: blinkTimer

        objectName: "blinkTimer"
        interval: 300
        repeat: true
        running: Wifi.state === Wifi.Connecting
        onTriggered: wifiIcon.state = { "1": "2", "2": "3" }[wifiIcon.state] ?? "1"
        onRunningChanged: page.showLevel()
    }

    Connections {
        target: Wifi

        function onIpMapListChanged() {
            page.rebuildInterfaceRows()
        }

        function onQualityLevelChanged() {
            page.showLevel()
        }

        function onGotScanResults() {
            page.takeScanResults(Wifi.scanResults)
            page.waitingForWifiScan = false
        }

        function onAbortWifiScan() {
            page.waitingForWifiScan = false
        }
    }
}
