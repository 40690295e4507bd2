import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.actuator
import tavrik.base
import tavrik.config
import tavrik.sensor
import tavrik.simulator

// The simulator window: the simulated inputs and sensor values on the left,
// a lamp for each output on the right. Sliders send only on the operator's
// moves; backend changes move them through their bindings.
Window {
    id: window

    readonly property alias aIn0Slider: aIn0Slider
    readonly property alias aIn1Slider: aIn1Slider
    readonly property alias pressureSlider: pressureSlider
    readonly property alias lwDecimals: lwDecimals
    readonly property alias lwSlider: lwSlider
    readonly property alias pIncRateSlider: pIncRateSlider
    readonly property alias pDecRateSlider: pDecRateSlider
    readonly property alias startButton: startButton
    readonly property alias stopButton: stopButton
    readonly property alias levelHint: levelHint
    readonly property alias levelButton: levelButton
    readonly property alias indicators: indicators
    readonly property alias controls: controls
    // The widest the window may be, at most the screen's width: the outputs'
    // names are cut short to fit, down to `narrowestWidth`.
    property real widthLimit: Screen.desktopAvailableWidth
    // The window's width with every output's name cut short to nothing.
    readonly property real narrowestWidth: (controlsBox.implicitWidth + row.spacing
                                            + indicatorColumn.Layout.minimumWidth + 10) * row.scale

    title: "Simulator"
    visible: Simulator.enabled
    minimumWidth: Math.min((row.implicitWidth + 10) * row.scale, widthLimit, Screen.desktopAvailableWidth)
    minimumHeight: row.implicitHeight * row.scale
    width: minimumWidth
    height: minimumHeight

    // The gear button's assignment to `visible` ends the binding above;
    // the window still follows the mode after that.
    readonly property bool simulationMode: Simulator.enabled
    onSimulationModeChanged: window.visible = simulationMode

    RowLayout {
        id: row

        anchors.fill: parent

        // Takes the scaled size of the control column, so the window grows with it.
        Item {
            id: controlsBox

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: implicitWidth
            implicitWidth: controls.implicitWidth * controls.scale
            implicitHeight: controls.implicitHeight * controls.scale

            ColumnLayout {
                id: controls

                width: parent.width / scale
                height: parent.height / scale
                spacing: 0
                // Drawn within [0.1, 10]: near zero the width above would be
                // infinite, which stops Qt's layers in an endless loop.
                scale: isNaN(Simulator.simScaleFactor) ? 1 : Math.min(10, Math.max(0.1, Simulator.simScaleFactor))
                transformOrigin: Item.TopLeft

                Label { text: "A-In 0 (" + aIn0Slider.value + " %)" }

                SimuSlider {
                    id: aIn0Slider

                    to: 100
                    stepSize: 1
                    value: Simulator.simAIn0
                    onMoved: Simulator.toPy(Simulator.SimAIn0, value)
                }

                Label { text: "A-In 1 (" + aIn1Slider.value + " %)" }

                SimuSlider {
                    id: aIn1Slider

                    to: 100
                    stepSize: 1
                    value: Simulator.simAIn1
                    onMoved: Simulator.toPy(Simulator.SimAIn1, value)
                }

                Label { text: "Druck (" + pressureSlider.value.toFixed(2) + " bar)" }

                SimuSlider {
                    id: pressureSlider

                    objectName: "pressureSlider"
                    to: 5
                    stepSize: 0.1
                    value: Sensor.druck
                    onMoved: Sensor.requestValueChange(SensorEnums.SensorP, value)
                }

                RowLayout {
                    Layout.fillWidth: true

                    Label {
                        Layout.fillWidth: true
                        text: "Leitwert (" + lwSlider.value.toFixed(2) + " mS/cm)"
                    }

                    SpinBox {
                        id: lwDecimals

                        from: 0
                        to: 2
                        value: 0
                        wheelEnabled: true
                        Layout.preferredWidth: 150
                        ToolTip.visible: hovered
                        ToolTip.text: "Nachkommastellen (Präzision) des Sliders"
                    }
                }

                SimuSlider {
                    id: lwSlider

                    to: 50
                    stepSize: Math.pow(10, -lwDecimals.value)
                    value: Sensor.leitwert
                    onMoved: Sensor.requestValueChange(SensorEnums.SensorLw, value)
                }

                Label { text: "Drucksteigerungsrate " + pIncRateSlider.value.toFixed(2) + " bar/s (Dichtheitsprobe)" }

                SimuSlider {
                    id: pIncRateSlider

                    to: 0.5
                    stepSize: 0.01
                    value: Simulator.pIncRate
                    onMoved: Simulator.changePIncRate(value)
                }

                Label { text: "Druckabfallrate " + pDecRateSlider.value.toFixed(2) + " bar/s (Dichtheitsprobe)" }

                SimuSlider {
                    id: pDecRateSlider

                    to: 0.5
                    stepSize: 0.01
                    value: Simulator.pDecRate
                    onMoved: Simulator.changePDecRate(value)
                }

                PushButton {
                    id: startButton

                    text: "Taster grün"
                    Material.background: Material.Green
                    sensor: SensorEnums.StartBtn
                }

                PushButton {
                    id: stopButton

                    text: "Taster rot"
                    Material.background: Material.Red
                    sensor: SensorEnums.StopBtn
                }

                Item { Layout.fillHeight: true }
            }
        }

        // The outputs' names never make the column wider than its own texts,
        // nor the window wider than its limit: a name cut short ends in "…".
        ColumnLayout {
            id: indicatorColumn

            Layout.alignment: Qt.AlignTop
            Layout.minimumWidth: Math.ceil(Math.max(Config.hasLevelSwitch ? 0 : levelHint.implicitWidth,
                                                    levelButton.implicitWidth))
            Layout.maximumWidth: Math.ceil(Math.max(levelHint.implicitWidth, levelButton.implicitWidth))

            Label {
                id: levelHint

                visible: !Config.hasLevelSwitch
                textFormat: Text.RichText
                text: "<i>Der Füllstandsschalter ist in der Config deaktiviert</i>"
            }

            MyGreenCheckButton {
                id: levelButton

                text: "Schwimmer"
                active: Sensor.level.state
                onClicked: Sensor.requestValueChange(SensorEnums.SensorLevel, null)
            }

            Repeater {
                id: indicators

                model: [Actuator.mvLaugeIn, Actuator.mvSaureIn, Actuator.mvKalt, Actuator.mvHeiss, Actuator.mvKreis,
                    Actuator.mvSaureOut, Actuator.mvLaugeOut, Actuator.mvLuft, Actuator.mvCo2, Actuator.mvKanal,
                    Actuator.pumpe, Actuator.heat1, Actuator.mvSteam]

                SimuIndicator {
                    required property DOut modelData

                    out: modelData
                    Layout.fillWidth: true
                }
            }
        }
    }

    component SimuSlider: Slider {
        Layout.fillWidth: true
        topPadding: 0
        bottomPadding: 0
        wheelEnabled: true
    }

    // A push button of the machine: pressed while held, released on release or cancel.
    component PushButton: Button {
        property int sensor

        Layout.fillWidth: true
        topPadding: 0
        bottomPadding: 0
        contentItem: ButtonLabel {}
        onPressed: Sensor.requestValueChange(sensor, true)
        onReleased: Sensor.requestValueChange(sensor, false)
        onCanceled: Sensor.requestValueChange(sensor, false)
    }
}
