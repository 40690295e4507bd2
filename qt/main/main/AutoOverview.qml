import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.auto
import tavrik.base
import tavrik.components
import tavrik.config
import tavrik.gui
import tavrik.sensor
import tavrik.settings
import tavrik.shell

// The automatic-run overview: start and abort of the cleaning run, its
// options, progress and the two conductivity tests. Shows only backend values;
// every action is a request to the controller.
TavrikFlickable {
    id: page

    readonly property bool isCurrent: StackLayout.isCurrentItem
    readonly property bool intenseCleaning: Auto_.active ? Auto_.intenseCleaning : TavrikSettings.intenseCleaning
    // Whatever runs can always be aborted; these flags only keep a new start back.
    readonly property bool autoStartBlocked: Auto_.lwSaureActive || Auto_.lwLaugeActive || Sensor.lwSensorDefective
                                             || Shell.upgradeInProgressOrFinished
    readonly property bool testStartBlocked: Auto_.active || Sensor.lwSensorDefective

    onIsCurrentChanged: if (isCurrent) Gui.changePage(Gui.PageAuto)

    // A switch that shows its setting: a touch sends the requested state and
    // the switch goes back to the setting until the controller changes it.
    component RequestSwitch: Switch {
        id: requestSwitch

        required property bool setting

        signal requested(bool state)

        checked: setting
        enabled: !Auto_.active
        Layout.alignment: Qt.AlignHCenter
        contentItem: ButtonLabel {}
        onToggled: {
            requested(checked)
            checked = Qt.binding(() => requestSwitch.setting)
        }
    }

    // A conductivity-test box that shows the limits it is given and sends the
    // operator's limits and test requests under its keys. Both boxes of the
    // row are equally wide.
    component TestBox: ElectrolyteBox {
        id: testBox

        required property int minimumKey
        required property int setpointKey
        required property int testKey
        required property int minimum
        required property int setpoint

        sbMinimum.value: minimum
        sbSetpoint.value: setpoint
        Layout.preferredWidth: 1

        // Each limit sends the operator's change; one that was clamped shows
        // its value again once its bounds allow.
        Connections {
            target: testBox.sbMinimum

            function onValueModified() {
                TavrikSettings.toPy(testBox.minimumKey, testBox.sbMinimum.value)
            }

            function onFromChanged() {
                testBox.sbMinimum.value = Qt.binding(() => testBox.minimum)
            }

            function onToChanged() {
                testBox.sbMinimum.value = Qt.binding(() => testBox.minimum)
            }
        }

        Connections {
            target: testBox.sbSetpoint

            function onValueModified() {
                TavrikSettings.toPy(testBox.setpointKey, testBox.sbSetpoint.value)
            }

            function onFromChanged() {
                testBox.sbSetpoint.value = Qt.binding(() => testBox.setpoint)
            }

            function onToChanged() {
                testBox.sbSetpoint.value = Qt.binding(() => testBox.setpoint)
            }
        }

        Connections {
            target: testBox.btnStart

            function onMyActivated() {
                Auto_.toPy(testBox.testKey, null)
            }
        }
    }

    Label {
        objectName: "autoStatus"

        readonly property bool warning: Shell.upgradeInProgressOrFinished || Sensor.lwSensorDefective

        text: Shell.upgradeInProgressOrFinished
              ? "Es wird/wurde ein Upgrade durchgeführt. Bitte die Maschine nach dem Upgrade neu starten."
              : Sensor.lwSensorDefective
                ? "Es wird kein Signal vom Leitwertsensor erkannt"
                : "Button eine Sekunde zum " + (Auto_.active ? "Abbrechen" : "Starten")
                  + " gedrückt halten und dann loslassen"
        color: warning ? Common.colorWarning : Material.foreground
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Layout.topMargin: 30
    }

    TavrikDelayButton {
        id: btnStartStop

        objectName: "startStopButton"

        text: (page.intenseCleaning ? "Intensivreinigung" : "Automatikbetrieb") + " "
              + (Auto_.active ? "abbrechen" : "starten")
        delay: 1000
        font.pointSize: 20
        enabled: Auto_.active || !page.autoStartBlocked
        Layout.preferredHeight: 75
        onMyActivated: Auto_.toPy(Auto_.ToggleAuto, null)
    }

    RequestSwitch {
        objectName: "intenseCleaningSwitch"

        text: "Intensivreinigung durchführen"
        setting: TavrikSettings.intenseCleaning
        onRequested: state => TavrikSettings.toPy(TavrikSettings.IntenseCleaning, state)
    }

    RequestSwitch {
        objectName: "steamSwitch"

        text: "Dampf" + (Config.steamPressureSterilization ? "druck" : "") + "sterilisation durchführen"
        visible: Config.hasSteamValve
        setting: TavrikSettings.doSteamStep
        onRequested: state => TavrikSettings.toPy(TavrikSettings.DoSteamStep, state)
    }

    Rectangle {
        objectName: "steamWarning"

        visible: Config.hasSteamValve && TavrikSettings.doSteamStep
        color: Common.colorWarning
        Layout.fillWidth: true
        Layout.preferredHeight: steamWarningRow.implicitHeight + 20

        RowLayout {
            id: steamWarningRow

            anchors.fill: parent
            anchors.margins: 10
            spacing: 10

            MyIcon {
                source: "qrc:/tavrik/base/img/exclamation-triangle.svg"
                Layout.alignment: Qt.AlignVCenter
            }

            Label {
                text: "Das Fass und Teile der Maschine werden durch die Dampfsterilisation sehr heiß! "
                      + "Persönliche Schutzausrüstung tragen!"
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
    }

    Label {
        objectName: "progressText"

        text: Auto_.progressStr
        textFormat: Text.PlainText
        color: {
            switch (Auto_.progressColor) {
            case Auto_.ProgressSuccess:
                return Material.color(Material.Green)
            case Auto_.ProgressError:
                return Material.color(Material.Red)
            case Auto_.ProgressWarning:
                return Material.color(Material.Orange)
            default:
                return Material.foreground
            }
        }
        font.pointSize: 100
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }

    ProgressBar {
        objectName: "progressBar"

        from: 0
        to: 100
        value: Auto_.progress
        indeterminate: Auto_.progress < 0
        Layout.fillWidth: true
    }

    Label {
        id: status3

        objectName: "status3"

        text: Gui.shownStatus3
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        // A word wider than the page breaks where it must. Ten lines at most,
        // the last ending in an ellipsis: wrapping a long word anywhere takes
        // Qt time that grows with the square of its length.
        wrapMode: Text.Wrap
        maximumLineCount: 10
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.topMargin: 10

        TextPictures {
            text: status3.text
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 20

        Label {
            text: "Vorspanndruck:"
            font.bold: true
            font.pointSize: Gui.fSizeL
        }

        // Sends the operator's steps, and a controller's value only where it
        // shows it exactly: a rounded or clamped value never goes back.
        MyFloatingPointSpinBox {
            id: vorspannen

            objectName: "vorspannenSpinBox"

            precision: 1
            from: vorspannenLink.minimum
            to: vorspannenLink.maximum
            value: vorspannenLink.counts

            SettingLink {
                id: vorspannenLink

                spinBox: vorspannen
                key: "vorspannenP"
                factor: vorspannen.factor
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 20

        TestBox {
            objectName: "saureBox"

            what: "Säure"
            minimumKey: TavrikSettings.LwSaureMin
            setpointKey: TavrikSettings.LwSaureSp
            testKey: Auto_.ToggleLwTestSaure
            color: Auto_.lwSaureTooLow ? Common.colorWarning : Common.bg2
            active: Auto_.lwSaureActive
            product: TavrikSettings.lwSaureName
            lwActualMax: Auto_.lwSaureMax
            sbMinimum.from: TavrikSettings.lwSaureMinMin
            sbMinimum.to: TavrikSettings.lwSaureMinMax
            minimum: Auto_.active ? Auto_.lwSaureMin : TavrikSettings.lwSaureMin
            setpoint: Auto_.active ? Auto_.lwSaureSp : TavrikSettings.lwSaureSp
            sbSetpoint.to: TavrikSettings.lwSaureSpMax
            btnStart.enabled: Auto_.lwSaureActive || !(page.testStartBlocked || Auto_.lwLaugeActive)
        }

        TestBox {
            objectName: "laugeBox"

            what: "Lauge"
            minimumKey: TavrikSettings.LwLaugeMin
            setpointKey: TavrikSettings.LwLaugeSp
            testKey: Auto_.ToggleLwTestLauge
            color: Auto_.lwLaugeTooLow ? Common.colorWarning : Common.bg2
            active: Auto_.lwLaugeActive
            product: TavrikSettings.lwLaugeName
            lwActualMax: Auto_.lwLaugeMax
            sbMinimum.from: TavrikSettings.lwLaugeMinMin
            sbMinimum.to: TavrikSettings.lwLaugeMinMax
            minimum: Auto_.active ? Auto_.lwLaugeMin : TavrikSettings.lwLaugeMin
            setpoint: Auto_.active ? Auto_.lwLaugeSp : TavrikSettings.lwLaugeSp
            sbSetpoint.to: TavrikSettings.lwLaugeSpMax
            btnStart.enabled: Auto_.lwLaugeActive || !(page.testStartBlocked || Auto_.lwSaureActive)
        }
    }
}
