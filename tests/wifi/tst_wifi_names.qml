import QtQuick
import QtTest
import tavrik.wifi
import tavrik.test

// The names the network pages use of the Wifi singleton.
TestCase {
    name: "WifiNames"

    function test_enumsAndStart() {
        compare([Wifi.Connected, Wifi.Connecting, Wifi.Disconnected, Wifi.Aborted], [0, 1, 2, 3])
        compare([Wifi.Scan, Wifi.IPData, Wifi.Connect, Wifi.Disconnect, Wifi.Login, Wifi.RestartWireguard],
                [0, 1, 2, 3, 4, 5])
        compare(Wifi.state, Wifi.Disconnected)
        compare(Wifi.qualityLevel, 0)
        compare(Wifi.ipMapList, [])
        compare(Object.keys(Wifi.scanResults), [])
    }

    // The module file as the program carries it: plugin, type information
    // and the module's four documents.
    function test_moduleFile() {
        compare(BackendControl.readFile(":/tavrik/wifi/qmldir").split("\n").filter(line => line !== ""), [
            "module tavrik.wifi",
            "linktarget wifi_moduleplugin",
            "optional plugin wifi_moduleplugin",
            "classname tavrik_wifiPlugin",
            "typeinfo wifi_module.qmltypes",
            "prefer :/tavrik/wifi/",
            "singleton SettingsNetworkData 1.0 SettingsNetworkData.qml",
            "SettingsNetwork 1.0 SettingsNetwork.qml",
            "WifiLine 1.0 WifiLine.qml",
            "WifiLoginPage 1.0 WifiLoginPage.qml",
        ])
    }
}
