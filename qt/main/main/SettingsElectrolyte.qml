import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.components
import tavrik.gui
import tavrik.settings

// The conductivity-test settings: hold time, acid and caustic limits and the
// product names of the tanks. Shows the settings; the operator's changes go
// to the controller, which writes them back.
TavrikFlickable {
    id: page

    readonly property bool isCurrent: StackLayout.isCurrentItem

    spacing: Common.spacing

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsElectrolyte)

    // A whole-number setting; sends what the operator sets, never a value it
    // only follows or is clamped to.
    component SettingRow: SettingsStepBoxSpinBox {
        id: row

        required property int key

        Connections {
            target: row.spinBox

            function onValueModified() {
                TavrikSettings.toPy(row.key, row.value)
            }
        }
    }

    // A product name; sent 3 s after the operator's last edit, as it then stands.
    component NameRow: SettingsStepBoxTextField {
        id: nameRow

        required property int key

        Layout.fillWidth: true

        Connections {
            target: nameRow.field

            function onTextEdited() {
                timer.restart()
            }
        }

        Timer {
            id: timer

            interval: 3000
            onTriggered: TavrikSettings.toPy(nameRow.key, nameRow.product)
        }
    }

    SettingsStepBox {
        title: "Leitwertprüfung Allgemein"

        SettingRow {
            objectName: "lwTestHoldSecsRow"

            key: TavrikSettings.LwTestHoldSecs
            description: "Sekunden, die der Sollwert gehalten werden muss, um die Leitwertprüfung abzuschließen"
            defaultValue: TavrikSettings.lwTestHoldSecsDefault
            from: TavrikSettings.lwTestHoldSecsMin
            to: TavrikSettings.lwTestHoldSecsMax
            value: TavrikSettings.lwTestHoldSecs
        }
    }

    SettingsStepBox {
        title: "Leitwertprüfung Säure (linkes Becken)"

        SettingRow {
            id: sbLwSaureMin

            objectName: "lwSaureMinRow"

            key: TavrikSettings.LwSaureMin
            description: "Der Leitwert in mS/cm, den die Säure mindestens haben muss"
            defaultValue: TavrikSettings.lwSaureMinDefault
            from: TavrikSettings.lwSaureMinMin
            to: TavrikSettings.lwSaureMinMax
            value: TavrikSettings.lwSaureMin
        }

        TavrikBoxSeparatorLine { noMargins: true }

        SettingRow {
            objectName: "lwSaureSpRow"

            key: TavrikSettings.LwSaureSp
            description: "Der Leitwert-Sollwert in mS/cm, den die Säure beim Auffrischen erreichen soll"
            defaultValue: TavrikSettings.lwSaureSpDefault
            from: sbLwSaureMin.value + 1
            to: TavrikSettings.lwSaureSpMax
            value: TavrikSettings.lwSaureSp
        }

        TavrikBoxSeparatorLine { noMargins: true }

        NameRow {
            id: saureNameText

            objectName: "lwSaureNameRow"

            key: TavrikSettings.LwSaureName
            text: "Produktname Säure: "
            product: TavrikSettings.lwSaureName
        }
    }

    SettingsStepBox {
        title: "Leitwertprüfung Lauge (rechtes Becken)"

        SettingRow {
            id: sbLwLaugeMin

            objectName: "lwLaugeMinRow"

            key: TavrikSettings.LwLaugeMin
            description: "Der Leitwert in mS/cm, den die Lauge mindestens haben muss"
            defaultValue: TavrikSettings.lwLaugeMinDefault
            from: TavrikSettings.lwLaugeMinMin
            to: TavrikSettings.lwLaugeMinMax
            value: TavrikSettings.lwLaugeMin
        }

        TavrikBoxSeparatorLine { noMargins: true }

        SettingRow {
            objectName: "lwLaugeSpRow"

            key: TavrikSettings.LwLaugeSp
            description: "Der Leitwert-Sollwert in mS/cm, den die Lauge beim Auffrischen erreichen soll"
            defaultValue: TavrikSettings.lwLaugeSpDefault
            from: sbLwLaugeMin.value + 1
            to: TavrikSettings.lwLaugeSpMax
            value: TavrikSettings.lwLaugeSp
        }

        TavrikBoxSeparatorLine { noMargins: true }

        NameRow {
            id: laugeNameText

            objectName: "lwLaugeNameRow"

            key: TavrikSettings.LwLaugeName
            text: "Produktname Lauge: "
            product: TavrikSettings.lwLaugeName
        }
    }

    Item {
        Layout.preferredHeight: Common.spacing
    }
}
