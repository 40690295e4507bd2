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
    component SettingRow: SettingsNumberRow {
        link.echoes: false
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
            key: "lwTestHoldSecs"
            description: "Sekunden, die der Sollwert gehalten werden muss, um die Leitwertprüfung abzuschließen"
        }
    }

    SettingsStepBox {
        title: "Leitwertprüfung Säure (linkes Becken)"

        SettingRow {
            id: sbLwSaureMin

            key: "lwSaureMin"
            description: "Der Leitwert in mS/cm, den die Säure mindestens haben muss"
        }

        TavrikBoxSeparatorLine { noMargins: true }

        // The setpoint stays above the minimum row's value.
        SettingRow {
            key: "lwSaureSp"
            description: "Der Leitwert-Sollwert in mS/cm, den die Säure beim Auffrischen erreichen soll"
            from: sbLwSaureMin.value + 1
        }

        TavrikBoxSeparatorLine { noMargins: true }

        NameRow {
            id: saureNameText

            objectName: "lwSaureName"

            key: TavrikSettings.LwSaureName
            text: "Produktname Säure: "
            product: TavrikSettings.lwSaureName
        }
    }

    SettingsStepBox {
        title: "Leitwertprüfung Lauge (rechtes Becken)"

        SettingRow {
            id: sbLwLaugeMin

            key: "lwLaugeMin"
            description: "Der Leitwert in mS/cm, den die Lauge mindestens haben muss"
        }

        TavrikBoxSeparatorLine { noMargins: true }

        // The setpoint stays above the minimum row's value.
        SettingRow {
            key: "lwLaugeSp"
            description: "Der Leitwert-Sollwert in mS/cm, den die Lauge beim Auffrischen erreichen soll"
            from: sbLwLaugeMin.value + 1
        }

        TavrikBoxSeparatorLine { noMargins: true }

        NameRow {
            id: laugeNameText

            objectName: "lwLaugeName"

            key: TavrikSettings.LwLaugeName
            text: "Produktname Lauge: "
            product: TavrikSettings.lwLaugeName
        }
    }

    Item {
        Layout.preferredHeight: Common.spacing
    }
}
