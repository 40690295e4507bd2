import QtQuick
import QtQuick.Controls.Material
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

Item {
    width: 400
    height: 400

    property bool pageCondition: true

    MyWarning {
        id: banner

        width: 300
        visible: pageCondition
    }

    TestCase {
        name: "MyWarning"
        when: windowShown

        function cleanup() {
            Common.theme = Material.Dark
            BackendControl.set("Gui.hSize", 20)
        }

        function test_heightFollowsShownLabels() {
            banner.title = ""
            banner.text = ""
            tryCompare(banner, "implicitHeight", 2 * Common.spacing)

            banner.title = "Achtung"
            verify(banner.labelHeading.visible)
            verify(!banner.labelText.visible)
            tryCompare(banner, "implicitHeight", banner.labelHeading.implicitHeight + 2 * Common.spacing)

            banner.text = "Der Tank ist leer."
            verify(banner.labelText.visible)
            tryVerify(() => banner.implicitHeight > banner.labelHeading.implicitHeight
                      + banner.labelText.implicitHeight + 2 * Common.spacing)

            banner.title = ""
            verify(!banner.labelHeading.visible)
            tryCompare(banner, "implicitHeight", banner.labelText.implicitHeight + 2 * Common.spacing)
        }

        function test_layout() {
            banner.title = "Achtung"
            banner.text = "Ein sehr langer Warntext, der auf mehrere Zeilen umbrechen muss, weil er nicht passt."
            compare(banner.labelHeading.font.pointSize, 20)
            BackendControl.set("Gui.hSize", 26)
            compare(banner.labelHeading.font.pointSize, 26)
            tryCompare(banner.labelHeading, "width", banner.width - 2 * Common.spacing)
            tryCompare(banner.labelText, "width", banner.width - 2 * Common.spacing)
            tryVerify(() => banner.labelText.lineCount > 1)
        }

        function test_themeRecolours() {
            compare(banner.color, Common.colorWarning)
            compare(String(banner.color), "#ff5722")
            Common.theme = Material.Light
            compare(String(banner.color), "#ff9800")
        }

        function test_dismissHidesForGood() {
            verify(!banner.dismissBtn.visible)
            banner.dismissBtn.visible = true
            compare(String(banner.dismissBtn.icon.source), "qrc:/tavrik/base/img/x.svg")
            mouseClick(banner.dismissBtn)
            verify(!banner.visible)
            pageCondition = false
            pageCondition = true
            verify(!banner.visible, "the page's binding is gone")
            banner.visible = true
            verify(banner.visible)
        }
    }
}
