import QtQuick
import QtTest
import tavrik.wifi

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
}
