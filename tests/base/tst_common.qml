import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import tavrik.base
import tavrik.test

Item {
    width: 400
    height: 400

    Repeater {
        id: repeater

        model: 3
        Item {}
    }

    Item { id: stranger }

    Item {
        id: probeItem

        x: 3; y: 4; width: 50; height: 20
        anchors.leftMargin: 11; anchors.rightMargin: 12; anchors.topMargin: 13; anchors.bottomMargin: 14
    }

    Control {
        id: probeControl

        leftInset: 1; rightInset: 2; topInset: 3; bottomInset: 4
        leftPadding: 5; rightPadding: 6; topPadding: 7; bottomPadding: 8
    }

    QtObject {
        id: fakeToast

        property var calls: []

        function notify(text, iconUrl, options) {
            calls.push([text, iconUrl, options])
        }
    }

    TestCase {
        name: "Common"

        function cleanup() {
            Common.theme = Material.Dark
            Common.calcWindowSize(0)
            BackendControl.setDefaultLocale("C")
        }

        function test_constants() {
            compare(Common.minColWidth, 300)
            compare(Common.breakpoint, 1000)
            compare(Common.maxLeftColWidth, 300)
            compare(Common.minRightColWidth, 700)
            compare(Common.spacing, 5)
            compare(Common.delayButtonDelay, 1500)
            compare(Common.toolTipDuration, 500)
            compare([Common.Sm, Common.Md, Common.Lg, Common.Xl], [1, 2, 3, 4])
            compare(Common.nameSaure, "SANAL®-SA 3")
            compare(Common.nameLauge, "RIMALKAN®-HAT 26")
        }

        function test_w2FollowsW1() {
            Common.w1 = 4
            compare(Common.w2, -6)
            Common.w1 = 800
            compare(Common.w2, 790)
            Common.w1 = 0
        }

        function test_windowSize_data() {
            return [
                { tag: "0", width: 0, size: Common.Sm },
                { tag: "599", width: 599, size: Common.Sm },
                { tag: "600", width: 600, size: Common.Md },
                { tag: "899", width: 899, size: Common.Md },
                { tag: "900", width: 900, size: Common.Lg },
                { tag: "1199", width: 1199, size: Common.Lg },
                { tag: "1200", width: 1200, size: Common.Xl },
                { tag: "5000", width: 5000, size: Common.Xl },
            ]
        }

        function test_windowSize(data) {
            Common.calcWindowSize(data.width)
            compare(Common.windowSize, data.size)
        }

        function test_timeFromSecsShort_data() {
            return [
                { tag: "0", secs: 0, text: "0:00" },
                { tag: "5", secs: 5, text: "0:05" },
                { tag: "9", secs: 9, text: "0:09" },
                { tag: "10", secs: 10, text: "0:10" },
                { tag: "59", secs: 59, text: "0:59" },
                { tag: "60", secs: 60, text: "1:00" },
                { tag: "75", secs: 75, text: "1:15" },
                { tag: "3600", secs: 3600, text: "60:00" },
                { tag: "3661", secs: 3661, text: "61:01" },
            ]
        }

        function test_timeFromSecsShort(data) {
            compare(Common.timeFromSecsShort(data.secs), data.text)
        }

        function test_timeFromSecsLong_data() {
            return [
                { tag: "0", secs: 0, text: "0 Sekunde" },
                { tag: "1", secs: 1, text: "1 Sekunde" },
                { tag: "2", secs: 2, text: "2 Sekunden" },
                { tag: "59", secs: 59, text: "59 Sekunden" },
                { tag: "60", secs: 60, text: "1 Minute" },
                { tag: "61", secs: 61, text: "1 Minute und 1 Sekunde" },
                { tag: "62", secs: 62, text: "1 Minute und 2 Sekunden" },
                { tag: "120", secs: 120, text: "2 Minuten" },
                { tag: "121", secs: 121, text: "2 Minuten und 1 Sekunde" },
                { tag: "3599", secs: 3599, text: "59 Minuten und 59 Sekunden" },
            ]
        }

        function test_timeFromSecsLong(data) {
            compare(Common.timeFromSecsLong(data.secs), data.text)
        }

        function test_defaultSuffix_data() {
            return [
                { tag: "bool false", text: Common.defaultSuffixBool(false, Qt.rgba(1, 0, 0, 1)),
                  expected: " <i><font color=\"#ff0000\">(Default: aus)</font></i>" },
                { tag: "bool true", text: Common.defaultSuffixBool(true, Qt.rgba(0, 0.5, 1, 1)),
                  expected: " <i><font color=\"#0080ff\">(Default: ein)</font></i>" },
                { tag: "bool 0", text: Common.defaultSuffixBool(0, "grey"),
                  expected: " <i><font color=\"grey\">(Default: aus)</font></i>" },
                { tag: "number", text: Common.defaultSuffixNumber(2.5, Qt.rgba(1, 0, 0, 1)),
                  expected: " <i><font color=\"#ff0000\">(Default: 2.5)</font></i>" },
                { tag: "number whole", text: Common.defaultSuffixNumber(70, Qt.rgba(1, 0, 0, 1)),
                  expected: " <i><font color=\"#ff0000\">(Default: 70)</font></i>" },
            ]
        }

        function test_defaultSuffix(data) {
            compare(data.text, data.expected)
        }

        function test_defaultSuffixNumberIgnoresGermanLocale() {
            BackendControl.setDefaultLocale("de_DE")
            compare(Qt.locale().decimalPoint, ",")
            compare(Common.defaultSuffixNumber(2.5, Common.fg2),
                    " <i><font color=\"#9a9a9a\">(Default: 2.5)</font></i>")
        }

        function test_findItemIndex() {
            BackendControl.captureMessages()
            compare(Common.findItemIndex(repeater, repeater.itemAt(0)), 0)
            compare(Common.findItemIndex(repeater, repeater.itemAt(2)), 2)
            compare(Common.findItemIndex(repeater, stranger), -1)
            compare(BackendControl.capturedMessages(), [])

            compare(Common.findItemIndex(null, stranger), -1)
            compare(Common.findItemIndex(repeater, undefined), -1)
            const lines = BackendControl.capturedMessages()
            compare(lines.length, 2)
            compare(lines[0], "[findItemIndex(container=null, item=" + stranger + ")] falsche/s Argument/e")
            compare(lines[1], "[findItemIndex(container=" + repeater + ", item=undefined)] falsche/s Argument/e")
        }

        function test_themeColours_data() {
            return [
                { tag: "dark", theme: Material.Dark, isDark: true, fg1: "#ffffff", fg2: "#9a9a9a",
                  bg1: "#355269", bg2: "#404040", borderColor: "#808080", colorWarning: "#ff5722",
                  colorActive: "#555555", colorHovered: "#666666" },
                { tag: "light", theme: Material.Light, isDark: false, fg1: "#000000", fg2: "#808080",
                  bg1: "#b4c7dc", bg2: "#ffffff", borderColor: "#d3d3d3", colorWarning: "#ff9800",
                  colorActive: "#d3d3d3", colorHovered: "#e8e8e8" },
            ]
        }

        function test_themeColours(data) {
            Common.theme = data.theme
            compare(Common.isDarkTheme, data.isDark)
            for (const name of ["fg1", "fg2", "bg1", "bg2", "borderColor", "colorWarning", "colorActive", "colorHovered"])
                compare(String(Common[name]), data[name], name)
            compare(Common.colorWarningAlpha.a, 0.75)
            compare(Qt.rgba(Common.colorWarningAlpha.r, Common.colorWarningAlpha.g, Common.colorWarningAlpha.b, 1),
                    Common.colorWarning)
            compare(Common.bgHeader, data.isDark ? Qt.lighter(Common.bg1, 1.5) : Qt.darker(Common.bg1, 1.1))
        }

        function test_notifyGoesToTheToast() {
            Common.toast = null
            ignoreWarning("Common.notify ohne Toast: früh")
            Common.notify("früh")

            Common.toast = fakeToast
            Common.notify("Gespeichert", { color: "green", duration: 2000 })
            Common.notify("Hinweis")
            compare(fakeToast.calls.length, 2)
            compare(fakeToast.calls[0][0], "Gespeichert")
            compare(fakeToast.calls[0][1], "qrc:/tavrik/base/img/info-circle.svg")
            compare(fakeToast.calls[0][2], { color: "green", duration: 2000 })
            compare(fakeToast.calls[1][2], {})
            Common.toast = null
        }

        // A heading, then one line per value that names it and ends with it.
        function checkInfo(lines, heading, values) {
            compare(lines.length, 1 + values.length)
            compare(lines[0], heading)
            for (let i = 0; i < values.length; ++i) {
                const [name, value] = values[i]
                verify(lines[1 + i].indexOf(name + ":") >= 0 && lines[1 + i].endsWith(" " + value),
                       lines[1 + i] + " names " + name + " = " + value)
            }
        }

        function test_printInfo() {
            BackendControl.captureMessages()
            Common.printItemInfo(probeItem, "probe")
            checkInfo(BackendControl.capturedMessages(), "[item info - probe] " + probeItem,
                      [["x", 3], ["y", 4], ["width", 50], ["height", 20]])

            BackendControl.clearCapturedMessages()
            Common.printLayoutInfo(probeItem)
            checkInfo(BackendControl.capturedMessages(), "[layout info] " + probeItem,
                      [["leftMargin", 11], ["rightMargin", 12], ["topMargin", 13], ["bottomMargin", 14]])

            BackendControl.clearCapturedMessages()
            Common.printControlInfo(probeControl, "Regler")
            checkInfo(BackendControl.capturedMessages(), "[control info - Regler] " + probeControl,
                      [["leftInset", 1], ["rightInset", 2], ["topInset", 3], ["bottomInset", 4],
                       ["leftPadding", 5], ["rightPadding", 6], ["topPadding", 7], ["bottomPadding", 8]])
        }
    }
}
