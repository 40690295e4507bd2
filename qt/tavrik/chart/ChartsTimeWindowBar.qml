import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.chart

// The time window's switches under the chart.
RowLayout {
    id: bar

    required property ChartPainter painter
    readonly property bool autoScroll: swAutoScroll.checked
    readonly property bool showAll: swShowAll.checked

    function seconds(value) {
        return value.toFixed(1)
    }

    readonly property string lengthText: painter.lastX === 0 ? "--" : seconds(painter.lastX)

    Switch {
        id: swAutoScroll

        objectName: "swAutoScroll"
        text: "AutoScroll"
        checked: true
        enabled: !swShowAll.checked
    }

    Switch {
        id: swShowAll

        objectName: "swShowAll"
        text: checked ? "Zeige weniger (aktuell " + bar.lengthText + " Sekunden)"
                      : "Zeige alles (aktuell " + bar.seconds(Chart.prevXMin) + " bis " + bar.seconds(Chart.prevXMax)
                        + " von " + bar.lengthText + " Sekunden)"
        onToggled: {
            if (checked) {
                swAutoScroll.checked = false
                bar.painter.setTimeRange(0, Math.max(10, bar.painter.lastX))
            } else {
                bar.painter.setTimeRange(Chart.prevXMin, Chart.prevXMax)
            }
        }
    }

    Item {
        Layout.fillWidth: true
    }
}
