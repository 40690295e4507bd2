import QtQuick
import QtQuick.Layouts
import tavrik.base
import tavrik.components
import tavrik.config
import tavrik.gui
import tavrik.settings

// "Reinigungsprozess": every parameter of the cleaning sequence, one box per
// step in the order the machine runs them, numbered as the machine version
// numbers its steps. Each row shows its setting of TavrikSettings and sends
// the operator's changes; the page stores nothing.
TavrikFlickable {
    id: root

    objectName: "settingsAutoPage"

    readonly property bool isCurrent: StackLayout.isCurrentItem

    readonly property string blow1: " Es wird mit Druckluft ausgeblasen."
    readonly property string blow2: " Es wird mit CO2 ausgeblasen."
    readonly property string pumpSecs1: "Sekunden, die pro Durchgang gespült werden soll."
    readonly property string pumpSecs2: "Sekunden, die pro Durchgang nach dem Spülen ausgeblasen werden soll"
    readonly property string pumpSecsSuffixLegacy: " (Schritte 3, 6, 8, 11, 13)"
    readonly property string pumpSecsSuffix: " (Schritte 3, 6, 9)"
    readonly property string cleanSecs1: "Sekunden, die der Kreislauf mit Wasser gefüllt wird"
    readonly property string cleanSecs2: "Sekunden, die das Wasser weiterhin im Kreis gepumpt wird"
    readonly property string additionalSettings: "Einstellungen für diesen Schritt sind oben in 'Allgemeine Einstellungen' enthalten."
    readonly property string additionalSettings2: "Weitere Einstellungen für diesen Schritt sind oben in 'Allgemeine Einstellungen' enthalten."

    // The legacy machine rinses the circuit with hot and cold water in steps of their own.
    readonly property bool legacy: Config.machineVersion === Config.MachineVersionLegacy
    // The steam step counts in the numbering even where no steam valve shows its box.
    readonly property int steamSteps: TavrikSettings.doSteamStep ? 1 : 0

    component Line: TavrikBoxSeparatorLine {
        noMargins: true
    }

    // A step whose parameters are all among the general settings.
    component NoteBox: SettingsStepBox {
        id: noteBox

        required property string note

        SettingsStepBoxAdditional {
            text: noteBox.note
            noSeparator: true
        }
    }

    spacing: Common.spacing

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageSettingsAuto)

    SettingsStepBox {
        objectName: "intenseBox"
        title: "Intensivreinigung"

        SettingsSwitchRow {
            key: "intenseCleaning"
            description: "Intensivreinigung durchführen"
            switchWidth: intenseField.spinBox.width
        }

        SettingsNumberRow {
            id: intenseField

            // The caustic and acid circuits.
            readonly property string stepsStr: "(Schritte " + laugeBox.num + ", " + saureBox.num + ")"

            key: "intenseFactor"
            precision: 1
            stepSize: 5
            description: "Faktor, um den der Lauge- bzw. Säure-Kreislauf verlängert wird " + stepsStr
        }
    }

    SettingsStepBox {
        objectName: "generalBox"
        title: "Allgemeine Einstellungen, die alle Schritte betreffen:"

        // The water threshold stays at least one step below the caustic/acid threshold.
        SettingsNumberRow {
            id: sbLwWater

            key: "thresholdLwWater"
            precision: 2
            stepSize: 5
            to: Math.min(link.maximum, sbLwElectrolyte.value - 5)
            description: "Leitwert in mS/cm, ab dem das Medium als Wasser erkannt wird"
        }

        Line {}

        SettingsNumberRow {
            id: sbLwElectrolyte

            key: "thresholdLwElectrolyte"
            precision: 2
            stepSize: 5
            from: Math.max(link.minimum, sbLwWater.value + 5)
            description: "Leitwert in mS/cm, ab dem das Medium als Lauge/Säure erkannt wird"
        }

        Line {}

        // Blown out before the conductivity counts: after emptying, after the caustic
        // and acid are pushed back, and after the last CO2 blow-out.
        SettingsNumberRow {
            readonly property string stepsStr: saureBackBox.num + ", " + co2BlowBox.num

            key: "secsBlowMin"
            description: "Sekunden, die das Fass ausgeblasen werden soll, bevor der tatsächliche "
                         + "Leitwert berücksichtigt wird (Schritte 2, 5, " + stepsStr + ")"
        }

        Line {}

        SettingsNumberRow {
            key: "secsPump"
            description: root.pumpSecs1 + (root.legacy ? root.pumpSecsSuffixLegacy : root.pumpSecsSuffix)
        }

        Line {}

        SettingsNumberRow {
            key: "secsBlowAfterPump"
            description: root.pumpSecs2 + (root.legacy ? root.pumpSecsSuffixLegacy : root.pumpSecsSuffix)
        }
    }

    SettingsStepBox {
        objectName: "leakTestBox"
        num: 1
        title: "Es wird eine Dichtheitsprobe durchgeführt, bevor der eigentliche Automatikbetrieb gestartet wird "
               + "(gilt auch für Leitwertprüfung)."

        SettingsNumberRow {
            key: "leakagePFill"
            precision: 1
            description: "Druck in bar, der erreicht werden soll"
        }

        Line {}

        SettingsNumberRow {
            key: "leakagePIncRate"
            precision: 2
            description: "Zumindest erforderliche Drucksteigerung in bar/s"
        }

        Line {}

        SettingsNumberRow {
            key: "leakagePHoldSecs"
            description: "Sekunden, die der Druck nach dem Spannen gehalten werden soll"
        }

        Line {}

        SettingsNumberRow {
            key: "leakagePMaxLoss"
            precision: 2
            description: "Druck in bar, der während des Haltens maximal abfallen darf"
        }
    }

    SettingsStepBox {
        id: step2

        objectName: "emptyBox"
        num: 2
        title: "Das Fass wird in den Kanal entleert und das beinhaltete Gas wird eine gewisse Zeit mit Druckluft ausgeblasen."

        SettingsNumberRow {
            key: "blowAfterEmptySecs"
            description: "Sekunden, die das Fass weiterhin ausgeblasen werden soll, nachdem es fertig ausgeblasen wurde "
                         + "(um das verbleibende CO2 auszublasen)"
        }

        SettingsStepBoxAdditional {
            text: root.additionalSettings2
        }
    }

    NoteBox {
        objectName: "hotRinseBox"
        num: 3
        title: "Das Fass wird in drei Durchgängen mit Heißwasser gespült." + root.blow1
        note: root.additionalSettings
    }

    SettingsStepBox {
        id: laugeBox

        objectName: "laugeBox"
        num: 4
        title: "Das Fass wird mit Lauge gereinigt."

        SettingsNumberRow {
            key: "laugeKreisSecs"
            description: "Sekunden, die die Lauge durch das Fass im Kreis gepumpt werden soll"
        }
    }

    NoteBox {
        objectName: "laugeBackBox"
        num: 5
        title: "Die Lauge wird mittels Druckluft in das Laugebecken zurückgefördert."
        note: root.additionalSettings
    }

    NoteBox {
        objectName: "emptyAgainBox"
        num: 6
        title: step2.title
        note: root.additionalSettings
    }

    SettingsStepBox {
        objectName: "hotKreisBox"
        visible: root.legacy
        num: 7
        title: "Der Kreislauf wird mit Heißwasser gespült."

        SettingsNumberRow {
            key: "hotKreisFillSecsLegacy"
            description: root.cleanSecs1
        }

        Line {}

        SettingsNumberRow {
            key: "hotKreisCleanSecsLegacy"
            description: root.cleanSecs2
        }
    }

    NoteBox {
        objectName: "hotRinseOnceBox"
        visible: root.legacy
        num: 8
        title: "Das Fass wird in einem Durchgang mit Heißwasser gespült." + root.blow1
        note: root.additionalSettings
    }

    SettingsStepBox {
        id: saureBox

        objectName: "saureBox"
        num: root.legacy ? 9 : 7
        title: "Das Fass wird mit Säure gereinigt."

        SettingsNumberRow {
            key: "saureKreisSecs"
            description: "Sekunden, die die Säure durch das Fass im Kreis gepumpt werden soll"
        }
    }

    NoteBox {
        id: saureBackBox

        objectName: "saureBackBox"
        num: root.legacy ? 10 : 8
        title: "Die Säure wird mittels CO2 in das Säurebecken zurückgefördert."
        note: root.additionalSettings
    }

    NoteBox {
        objectName: "coldRinseBox"
        num: root.legacy ? 11 : 9
        title: "Das Fass wird in drei Durchgängen mit Kaltwasser gespült." + root.blow2
        note: root.additionalSettings
    }

    SettingsStepBox {
        objectName: "coldKreisBox"
        visible: root.legacy
        num: 12
        title: "Der Kreislauf wird mit Kaltwasser gespült."

        SettingsNumberRow {
            key: "coldKreisFillSecsLegacy"
            description: root.cleanSecs1
        }

        Line {}

        SettingsNumberRow {
            key: "coldKreisCleanSecsLegacy"
            description: root.cleanSecs2
        }
    }

    NoteBox {
        objectName: "coldRinseOnceBox"
        visible: root.legacy
        num: 13
        title: "Das Fass wird in einem Durchgang mit Kaltwasser gespült." + root.blow2
        note: root.additionalSettings
    }

    SettingsStepBox {
        objectName: "steamBox"
        visible: Config.hasSteamValve
        num: root.legacy ? 14 : 10
        title: "Das Fass wird mit Wasserdampf sterilisiert."

        SettingsSwitchRow {
            key: "doSteamStep"
            description: "Dampfsterilisation durchführen"
            switchWidth: steamCleaningSecsField.spinBox.width
        }

        SettingsNumberRow {
            id: steamCleaningSecsField

            key: "steamSterilizationSecs"
            enabled: TavrikSettings.doSteamStep
            description: "Sekunden, die das Fass sterilisiert werden soll"
                         + (Config.steamPressureSterilization
                            ? " (die ersten 10 Sekunden wird das Fass mit Dampf gespült, die restliche Zeit wird es unter Druck gesetzt)"
                            : "")
        }

        SettingsNumberRow {
            key: "steamCo2BlowSecs"
            enabled: TavrikSettings.doSteamStep
            description: "Sekunden, die nach dem Sterilisieren durchgehend mit CO2 ausgeblasen werden soll"
        }
    }

    SettingsStepBox {
        id: co2BlowBox

        objectName: "co2BlowBox"
        num: (root.legacy ? 14 : 10) + root.steamSteps
        title: "Das Fass wird noch eine gewisse Zeit mit CO2 (getaktet) ausgeblasen, um die noch enthaltene "
               + "Luft möglichst gut zu vertreiben."

        SettingsNumberRow {
            key: "co2BlowAfterEmptySecs"
            description: "Sekunden, die das Fass weiterhin mit CO2 ausgeblasen werden soll, nachdem es leer ist "
                         + "(dabei wird das CO2 getaktet)"
        }

        SettingsStepBoxAdditional {
            text: root.additionalSettings2
        }
    }

    SettingsStepBox {
        objectName: "vorspannenBox"
        num: (root.legacy ? 15 : 11) + root.steamSteps
        title: "Das Fass wird mit CO2 auf einen gewissen Druck vorgespannt."

        SettingsNumberRow {
            key: "vorspannenP"
            precision: 1
            description: "Druck in Bar, mit dem vorgespannt werden soll"
        }
    }

    Item {
        Layout.preferredHeight: Common.spacing
    }
}
