import QtCharts
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.auto
import tavrik.base
import tavrik.chart
import tavrik.gui

// The "Chart" tab: the process chart with its options and buttons (index 0)
// and the browser of the stored charts (index 1).
StackLayout {
    id: root

    objectName: "chartsOverview"

    readonly property bool isCurrent: StackLayout.isCurrentItem

    onIsCurrentChanged: if (isCurrent) Gui.changePage(chartView.currentPage)

    ColumnLayout {
        id: chartView

        objectName: "chartView"

        readonly property bool isCurrent: StackLayout.isCurrentItem
        // The page value last reported inside the tab.
        property int currentPage: Gui.PageChart

        readonly property color axisColor: Common.isDarkTheme ? "lightgrey" : "grey"
        readonly property color gridColor: Common.isDarkTheme ? "grey" : "lightgrey"
        readonly property color labelColor: Common.isDarkTheme ? "white" : "black"
        // The length of the chart in seconds: the last x of the pressure curve.
        readonly property real lastX: records.lastX
        readonly property alias chart: chart
        readonly property alias records: records
        // The stored charts, read as a plain value: the engine takes their
        // length. (Compiled code of Qt 6.4 calls a typed list's count through
        // a function pointer of another type, which UBSan rejects.)
        readonly property var catalogue: Chart.metaDataList
        // The axes and series the page declares, reached from here.
        readonly property var axes: ({ axisTime, axisValves, axisSteps, axisP, axisLw })
        readonly property var series: ({ lineP, lineLw, lineStep, lineLIn, lineSIn, lineKalt, lineHeiss, lineKreis,
                                         lineSOut, lineLOut, lineLuft, lineCo2, lineKanal, linePumpe, lineSteam })

        function setCurrentPage(pageEnum) {
            currentPage = pageEnum
            if (root.isCurrent)
                Gui.changePage(pageEnum)
        }

        function showBrowser() {
            root.currentIndex = 1
        }

        function showChart() {
            root.currentIndex = 0
        }

        function applyAxisColors() {
            for (const axis of [axisTime, axisValves, axisSteps, axisP, axisLw])
                ChartAxes.setAxisColors(axis, axisColor, gridColor, labelColor)
        }

        function labelSteps() {
            ChartAxes.setCategoriesLabels(axisSteps, Chart.stepNames, optsSteps.shortLabels)
        }

        function labelValves() {
            ChartAxes.setCategoriesLabels(axisValves, Chart.actuatorNames, optsValves.shortLabels)
        }

        spacing: 5

        onIsCurrentChanged: if (isCurrent) setCurrentPage(Gui.PageChart)
        onAxisColorChanged: applyAxisColors()
        onGridColorChanged: applyAxisColors()
        onLabelColorChanged: applyAxisColors()
        Component.onCompleted: {
            applyAxisColors()
            // Names the controller set before the page existed get their labels too.
            labelSteps()
            labelValves()
        }

        Connections {
            target: Chart

            function onStepNamesChanged() {
                chartView.labelSteps()
            }

            function onActuatorNamesChanged() {
                chartView.labelValves()
            }
        }

        // A series registers with its line of Chart, which keeps the pair;
        // the records draw the line's points for it.
        function registerSeries(line, series, axis, kind) {
            line.registerQmlLine(series, axis)
            records.attach(line, kind)
        }

        ChartCurveRecords {
            id: records

            objectName: "chartCurveRecords"
            view: chart
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 5

            ChartsOptionGroup {
                id: optsLw

                objectName: "optsLw"
                Layout.preferredWidth: 1
                title: "Leitwert"
                color: lineLw.color
                showLine: true
                showExtended: moreOptions.checked
            }

            ChartsOptionGroup {
                id: optsP

                objectName: "optsP"
                Layout.preferredWidth: 1
                title: "Druck"
                color: lineP.color
                showLine: true
                showExtended: moreOptions.checked
            }

            ChartsOptionGroup {
                id: optsValves

                objectName: "optsValves"
                Layout.preferredWidth: 1
                title: "Aktoren"
                color: lineLIn.color
                shortLabelsEnabled: true
                showExtended: moreOptions.checked
                onShortLabelsChanged: chartView.labelValves()
            }

            ChartsOptionGroup {
                id: optsSteps

                objectName: "optsSteps"
                Layout.preferredWidth: 1
                title: "Schritt"
                color: lineStep.color
                shortLabelsEnabled: true
                shortLabels: true
                showExtended: moreOptions.checked
                onShortLabelsChanged: chartView.labelSteps()
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: buttonRow.implicitHeight
            contentWidth: buttonRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AlwaysOff }
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOff }

            RowLayout {
                id: buttonRow

                spacing: 5

                Button {
                    id: moreOptions

                    objectName: "moreOptionsButton"
                    checkable: true
                    text: checked ? "weniger Optionen" : "mehr Optionen"
                    contentItem: ButtonLabel {}
                }

                Button {
                    objectName: "chartBrowserButton"
                    text: "Chart-Browser"
                    contentItem: ButtonLabel {}
                    enabled: chartView.catalogue.length > 0 && !Chart.active
                    onClicked: chartView.showBrowser()
                }

                Button {
                    objectName: "saveChartButton"
                    text: "Speichern"
                    contentItem: ButtonLabel {}
                    enabled: Chart.savable
                    onClicked: {
                        const dialog = Dialogs.input("Chart Name", "Bitte einen Namen für das Chart eingeben:",
                                                     { text: Chart.currentName })
                        if (!dialog)
                            return
                        // Runs after the dialog's own rule for the same edit.
                        dialog.input.textEdited.connect(() => {
                            const error = ChartsStuff.getNameErrorText(dialog.input.text)
                            dialog.errorText = error === "" ? "" : ChartsStuff.literal(error)
                        })
                        dialog.accepted.connect(name => Chart.toPy(Chart.ChartSave, name))
                    }
                }

                MyGreenCheckButton {
                    objectName: "recordButton"
                    enabled: !Auto_.active
                    active: enabled && Chart.active
                    text: active ? "Aufzeichnung beenden" : "Handbetrieb aufzeichnen"
                    onClicked: Chart.toPy(Chart.ChartHand, null)
                }
            }
        }

        ChartView {
            id: chart

            objectName: "chart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            antialiasing: true
            legend.visible: false
            backgroundColor: "transparent"
            // Qt Charts reads the title as rich text, and cuts one wider than
            // the chart short by trying every shorter text (memory grows with
            // the square of its length): of a longer name it gets as many
            // characters as the chart has pixels (2000 at most, whatever a
            // layout made its width) and "…", which it cuts short all the same.
            title: ChartAxes.literalRichText(Texts.cut(Chart.currentName, Math.min(Math.max(64, Math.ceil(width)), 2000)))
            titleColor: chartView.labelColor
            titleFont: ApplicationWindow.window ? ApplicationWindow.window.font : Qt.application.font

            ValueAxis {
                id: axisTime

                objectName: "axisTime"
                min: 0
                max: 60
                titleText: "Zeit in Sekunden"
            }

            CategoryAxis {
                id: axisValves

                objectName: "axisValves"
                min: 0
                max: 0
                titleText: "Aktoren"
                labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
                truncateLabels: false
                visible: optsValves.showAxis && optsValves.showLine
                titleVisible: optsValves.showTitle
                gridVisible: optsValves.showGrid
                labelsVisible: optsValves.showLabels
            }

            CategoryAxis {
                id: axisSteps

                objectName: "axisSteps"
                min: 0
                max: 0
                titleText: "Schritt"
                labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
                truncateLabels: false
                visible: optsSteps.showAxis && optsSteps.showLine
                titleVisible: optsSteps.showTitle
                gridVisible: optsSteps.showGrid
                labelsVisible: optsSteps.showLabels
            }

            ValueAxis {
                id: axisP

                // The largest value drawn since the curve was last replaced.
                property real maxY: 0

                objectName: "axisP"
                titleText: "Druck in bar"
                visible: optsP.showAxis && optsP.showLine
                titleVisible: optsP.showTitle
                gridVisible: optsP.showGrid
                labelsVisible: optsP.showLabels
            }

            ValueAxis {
                id: axisLw

                property real maxY: 0

                objectName: "axisLw"
                titleText: "Leitwert in mS/cm"
                visible: optsLw.showAxis && optsLw.showLine
                titleVisible: optsLw.showTitle
                gridVisible: optsLw.showGrid
                labelsVisible: optsLw.showLabels
            }

            LineSeries {
                id: lineP
                objectName: "lineP"
                axisX: axisTime
                axisY: axisP
                color: Material.color(Material.Green)
                visible: optsP.showLine
                Component.onCompleted: chartView.registerSeries(Chart.p, lineP, axisP, ChartCurveRecords.ValueCurve)
            }

            LineSeries {
                id: lineLw
                objectName: "lineLw"
                axisX: axisTime
                axisY: axisLw
                color: Material.color(Material.Blue)
                visible: optsLw.showLine
                Component.onCompleted: chartView.registerSeries(Chart.lw, lineLw, axisLw, ChartCurveRecords.ValueCurve)
            }

            LineSeries {
                id: lineStep
                objectName: "lineStep"
                axisX: axisTime
                axisYRight: axisSteps
                color: Material.color(Material.Red)
                visible: optsSteps.showLine
                Component.onCompleted: chartView.registerSeries(Chart.step, lineStep, axisSteps, ChartCurveRecords.StepCurve)
            }

            // The twelve actuators share one colour and one axis.
            ActuatorSeries { id: lineLIn; objectName: "lineLIn"; line: Chart.lIn }
            ActuatorSeries { id: lineSIn; objectName: "lineSIn"; line: Chart.sIn }
            ActuatorSeries { id: lineKalt; objectName: "lineKalt"; line: Chart.kalt }
            ActuatorSeries { id: lineHeiss; objectName: "lineHeiss"; line: Chart.heiss }
            ActuatorSeries { id: lineKreis; objectName: "lineKreis"; line: Chart.kreis }
            ActuatorSeries { id: lineSOut; objectName: "lineSOut"; line: Chart.sOut }
            ActuatorSeries { id: lineLOut; objectName: "lineLOut"; line: Chart.lOut }
            ActuatorSeries { id: lineLuft; objectName: "lineLuft"; line: Chart.luft }
            ActuatorSeries { id: lineCo2; objectName: "lineCo2"; line: Chart.co2 }
            ActuatorSeries { id: lineKanal; objectName: "lineKanal"; line: Chart.kanal }
            ActuatorSeries { id: linePumpe; objectName: "linePumpe"; line: Chart.pumpe }
            ActuatorSeries { id: lineSteam; objectName: "lineSteam"; line: Chart.steam }

            // Covers the plot area (placed by itself).
            ChartCurves {
                objectName: "chartCurves"
                records: records
                antialiasing: chart.antialiasing
            }

            ChartsGestureArea {
                objectName: "chartGestures"
                anchors.fill: parent
                timeWindow: timeWindow
            }
        }

        ChartsTimeWindowBar {
            id: timeWindowBar

            objectName: "timeWindowBar"
            Layout.fillWidth: true
            // Long switch texts never widen the page.
            Layout.minimumWidth: 0
            clip: true
            timeWindow: timeWindow
        }

        ChartTimeWindow {
            id: timeWindow

            objectName: "chartTimeWindow"
            records: records
            timeAxis: axisTime
            plotWidth: chart.plotArea.width
        }

        component ActuatorSeries: LineSeries {
            required property ChartLine line

            axisX: axisTime
            axisYRight: axisValves
            color: Material.color(Material.Amber)
            visible: optsValves.showLine
            Component.onCompleted: chartView.registerSeries(line, this, axisValves, ChartCurveRecords.ActuatorCurve)
        }
    }

    ChartsBrowser {
        chartPage: chartView
    }
}
