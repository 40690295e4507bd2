import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import tavrik.base

// The kit's button label: every kind of control shows its text as written,
// markup and '&' included, and keeps the Material style's size and colours.
Item {
    id: root

    width: 800
    height: 600

    readonly property string markup: "<b>Ventil</b> &amp; & <img src=\"file:///usr/share/bootstrap-icons/svg/gear.svg\">"

    // Each kind twice: with the kit's label, and as the style draws it.
    Column {
        Row {
            Button { id: button; contentItem: ButtonLabel {} }
            Button { id: stockButton }
        }
        Row {
            ToolButton { id: toolButton; contentItem: ButtonLabel {} }
            ToolButton { id: stockToolButton }
        }
        // Apart: a tab bar checks one tab at a time.
        Row {
            TabBar { TabButton { id: tabButton; width: 200; contentItem: ButtonLabel {} } }
            TabBar { TabButton { id: stockTabButton; width: 200 } }
        }
        Row {
            DelayButton { id: delayButton; contentItem: ButtonLabel {} }
            DelayButton { id: stockDelayButton }
        }
        Row {
            Switch { id: switchControl; contentItem: ButtonLabel {} }
            Switch { id: stockSwitch }
        }
        Row {
            CheckBox { id: checkBox; contentItem: ButtonLabel {} }
            CheckBox { id: stockCheckBox }
        }
        Row {
            MenuItem { id: menuItem; width: 200; contentItem: ButtonLabel {} }
            MenuItem { id: stockMenuItem; width: 200 }
        }

        Row {
            MyGreenCheckButton { id: greenCheckButton }
            MyGreenRedCheckButton { id: greenRedButton }
            MyGreenProgressButton { id: progressButton }
            MyGreenDelayButton { id: greenDelayButton }
            MyDelayButton { id: kitDelayButton }
        }

        // On a page not shown yet.
        Row {
            id: hiddenRow

            visible: false

            Switch { id: hiddenSwitch; text: "Passwort anzeigen"; contentItem: ButtonLabel {} }
            CheckBox { id: hiddenCheckBox; text: "Passwort anzeigen"; contentItem: ButtonLabel {} }
        }

        ComboBox {
            id: comboBox

            width: 300
            delegate: ComboBoxEntry { box: comboBox }
        }
    }

    // A text as plain text shows it, for width comparisons.
    Text {
        id: plain

        visible: false
        textFormat: Text.PlainText
    }

    TestCase {
        name: "ButtonLabel"
        when: windowShown

        readonly property string icon: "qrc:/tavrik/base/img/check.svg"

        function pairs() {
            return [
                { tag: "Button", labelled: button, stock: stockButton },
                { tag: "ToolButton", labelled: toolButton, stock: stockToolButton },
                { tag: "TabButton", labelled: tabButton, stock: stockTabButton },
                { tag: "DelayButton", labelled: delayButton, stock: stockDelayButton },
                { tag: "Switch", labelled: switchControl, stock: stockSwitch },
                { tag: "CheckBox", labelled: checkBox, stock: stockCheckBox },
                { tag: "MenuItem", labelled: menuItem, stock: stockMenuItem },
            ]
        }

        function kitButtons() {
            return [
                { tag: "MyGreenCheckButton", control: greenCheckButton },
                { tag: "MyGreenRedCheckButton", control: greenRedButton },
                { tag: "MyGreenProgressButton", control: progressButton },
                { tag: "MyGreenDelayButton", control: greenDelayButton },
                { tag: "MyDelayButton", control: kitDelayButton },
            ]
        }

        function both(pair, set) {
            set(pair.labelled)
            set(pair.stock)
        }

        function cleanup() {
            for (const pair of pairs()) {
                both(pair, control => {
                    control.text = ""
                    control.enabled = true
                    control.checkable = pair.tag === "Switch" || pair.tag === "CheckBox"
                    control.checked = false
                    control.icon.source = ""
                    control.display = AbstractButton.TextBesideIcon
                    if ("highlighted" in control)
                        control.highlighted = false
                    if ("flat" in control)
                        control.flat = false
                })
            }
            for (const kit of kitButtons())
                kit.control.text = ""
        }

        function test_markupShownAsWritten_data() {
            return pairs().map(pair => ({ tag: pair.tag, control: pair.labelled }))
                .concat(kitButtons())
        }

        function test_markupShownAsWritten(data) {
            data.control.text = root.markup
            const label = data.control.contentItem.label
            compare(label.text, root.markup)
            compare(label.textFormat, Text.PlainText)
            verify(label.visible)
            plain.font = label.font
            plain.text = root.markup
            fuzzyCompare(label.implicitWidth, plain.implicitWidth, 0.5,
                         "every character of the text takes its room, tags and entities included")
        }

        // Same size, same colours as the style's own label, in every state.
        function test_materialLook_data() {
            const rows = []
            for (const pair of pairs()) {
                for (const state of ["enabled", "disabled", "checked", "highlighted", "flat highlighted"]) {
                    rows.push({ tag: pair.tag + " " + state, labelled: pair.labelled, stock: pair.stock,
                                state: state })
                }
            }
            return rows
        }

        function test_materialLook(data) {
            both(data, control => {
                control.text = "Speichern"
                control.enabled = data.state !== "disabled"
                if (data.state === "checked") {
                    control.checkable = true
                    control.checked = true
                }
                if (data.state.endsWith("highlighted") && "highlighted" in control)
                    control.highlighted = true
                if (data.state === "flat highlighted" && "flat" in control)
                    control.flat = true
            })
            compare(data.labelled.implicitWidth, data.stock.implicitWidth)
            compare(data.labelled.implicitHeight, data.stock.implicitHeight)
            compare(data.labelled.contentItem.color, data.stock.contentItem.color)
            compare(data.labelled.contentItem.label.font, data.stock.font)
        }

        // Where the style draws an icon, the label does too, beside, under or without the text.
        function test_icon_data() {
            return [
                { tag: "Button beside", labelled: button, stock: stockButton, display: AbstractButton.TextBesideIcon },
                { tag: "Button under", labelled: button, stock: stockButton, display: AbstractButton.TextUnderIcon },
                { tag: "Button icon only", labelled: button, stock: stockButton, display: AbstractButton.IconOnly },
                { tag: "Button text only", labelled: button, stock: stockButton, display: AbstractButton.TextOnly },
                { tag: "ToolButton beside", labelled: toolButton, stock: stockToolButton,
                  display: AbstractButton.TextBesideIcon },
                { tag: "TabButton beside", labelled: tabButton, stock: stockTabButton,
                  display: AbstractButton.TextBesideIcon },
            ]
        }

        function test_icon(data) {
            both(data, control => {
                control.text = "Speichern"
                control.icon.source = icon
                control.display = data.display
            })
            compare(data.labelled.implicitWidth, data.stock.implicitWidth)
            compare(data.labelled.implicitHeight, data.stock.implicitHeight)
            const content = data.labelled.contentItem
            compare(content.image.visible, data.display !== AbstractButton.TextOnly)
            compare(content.label.visible, data.display !== AbstractButton.IconOnly)
            if (content.image.visible)
                compare(content.image.color, data.labelled.icon.color)
            if (data.display === AbstractButton.TextBesideIcon)
                verify(content.image.x + content.image.width <= content.label.x, "the icon stands left of the text")
            if (data.display === AbstractButton.TextUnderIcon)
                verify(content.image.y + content.image.height <= content.label.y, "the icon stands above the text")
        }

        function test_checkButtonShowsItsCheckMark() {
            greenCheckButton.text = root.markup
            const content = greenCheckButton.contentItem
            verify(!content.image.visible)
            greenCheckButton.active = true
            verify(content.image.visible)
            compare(String(content.image.source), icon)
            verify(content.image.x + content.image.width <= content.label.x)
            greenCheckButton.active = false
        }

        // The text stands beside the indicator, never under it.
        function test_indicatorKeepsItsPlace_data() {
            return [{ tag: "Switch", control: switchControl }, { tag: "CheckBox", control: checkBox }]
        }

        function test_indicatorKeepsItsPlace(data) {
            data.control.text = root.markup
            const label = data.control.contentItem.label
            const indicator = data.control.indicator
            const left = label.mapToItem(data.control, 0, 0).x
            verify(left >= indicator.x + indicator.width, left + " right of the indicator")
            // Switched without being checkable, as the manual heating switch is.
            data.control.checkable = false
            compare(label.mapToItem(data.control, 0, 0).x, left)
        }

        // A layout that lays out a hidden page keeps that size when the page
        // shows: the control takes its room for the indicator already then.
        function test_hiddenControlTakesItsShownSize_data() {
            return [{ tag: "Switch", hidden: hiddenSwitch, shown: switchControl },
                    { tag: "CheckBox", hidden: hiddenCheckBox, shown: checkBox }]
        }

        function test_hiddenControlTakesItsShownSize(data) {
            data.shown.text = data.hidden.text
            verify(!data.hidden.visible)
            compare(data.hidden.implicitWidth, data.shown.implicitWidth)
            const hiddenWidth = data.hidden.implicitWidth
            hiddenRow.visible = true
            compare(data.hidden.implicitWidth, hiddenWidth)
            verify(!data.hidden.contentItem.label.truncated)
            hiddenRow.visible = false
        }

        function test_longTextElided() {
            button.text = root.markup + root.markup
            button.width = 120
            const label = button.contentItem.label
            verify(label.truncated)
            verify(label.width <= button.availableWidth)
            button.width = undefined
        }

        // A text of 100 000 characters: the first 1000 and "…", never half
        // a surrogate pair.
        function test_hugeTextCut() {
            button.text = "x".repeat(100000)
            compare(button.contentItem.label.text, "x".repeat(1000) + "\u2026")
            button.text = "x".repeat(999) + "\ud83d\ude00".repeat(10)
            compare(button.contentItem.label.text, "x".repeat(999) + "\u2026")
            button.text = "Spülen"
            compare(button.contentItem.label.text, "Spülen")
        }

        function test_comboBoxEntries() {
            comboBox.model = ["Reinigung", root.markup]
            comboBox.popup.open()
            tryVerify(() => comboBox.popup.opened)
            const list = comboBox.popup.contentItem
            const entry = list.itemAtIndex(1)
            verify(entry)
            compare(entry.text, root.markup)
            compare(entry.contentItem.label.text, root.markup)
            compare(entry.contentItem.label.textFormat, Text.PlainText)
            compare(entry.contentItem.color, list.itemAtIndex(1).Material.foreground)
            mouseClick(entry)
            tryVerify(() => !comboBox.popup.visible)
            compare(comboBox.currentIndex, 1)
            compare(comboBox.displayText, root.markup)
        }
    }
}
