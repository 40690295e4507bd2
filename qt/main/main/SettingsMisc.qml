import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.components
import tavrik.config
import tavrik.gui
import tavrik.sensor
import tavrik.settings

// "Sonstige Einstellungen": the process checks and the calibration of the
// pressure and conductivity sensors. Every touch is a request to the
// controller; the page shows what TavrikSettings holds.
TavrikFlickable {
    id: root

    objectName: "settingsMiscPage"

    readonly property bool isCurrent: StackLayout.isCurrentItem
    readonly property int switchWidth: 100

    // The checks as the operator reads them (not in the order of their requests).
    readonly property var checks: [
        { key: "testLeakageP",
          description: "Führe zu Beginn der Automatik eine Dichtheitsprüfung des Systems durch" },
        { key: "testLwWaterHot", description: "Prüfe während Spülen auf Heißwasser" },
        { key: "testLwWaterCold", description: "Prüfe während Spülen auf Kaltwasser" },
        { key: "testLwKreisLauge", description: "Prüfe während Kreislauf Lauge auf Lauge" },
        { key: "testLwKreisSaure", description: "Prüfe während Kreislauf Säure auf Säure" },
        { key: "testLaugeLevel", description: "Prüfe Füllstand Laugebecken für die Heizungsautomatik",
          needsLevelSwitch: true },
    ]

    // One sensor's calibration: two requests and the offset in force.
    component CalibrationBox: SettingsStepBox {
        id: box

        required property int setRequest
        required property int resetRequest
        required property real offset
        required property string unit

        RowLayout {
            Layout.fillWidth: true

            Button {
                objectName: "calibrateButton"
                text: "Kalibrieren"
                contentItem: ButtonLabel {}
                font.bold: true
                font.pointSize: Gui.fSizeM
                Layout.fillWidth: true
                Layout.preferredHeight: Gui.controlHeight
                onClicked: TavrikSettings.toPy(box.setRequest, null)
            }

            Button {
                objectName: "resetOffsetButton"
                text: "Offset zurücksetzen"
                contentItem: ButtonLabel {}
                font.bold: true
                font.pointSize: Gui.fSizeM
                Layout.fillWidth: true
                Layout.preferredHeight: Gui.controlHeight
                onClicked: TavrikSettings.toPy(box.resetRequest, null)
            }
        }

        // String() gives the shortest text that reads back as the same number.
        Label {
            objectName: "offsetLabel"
            text: "Aktueller Offset: " + String(box.offset) + " " + box.unit
            Layout.alignment: Qt.AlignHCenter
        }
    }

    spacing: Common.spacing

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsMisc)

    SettingsStepBox {
        objectName: "checksBox"
        title: "Verschiedene Prüfungen"

        Label {
            text: "Solange es kein Problem mit folgenden Prüfungen gibt, wird dringend davon "
                  + "abgeraten, diese zu deaktivieren. Bei Problemen kontaktieren Sie bitte die "
                  + "Fa. Tavrik und deaktivieren Sie die entsprechende Prüfung nur temporär."
            font.italic: true
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }

        Repeater {
            model: root.checks

            ColumnLayout {
                id: check

                required property var modelData

                visible: !modelData.needsLevelSwitch || Config.hasLevelSwitch
                Layout.fillWidth: true

                TavrikBoxSeparatorLine {
                    noMargins: true
                }

                SettingsSwitchRow {
                    key: check.modelData.key
                    description: check.modelData.description
                    switchWidth: root.switchWidth
                }
            }
        }
    }

    CalibrationBox {
        objectName: "pressureCalibrationBox"
        title: "Drucksensor kalibrieren (System muss drucklos sein!)"
        setRequest: TavrikSettings.POffsetSet
        resetRequest: TavrikSettings.POffsetReset
        offset: TavrikSettings.pOffset
        unit: "bar"
    }

    CalibrationBox {
        objectName: "conductivityCalibrationBox"
        visible: Sensor.lwType === SensorEnums.Seli_SLI_03
        title: "Leitwertsensor kalibrieren (System muss gespült und leer sein!)"
        setRequest: TavrikSettings.LwOffsetSet
        resetRequest: TavrikSettings.LwOffsetReset
        offset: TavrikSettings.lwOffset
        unit: "mS/cm"
    }

    Item {
        Layout.preferredHeight: Common.spacing
    }
}
