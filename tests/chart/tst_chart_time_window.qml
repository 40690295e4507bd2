import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtCharts
import QtTest
import tavrik.chart
import tavrik.test

// The time window's controls on a chart: the switches, drags and pinches by
// real pointer and touch input, touchpad steps by real wheel events.
Item {
    id: root

    width: 800
    height: 600

    // The chart tab, made afresh for each test, over a receiver of the wheel
    // events that got past it.
    Component {
        id: sceneComponent

        Item {
            id: scene

            property int wheelsBehind: 0
            readonly property alias overview: overview

            anchors.fill: parent

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: scene.wheelsBehind++
            }

            ChartsOverview {
                id: overview

                anchors.fill: parent
            }
        }
    }

    SignalSpy {
        id: frameSpy

        signalName: "drawn"
    }

    TestCase {
        name: "ChartTimeWindow"
        when: windowShown

        property Item scene: null
        property var chart: null
        property var axisTime: null
        property var area: null
        property var bar: null
        property var timeWindow: null

        // A pressure curve up to lastX, drawn; the window then follows it.
        function pressureUpTo(lastX) {
            if (scene.overview.children[0].lastX === lastX)
                return
            const frames = frameSpy.count
            BackendControl.setChartData("p", lastX > 0 ? [[0, 0.5], [lastX, 1]] : [])
            tryVerify(() => frameSpy.count > frames, 2000, "a frame drew the pressure")
            compare(scene.overview.children[0].lastX, lastX)
        }

        // The pressure at 0.5 up to 40 s, where it rises to 1, on to 300 s; drawn.
        function pressureWithRiseAt40() {
            const frames = frameSpy.count
            BackendControl.setChartData("p", [[0, 0.5], [40, 0.5], [40, 1], [300, 1]])
            tryVerify(() => frameSpy.count > frames, 2000, "a frame drew the pressure")
        }

        // The pressure's green within a pixel of x, in row y of the chart's picture.
        function greenAt(x, y) {
            const image = grabImage(chart)
            for (let dx = -1; dx <= 1; ++dx) {
                const c = image.pixel(Math.round(x) + dx, Math.round(y))
                if (c.g > 0.5 && c.g > c.r + 0.2 && c.g > c.b + 0.2)
                    return true
            }
            return false
        }

        // Seconds per pixel of the plot area.
        function secsPerPixel() {
            return (axisTime.max - axisTime.min) / chart.plotArea.width
        }

        function window() {
            return [axisTime.min, axisTime.max]
        }

        function kept() {
            return [Chart.prevXMin, Chart.prevXMax]
        }

        function compareWindow(expected, message) {
            fuzzyCompare(axisTime.min, expected[0], 1e-9, message + ": minimum")
            fuzzyCompare(axisTime.max, expected[1], 1e-9, message + ": maximum")
            fuzzyCompare(Chart.prevXMin, expected[0], 1e-9, message + ": kept minimum")
            fuzzyCompare(Chart.prevXMax, expected[1], 1e-9, message + ": kept maximum")
        }

        function setWindow(min, max) {
            Chart.shownSecs = max - min
            if (timeWindow) {
                timeWindow.setWindow(min, max)
            } else {
                Chart.prevXMin = min
                Chart.prevXMax = max
            }
        }

        function init() {
            BackendControl.clearChart()
            frameSpy.target = null
            timeWindow = null
            setWindow(0, 60)
            scene = createTemporaryObject(sceneComponent, root)
            const view = findChild(scene.overview, "chartView")
            chart = view.chart
            axisTime = view.axes.axisTime
            area = findChild(scene.overview, "chartGestures")
            bar = findChild(scene.overview, "timeWindowBar")
            timeWindow = bar.timeWindow
            frameSpy.target = view.records
            verify(area && bar && timeWindow)
            tryVerify(() => chart.plotArea.width > 100, 2000, "the chart is laid out")
            pressureUpTo(300)
            setWindow(100, 160)
        }

        function cleanupTestCase() {
            BackendControl.clearChart()
            frameSpy.target = null
            timeWindow = null
            setWindow(0, 60)
        }

        function test_switchTexts() {
            compare(bar.swAutoScroll.text, "AutoScroll")
            verify(bar.swAutoScroll.checked && bar.swAutoScroll.enabled)
            pressureUpTo(100)
            setWindow(12.34, 72.34)
            compare(bar.swShowAll.text, "Zeige alles (aktuell 12.3 bis 72.3 von 100.0 Sekunden)")
            pressureUpTo(0)
            setWindow(12.34, 72.34)
            compare(bar.swShowAll.text, "Zeige alles (aktuell 12.3 bis 72.3 von -- Sekunden)")
            Chart.prevXMax = 80
            compare(bar.swShowAll.text, "Zeige alles (aktuell 12.3 bis 80.0 von -- Sekunden)")
            mouseClick(bar.swShowAll)
            compare(bar.swShowAll.text, "Zeige weniger (aktuell -- Sekunden)")
            pressureUpTo(4.26)
            compare(bar.swShowAll.text, "Zeige weniger (aktuell 4.3 Sekunden)")
        }

        function test_showAllAndBack_data() {
            return [{ tag: "short chart", lastX: 4, all: [0, 10] }, { tag: "long chart", lastX: 300, all: [0, 300] }]
        }

        function test_showAllAndBack(data) {
            pressureUpTo(data.lastX)
            setWindow(100, 160)
            mouseClick(bar.swShowAll)
            verify(bar.swShowAll.checked)
            compare(window(), data.all)
            compare(kept(), [100, 160])
            verify(!bar.swAutoScroll.checked, "AutoScroll is switched off")
            verify(!bar.swAutoScroll.enabled)
            verify(!area.enabled, "no gestures while everything is shown")

            mouseClick(bar.swShowAll)
            verify(!bar.swShowAll.checked)
            compare(window(), [100, 160])
            verify(!bar.swAutoScroll.checked, "AutoScroll stays off")
            verify(bar.swAutoScroll.enabled)
        }

        // The window follows new points as the switches say.
        function test_switchesSteerTheFollowUp() {
            function added(x) {
                const frames = frameSpy.count
                BackendControl.addChartPoints("p", [[x, 1]])
                tryVerify(() => frameSpy.count > frames, 2000, "a frame drew the point")
            }
            added(320)
            compareWindow([260, 320], "AutoScroll")
            mouseClick(bar.swAutoScroll)
            added(330)
            compareWindow([0, 60], "without AutoScroll")
            mouseClick(bar.swAutoScroll)
            added(340)
            compareWindow([280, 340], "AutoScroll again")
            // Everything shown: the axis stays on the whole chart, the window is kept for later.
            mouseClick(bar.swShowAll)
            added(350)
            compare(window(), [0, 350])
            compare(kept(), [0, 60])
            mouseClick(bar.swShowAll)
            compare(window(), [0, 60])
        }

        function test_mouseDrag() {
            pressureUpTo(80)
            setWindow(10, 70)
            const y = area.height / 2
            const ratio = secsPerPixel()
            mousePress(area, 300, y)
            mouseMove(area, 340, y)
            mouseMove(area, 400, y)
            compareWindow([10 - 100 * ratio, 70 - 100 * ratio], "dragged right by 100 px")
            mouseMove(area, 200, y)
            compareWindow([10 + 100 * ratio, 70 + 100 * ratio], "dragged left of the start point")
            // Before the start of the chart the window stays where it was.
            const toStart = Math.ceil(10 / ratio)
            mouseMove(area, 300 + toStart, y)
            compareWindow([10 + 100 * ratio, 70 + 100 * ratio], "refused before 0")
            mouseMove(area, 300 + toStart - 1, y)
            compareWindow([10 - (toStart - 1) * ratio, 70 - (toStart - 1) * ratio], "close to the start")
            mouseRelease(area, 300 + toStart - 1, y)
            compare(Chart.shownSecs, 60)

            // A new drag takes the window up where it is now; it ends at the last x.
            const offset = axisTime.min
            mousePress(area, 500, y)
            mouseMove(area, 490, y)
            mouseMove(area, 480, y)
            compareWindow([offset + 20 * ratio, offset + 60 + 20 * ratio], "second drag")
            const toEnd = Math.ceil((80 - 60 - offset) / ratio)
            mouseMove(area, 500 - toEnd, y)
            compareWindow([offset + 20 * ratio, offset + 60 + 20 * ratio], "refused past the last x")
            mouseMove(area, 500 - toEnd + 1, y)
            compareWindow([offset + (toEnd - 1) * ratio, offset + 60 + (toEnd - 1) * ratio], "close to the end")
            mouseRelease(area, 500 - toEnd + 1, y)
        }

        // What the window shows on screen follows a drag: a rise of the
        // pressure moves with the finger.
        function test_theShownCurveFollowsADrag() {
            pressureWithRiseAt40()
            setWindow(10, 70)
            const plot = chart.plotArea
            // The rise's column: green in the upper half.
            const riseAt = x => greenAt(x, plot.y + plot.height / 4)
            const riseX = plot.x + plot.width / 2
            tryVerify(() => riseAt(riseX), 2000, "the rise is drawn in the middle")
            verify(!riseAt(riseX + 100), "no rise 100 px further right")
            const y = area.height / 2
            mousePress(area, 300, y)
            mouseMove(area, 340, y)
            mouseMove(area, 400, y)
            tryVerify(() => riseAt(riseX + 100), 2000, "the rise moved with the drag")
            verify(!riseAt(riseX), "the rise left its old place")
            mouseRelease(area, 400, y)
        }

        // Points added while the chart is out of sight are on screen when
        // it returns.
        function test_pointsAddedOutOfSightAreShownOnReturn() {
            // Without AutoScroll the window stays on the first minute.
            mouseClick(bar.swAutoScroll)
            verify(!bar.swAutoScroll.checked)
            setWindow(0, 60)
            const plot = chart.plotArea
            scene.overview.currentIndex = 1
            tryVerify(() => !chart.visible, 2000, "the browser is shown")
            pressureWithRiseAt40()
            compare(window(), [0, 60])
            scene.overview.currentIndex = 0
            tryVerify(() => greenAt(plot.x + plot.width * 40 / 60, plot.y + plot.height / 4), 2000, "the rise is drawn")
            mouseClick(bar.swAutoScroll)
        }

        // Values far beyond any window are drawn (each picture taken below)
        // without a stall, and an ordinary curve afterwards as usual.
        function test_extremeValuesAreDrawn() {
            const frames = frameSpy.count
            BackendControl.setChartData("p", [[0, 1e300], [1, -1e300], [2, 1e-300], [1e300, 5], [1e300, -1e300]])
            BackendControl.setChartData("lw", [[0, -1e308], [1e-300, 1e308], [3, 0]])
            BackendControl.addChartPoints("step", [[1e300, 3], [-1e300, 1e300]])
            tryVerify(() => frameSpy.count > frames, 2000, "a frame drew the curves")
            verify(grabImage(chart).width > 0)
            setWindow(0, 60)
            verify(grabImage(chart).width > 0)
            mouseClick(bar.swShowAll)
            verify(grabImage(chart).width > 0)
            mouseClick(bar.swShowAll)
            BackendControl.setChartData("lw", [])
            pressureWithRiseAt40()
            setWindow(10, 70)
            const plot = chart.plotArea
            tryVerify(() => greenAt(plot.x + plot.width / 2, plot.y + plot.height / 4), 2000, "the rise is drawn")
        }

        function test_dragNeedsALongEnoughChart() {
            pressureUpTo(50)
            setWindow(0, 60)
            const y = area.height / 2
            mousePress(area, 300, y)
            for (const x of [290, 250, 350, 300])
                mouseMove(area, x, y)
            mouseRelease(area, 300, y)
            compareWindow([0, 60], "nothing to drag")
        }

        function test_pinch() {
            const ratio = 2 * secsPerPixel()
            const y = area.height / 2
            const touch = touchEvent(area)
            touch.press(0, area, 200, y).press(1, area, 500, y).commit()
            touch.move(0, area, 190, y).move(1, area, 510, y).commit()
            compare(window(), [100, 160], "the first update with two points is ignored")
            touch.move(0, area, 180, y).move(1, area, 520, y).commit()
            compareWindow([100 + 10 * ratio, 160 - 10 * ratio], "apart: zoomed in")
            fuzzyCompare(Chart.shownSecs, 60 - 20 * ratio, 1e-9)
            const zoomedIn = window()
            const ratioNow = 2 * secsPerPixel()
            touch.move(0, area, 185, y).move(1, area, 515, y).commit()
            compareWindow([zoomedIn[0] - 5 * ratioNow, zoomedIn[1] + 5 * ratioNow], "together: zoomed out")
            // Never narrower than 0.1 s.
            const before = window()
            const shownSecs = Chart.shownSecs
            touch.move(0, area, 185 - 100 / ratio, y).move(1, area, 515 + 100 / ratio, y).commit()
            compare(window(), before, "refused below 0.1 s")
            compare(Chart.shownSecs, shownSecs)
            touch.release(0, area, 100, y).release(1, area, 600, y).commit()
        }

        function test_fingerCountChangesIgnoreOneUpdate() {
            const ratio = secsPerPixel()
            const y = area.height / 2
            const touch = touchEvent(area)
            touch.press(0, area, 300, y).commit()
            touch.move(0, area, 310, y).commit()
            compare(window(), [100, 160], "the first update of one point is ignored")
            touch.move(0, area, 320, y).commit()
            const dragged = [100 - 20 * ratio, 160 - 20 * ratio]
            compareWindow(dragged, "one finger drags")
            // A second finger: the window stays; the first update with two points is ignored.
            touch.stationary(0).press(1, area, 500, y).commit()
            compareWindow(dragged, "second finger down")
            touch.move(0, area, 310, y).move(1, area, 510, y).commit()
            compareWindow(dragged, "first update with two points")
            touch.move(0, area, 300, y).move(1, area, 520, y).commit()
            const pinchRatio = 2 * ratio
            const zoomed = [dragged[0] + 10 * pinchRatio, dragged[1] - 10 * pinchRatio]
            compareWindow(zoomed, "pinched")
            // Back to one finger: it drags on from where the window is, without a jump.
            touch.release(1, area, 520, y).stationary(0).commit()
            compareWindow(zoomed, "second finger up")
            // (Qt reports the finger that stays as updated when the other one lifts.)
            touch.move(0, area, 290, y).commit()
            compareWindow(zoomed, "the drag is taken up")
            touch.move(0, area, 280, y).commit()
            const newRatio = (zoomed[1] - zoomed[0]) / chart.plotArea.width
            compareWindow([zoomed[0] + 10 * newRatio, zoomed[0] + 10 * newRatio + Chart.shownSecs], "dragged again")
            touch.release(0, area, 280, y).commit()
        }

        function test_touchpad() {
            const x = area.width / 2
            const y = area.height / 2
            BackendControl.sendWheel(area, x, y, Qt.point(0, 10), Qt.point(0, 0))
            compareWindow([101, 159], "zoomed in")
            compare(Chart.shownSecs, 58)
            BackendControl.sendWheel(area, x, y, Qt.point(5, 0), Qt.point(0, 0))
            compareWindow([100, 158], "moved earlier")
            compare(Chart.shownSecs, 58)
            // A mouse wheel's angle steps are taken and change nothing.
            BackendControl.sendWheel(area, x, y, Qt.point(0, 0), Qt.point(0, 120))
            BackendControl.sendWheel(area, x, y, Qt.point(0, 0), Qt.point(120, 0))
            compareWindow([100, 158], "angle steps")
            compare(scene.wheelsBehind, 0, "every wheel event is taken")
            // Far past the end of the chart the window stays the right way round.
            BackendControl.sendWheel(area, x, y, Qt.point(-5000, 0), Qt.point(0, 0))
            verify(axisTime.min < axisTime.max, window())
            verify(Chart.prevXMin < Chart.prevXMax, kept())
            compareWindow([100, 158], "refused past the end")
        }

        // A leftward drag, which the drag rule would take (later times, the
        // window's width kept), changes nothing while everything is shown.
        function test_noGesturesWhileAllIsShown() {
            mouseClick(bar.swShowAll)
            compare(window(), [0, 300])
            const y = area.height / 2
            mousePress(area, 300, y)
            mouseMove(area, 280, y)
            mouseMove(area, 260, y)
            mouseRelease(area, 260, y)
            compare(window(), [0, 300])
            compare(kept(), [100, 160])
            compare(Chart.shownSecs, 60)
        }
    }
}
