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
    property var wifiList: []
    property var ipsList: []
    readonly property Component wifiLine: Component { WifiLine {} }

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
            Layout.leftMargin: 5
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            text: "<b>" + Dialogs.escapeHtml(row.name) + "</b>"
                  + (row.type !== "" ? " (" + Dialogs.escapeHtml(row.type) + ")" : "")
                  + ": " + Dialogs.escapeHtml(row.ip)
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

    function emptyWifiList() {
        for (const row of wifiList) {
            row.visible = false
            row.destroy()
        }
        wifiList = []
    }

    // Adds the scan-result row of `ssid`, unless it is the current network.
    function create(comp, ssid, data) {
        if (ssid === Wifi.ssid)
            return
        const row = comp.createObject(scanColumn, { ssid: ssid })
        if (row === null) {
            console.error("Konnte Element WifiLine für " + ssid + " nicht erstellen (" + comp.errorString() + ").")
            return
        }
        row.Layout.fillWidth = true
        row.quality = data && data.quality ? String(data.quality) + "%" : "?"
        row.is5GHz = !!(data && data.is5GHz)
        row.btn.text = "Verbinden"
        row.btn.clicked.connect(() => Wifi.toPy(Wifi.Login, ssid))
        wifiList = wifiList.concat([row])
    }

    function rebuildInterfaceRows() {
        for (const row of ipsList) {
            row.visible = false
            row.destroy()
        }
        const rows = []
        for (const entry of Wifi.ipMapList) {
            const properties = {}
            for (const [key, property] of [["ip4", "ip"], ["name", "name"], ["type_", "type"], ["is_wg", "isWireguard"]]) {
                if (entry[key] !== undefined && entry[key] !== null)
                    properties[property] = entry[key]
            }
            rows.push(interfaceRow.createObject(interfaceColumn, properties))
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

    ColumnLayout {
        id: scanColumn

        objectName: "scanColumn"
        Layout.fillWidth: true
        spacing: 5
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
            page.emptyWifiList()
            const results = Wifi.scanResults
            // Sorted as the map holds them: JavaScript lists numeric keys first.
            for (const ssid of Object.keys(results).sort())
                page.create(page.wifiLine, ssid, results[ssid])
            page.waitingForWifiScan = false
        }

        function onAbortWifiScan() {
            page.waitingForWifiScan = false
        }
    }
}
