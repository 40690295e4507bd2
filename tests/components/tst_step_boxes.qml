import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import tavrik.components
import tavrik.gui

Item {
    width: 800
    height: 1200

    // Stands in for the setting the rows are bound to.
    property bool settingOn: false

    ColumnLayout {
        width: parent.width

        SettingsStepBox {
            id: unnumbered

            title: "Ohne Nummer"
        }

        SettingsStepBox {
            id: numbered

            num: 3
            title: "Vorspülen mit Wasser heiß und eine lange Überschrift, die umbrechen muss, weil sie nicht in eine Zeile passt"

            SettingsStepBoxSwitch {
                id: switchRow

                defaultValue: false
                description: "Dampf"
                checked: settingOn
            }

            SettingsStepBoxSpinBox {
                id: spinRow

                defaultValue: 1.5
                description: "Druck"
                precision: 1
                from: 0
                to: 100
            }

            SettingsStepBoxTextField {
                id: textRow

                text: "Produkt"
                product: "SANAL"
            }

            SettingsStepBoxAdditional {
                id: note

                text: "Hinweis"
            }

            SettingsStepBoxAdditional {
                id: bareNote

                text: "Ohne Linie"
                noSeparator: true
            }
        }
    }

    SignalSpy {
        id: toggledSpy

        target: switchRow
        signalName: "toggled"
    }

    TestCase {
        name: "StepBoxes"
        when: windowShown

        function init() {
            settingOn = false
            toggledSpy.clear()
        }

        function test_numbering_data() {
            return [
                { tag: "unnumbered", box: unnumbered, numVisible: false, titleX: 0 },
                { tag: "numbered", box: numbered, numVisible: true, titleX: Gui.boxLeftMargin },
            ]
        }

        function test_numbering(data) {
            const num = findChild(data.box, "numLabel")
            const title = findChild(data.box, "titleLabel")
            compare(num.visible, data.numVisible)
            tryCompare(title, "x", data.titleX)
            if (data.numVisible) {
                compare(num.text, "3:")
                compare(num.width, Gui.boxLeftMargin)
                verify(title.lineCount > 1)
                compare(num.y, title.y)
            }
        }

        // The rows land in the step box's own column under the title, not in
        // the column of the box it is built on.
        function test_rowsGoIntoContentColumn() {
            const column = findChild(numbered, "contentColumn")
            const rows = [switchRow, spinRow, textRow, note, bareNote]
            compare(column.children.length, rows.length)
            rows.forEach((row, i) => verify(column.children[i] === row, "row " + i))
            compare(findChild(unnumbered, "contentColumn").children.length, 0)
            const title = findChild(numbered, "titleLabel")
            verify(switchRow.mapToItem(numbered, 0, 0).y > title.mapToItem(numbered, 0, 0).y + title.height)
            compare(textRow.field.text, "SANAL")
        }

        function test_switchNote() {
            compare(switchRow.text, "Dampf")
            settingOn = true
            compare(switchRow.suffix, " <i><font color=\"" + switchRow.children[0].Material.accent + "\">(Default: aus)</font></i>")
            compare(switchRow.text, "Dampf" + switchRow.suffix)
            settingOn = false
            compare(switchRow.suffix, "")
        }

        // A touch requests the change; the switch keeps showing the setting.
        function test_switchShowsSettingAfterTouch() {
            mouseClick(switchRow.switch_)
            compare(toggledSpy.count, 1)
            compare(toggledSpy.signalArguments[0][0], true)
            tryCompare(switchRow.switch_, "checked", false)
            compare(switchRow.suffix, "")
            // The controller answers by changing the setting.
            settingOn = true
            compare(switchRow.switch_.checked, true)
            settingOn = false
            compare(switchRow.switch_.checked, false)
        }

        function test_spinBoxNote_data() {
            return [
                { tag: "at default", value: 15, defaultValue: 1.5, note: false },
                { tag: "off default", value: 16, defaultValue: 1.5, note: true },
                { tag: "default moves away", value: 15, defaultValue: 2.5, note: true },
            ]
        }

        function test_spinBoxNote(data) {
            spinRow.defaultValue = data.defaultValue
            spinRow.value = data.value
            compare(spinRow.factor, 10)
            compare(spinRow.suffix !== "", data.note)
            if (data.note)
                verify(spinRow.text.indexOf("(Default: " + data.defaultValue + ")") > 0)
            else
                compare(spinRow.text, "Druck")
            spinRow.defaultValue = 1.5
        }

        function test_additionalSeparator() {
            const line = note.children[0]
            verify(line.visible)
            compare(findChild(note, "note").y, line.y + line.height)
            verify(!bareNote.children[0].visible)
            compare(findChild(bareNote, "note").y, 0)
        }
    }
}
