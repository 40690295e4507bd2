import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

// Scroll hints, the flick container, MyGrid and MyRectColLayout.
Item {
    id: root

    width: 400
    height: 600

    property real contentHeight: 1000
    property bool flickDisabled: false

    MyGradientFlickContainer {
        id: container

        width: 300
        height: 300
        flickable: Flickable {
            contentHeight: root.contentHeight
            contentWidth: width
        }
    }

    MyGradientFlickContainer {
        id: disabledContainer

        y: 310
        width: 300
        height: 200
        flickable: Flickable {
            property bool disableFlick: root.flickDisabled

            contentHeight: 1000
        }
    }

    Component {
        id: hintWindow

        ApplicationWindow {
            property alias top: top
            property alias bottom: bottom
            property alias plainTop: plainTop
            property alias plainBottom: plainBottom

            width: 200
            height: 200
            visible: true

            GradientBoxTop { id: top; active: true }
            GradientBoxBottom { id: bottom; active: true }
            MyGradientBoxTop { id: plainTop; active: true }
            MyGradientBoxBottom { id: plainBottom; active: true }
        }
    }

    Component {
        id: gridComponent

        MyGrid {}
    }

    Component {
        id: panelComponent

        ColumnLayout {
            property alias panel: panel
            property alias filled: filled

            width: 300

            MyRectColLayout { id: panel }

            MyRectColLayout {
                id: filled

                color: defaultColor === Common.bg1 ? "green" : defaultColor
                Label { text: "Zeile 1" }
                Label { text: "Zeile 2" }
            }
        }
    }

    TestCase {
        name: "LayoutHelpers"
        when: windowShown

        function cleanup() {
            BackendControl.set("Gui.indicateScrollable", true)
            root.contentHeight = 1000
            root.flickDisabled = false
            container.item.contentY = 0
        }

        function hints(c) {
            return [c.topHint.visible, c.bottomHint.visible]
        }

        function test_hintsFollowTheScrollPosition() {
            compare(hints(container), [false, true], "at the top")
            container.item.contentY = 300
            compare(hints(container), [true, true], "in between")
            container.item.contentY = 700
            compare(hints(container), [true, false], "at the bottom")
            root.contentHeight = 200
            container.item.contentY = 0
            compare(hints(container), [false, false], "content shorter than the view")
        }

        function test_globalSwitch() {
            container.item.contentY = 300
            BackendControl.set("Gui.indicateScrollable", false)
            compare(hints(container), [false, false])
            verify(container.topHint.active)
            BackendControl.set("Gui.indicateScrollable", true)
            compare(hints(container), [true, true])
        }

        function test_disableFlickHidesBoth() {
            compare(hints(disabledContainer), [false, true])
            root.flickDisabled = true
            compare(hints(disabledContainer), [false, false])
            disabledContainer.item.contentY = 400
            compare(hints(disabledContainer), [false, false])
        }

        function test_hintGeometryAndStacking() {
            const top = container.topHint
            const bottom = container.bottomHint
            compare([top.x, top.y, top.width, top.height], [0, 0, 300, 50])
            compare([bottom.x, bottom.y, bottom.width, bottom.height], [0, 250, 300, 50])
            verify(container.item.parent.z < top.z, "the content lies under the hints")
        }

        function test_bandsFadeIntoTheWindowColour() {
            const win = createTemporaryObject(hintWindow, root)
            win.Material.theme = Material.Dark
            const dark = Qt.color(String(win.color))
            for (const hint of [win.top, win.plainTop])
                compare([hint.gradient.stops[0].color, String(hint.gradient.stops[1].color)], [dark, "#00000000"])
            for (const hint of [win.bottom, win.plainBottom])
                compare([String(hint.gradient.stops[0].color), hint.gradient.stops[1].color], ["#00000000", dark])
            compare(win.bottom.y, 150)
            win.Material.theme = Material.Light
            verify(String(win.color) !== String(dark))
            for (const hint of [win.top, win.plainTop])
                compare(hint.gradient.stops[0].color, win.color)
            for (const hint of [win.bottom, win.plainBottom])
                compare(hint.gradient.stops[1].color, win.color)
        }

        function labels(grid) {
            const result = []
            for (let i = 0; i < grid.children.length; ++i) {
                if (grid.children[i] instanceof Label)
                    result.push(grid.children[i])
            }
            return result
        }

        function test_gridPlacesLabelsAndValues_data() {
            return [
                { tag: "empty", model: [] },
                { tag: "one row", model: ["Paket", "lavorix"] },
                { tag: "three rows", model: ["Paket", "lavorix", "Version", "2505211", "Größe", "3 MB"] },
            ]
        }

        function test_gridPlacesLabelsAndValues(data) {
            const grid = createTemporaryObject(gridComponent, root, { model: data.model })
            const items = labels(grid)
            compare(items.map(label => label.text), data.model)
            const count = data.model.length
            for (let i = 0; i < count; ++i) {
                const item = items[i]
                compare(item.font.bold, i % 2 === 0, "bold " + i)
                compare(item.Layout.alignment, i % 2 === 0 ? (Qt.AlignRight | Qt.AlignVCenter) : (Qt.AlignLeft | Qt.AlignVCenter))
                compare(item.Layout.topMargin, i < 2 ? Common.spacing : 0, "top " + i)
                compare(item.Layout.bottomMargin, i >= count - 2 ? Common.spacing : 0, "bottom " + i)
            }
            if (count > 2) {
                tryVerify(() => items[2].x < items[3].x && items[2].y > items[0].y)
                compare(items[2].x + items[2].width, items[0].x + items[0].width, "labels right-aligned in their column")
                compare(items[3].x, items[1].x, "values left-aligned in theirs")
            }
        }

        function test_gridRowFunctions() {
            const grid = createTemporaryObject(gridComponent, root)
            compare([0, 1, 2].map(i => grid.isFirstRow(i)), [true, true, false])
            compare([3, 4, 5, 6].map(i => grid.isLastRow(i, 6)), [false, true, true, false])
            compare([grid.columns, grid.columnSpacing, grid.rowSpacing], [2, 5, 5])
        }

        function test_rectColLayout() {
            const layout = createTemporaryObject(panelComponent, root)
            compare(layout.panel.implicitHeight, 2 * Common.spacing)
            compare(layout.panel.color, Common.bg1)
            tryCompare(layout.panel, "width", 300)
            compare(String(layout.filled.color), "#008000")
            const first = layout.filled.children[0].children[0]
            tryVerify(() => first.mapToItem(layout.filled, 0, 0).x === Common.spacing)
            compare(first.mapToItem(layout.filled, 0, 0).y, Common.spacing)
            compare(layout.filled.children[0].width, 300 - 2 * Common.spacing)
            verify(layout.filled.implicitHeight > 2 * first.implicitHeight + 2 * Common.spacing)
            layout.filled.defaultColor = "red"
            compare(String(layout.filled.color), "#ff0000")
            Common.theme = Material.Light
            compare(layout.panel.color, Common.bg1Light)
            Common.theme = Material.Dark
        }
    }
}
