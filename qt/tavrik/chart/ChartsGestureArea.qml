import QtQuick
import tavrik.chart

// Over the whole chart: one finger (or the mouse) drags the time window,
// two fingers pinch it, a touchpad's pixel steps zoom and move it.
MultiPointTouchArea {
    id: area

    required property ChartTimeWindow timeWindow

    enabled: !timeWindow.showAll
    maximumTouchPoints: 2
    mouseEnabled: true

    onUpdated: points => {
        if (!timeWindow.takeTouchUpdate(points.length))
            return
        if (points.length === 1)
            timeWindow.drag(points[0].x, points[0].startX)
        else if (points.length === 2)
            timeWindow.pinch(points[0].x, points[0].previousX, points[1].x, points[1].previousX)
    }
    onTouchUpdated: points => timeWindow.touchPointsChanged(points.length)

    // Presses go through to the touch area; only the wheel stops here.
    MouseArea {
        objectName: "touchpadReceiver"
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            area.timeWindow.touchpadStep(wheel.pixelDelta)
            wheel.accepted = true
        }
    }
}
