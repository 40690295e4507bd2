import QtQuick
import QtQuick.Controls
import QtTest
import tavrik.base
import tavrik.test

Item {
    width: 1000
    height: 800

    Column {
        width: parent.width

        MySpinBox {
            id: spin

            width: 600
            text: "Anzahl"
            from: 0
            to: 99
        }

        MyFloatingPointSpinBox {
            id: floatSpin

            editable: true
            from: 0
            to: 100000
        }

        MySlider {
            id: slider

            width: 400
            text: "Helligkeit"
        }

        MySelectionList {
            id: selection

            width: 800
            model: ["eins", "zwei"]
        }
    }

    SignalSpy {
        id: modifiedSpy

        target: spin
        signalName: "modified"
    }

    SignalSpy {
        id: upSpy

        target: spin
        signalName: "upEnabledChanged"
    }

    SignalSpy {
        id: floatModifiedSpy

        target: floatSpin
        signalName: "valueModified"
    }

    TestCase {
        name: "ValueControls"
        when: windowShown

        function init() {
            spin.value = 0
            spin.warnMsg = ""
            spin.showError = true
            modifiedSpy.clear()
            floatModifiedSpy.clear()
            floatSpin.locale = Qt.locale("C")
            floatSpin.precision = 1
            floatSpin.value = 0
        }

        function test_spinBoxRangeError_data() {
            const range = "Der Wert 150 liegt nicht im Bereich 0...99"
            return [
                { tag: "in range", value: 50, warn: "", showError: true, error: false, text: "" },
                { tag: "out of range", value: 150, warn: "", showError: true, error: true, text: range },
                { tag: "below range", value: -1, warn: "", showError: true, error: true,
                  text: "Der Wert -1 liegt nicht im Bereich 0...99" },
                { tag: "warning and out of range", value: 150, warn: "Achtung", showError: true, error: true,
                  text: "Achtung<br>" + range },
                { tag: "warning in range", value: 50, warn: "Achtung", showError: true, error: true, text: "Achtung" },
                { tag: "no error shown", value: 150, warn: "", showError: false, error: false, text: "" },
                { tag: "warning without showError", value: 150, warn: "Achtung", showError: false, error: true,
                  text: "Achtung<br>" + range },
            ]
        }

        function test_spinBoxRangeError(data) {
            spin.showError = data.showError
            spin.warnMsg = data.warn
            spin.value = data.value
            const errorLabel = findChild(spin, "errorLabel")
            compare(spin.error, data.error)
            compare(errorLabel.visible, data.error)
            compare(Qt.colorEqual(spin.color, data.error ? Common.colorWarning : Common.bg1), true)
            if (data.error)
                compare(errorLabel.text, data.text)
        }

        function test_spinBoxShowsValueLimitedToRange() {
            spin.value = 150
            compare(spin.spinBox.value, 99)
        }

        // A press on an indicator asks for the change; the control shows what
        // its user answers.
        function test_operatorChangeOnlyRequests() {
            spin.value = 5
            mouseClick(spin.spinBox.up.indicator)
            compare(modifiedSpy.count, 1)
            compare(modifiedSpy.signalArguments[0][0], 6)
            compare(spin.value, 5)
            compare(spin.spinBox.value, 6)
            // The user's answer is shown.
            spin.value = 7
            compare(spin.spinBox.value, 7)
            mouseClick(spin.spinBox.down.indicator)
            compare(modifiedSpy.count, 2)
            compare(modifiedSpy.signalArguments[1][0], 6)
            compare(spin.value, 7)
        }

        function test_spinBoxIndicatorSignals() {
            upSpy.clear()
            spin.value = 99
            compare(upSpy.count, 1)
            compare(upSpy.signalArguments[0][0], false)
            spin.value = 50
            compare(upSpy.count, 2)
            compare(upSpy.signalArguments[1][0], true)
        }

        function test_spinBoxWrapping() {
            spin.wrap = true
            verify(spin.wrapped)
            tryCompare(spin.spinBox, "width", spin.grid.width)
            spin.wrap = false
            verify(!spin.wrapped)
        }

        // Text to value rounds to the nearest count: 0.29 * 100 is 28.999999999999996.
        function test_typedDecimals_data() {
            return [
                { tag: "de 0,29 p2", locale: "de_DE", text: "0,29", precision: 2, value: 29 },
                { tag: "de 0,57 p2", locale: "de_DE", text: "0,57", precision: 2, value: 57 },
                { tag: "de 4,35 p2", locale: "de_DE", text: "4,35", precision: 2, value: 435 },
                { tag: "de 1,5 p1", locale: "de_DE", text: "1,5", precision: 1, value: 15 },
                { tag: "de 2 p1", locale: "de_DE", text: "2", precision: 1, value: 20 },
                { tag: "de 1.234,5 p1", locale: "de_DE", text: "1.234,5", precision: 1, value: 12345 },
                { tag: "de 1,005 p3", locale: "de_DE", text: "1,005", precision: 3, value: 1005 },
                { tag: "de 7 p0", locale: "de_DE", text: "7", precision: 0, value: 7 },
                { tag: "C 0.29 p2", locale: "C", text: "0.29", precision: 2, value: 29 },
                { tag: "C 1.15 p2", locale: "C", text: "1.15", precision: 2, value: 115 },
                { tag: "C 8.2 p1", locale: "C", text: "8.2", precision: 1, value: 82 },
                { tag: "C 0.07 p2", locale: "C", text: "0.07", precision: 2, value: 7 },
                { tag: "C garbage keeps value", locale: "C", text: "abc", precision: 1, value: 33 },
            ]
        }

        function test_typedDecimals(data) {
            floatSpin.precision = data.precision
            floatSpin.value = 33
            compare(floatSpin.valueFromText(data.text, Qt.locale(data.locale)), data.value)
        }

        function test_typingInGermanLocale() {
            floatSpin.locale = Qt.locale("de_DE")
            floatSpin.precision = 2
            floatSpin.contentItem.forceActiveFocus()
            floatSpin.contentItem.selectAll()
            for (const c of "0,29")
                keyClick(c)
            keyClick(Qt.Key_Return)
            compare(floatSpin.value, 29)
            compare(floatModifiedSpy.count, 1)
            fuzzyCompare(floatSpin.realValue, 0.29, 1e-9)
            compare(floatSpin.displayText, "0,29")
        }

        function test_valueToText_data() {
            return [
                { tag: "de p1", locale: "de_DE", precision: 1, value: 25, text: "2,5", real: 2.5 },
                { tag: "de p2", locale: "de_DE", precision: 2, value: 5, text: "0,05", real: 0.05 },
                { tag: "de p0", locale: "de_DE", precision: 0, value: 25, text: "25", real: 25 },
                { tag: "C p1", locale: "C", precision: 1, value: 25, text: "2.5", real: 2.5 },
                { tag: "C p3", locale: "C", precision: 3, value: 1000, text: "1.000", real: 1 },
            ]
        }

        function test_valueToText(data) {
            floatSpin.locale = Qt.locale(data.locale)
            floatSpin.precision = data.precision
            floatSpin.value = data.value
            compare(floatSpin.factor, Math.pow(10, data.precision))
            compare(floatSpin.displayText, data.text)
            fuzzyCompare(floatSpin.realValue, data.real, 1e-9)
        }

        function test_prefixAndSuffix() {
            floatSpin.suffix = " s"
            floatSpin.prefix = "ca. "
            floatSpin.value = 25
            compare(floatSpin.displayText, "ca. 2.5 s")
            compare(floatSpin.valueFromText("ca. 3.5 s", Qt.locale("C")), 35)
            floatSpin.suffix = ""
            floatSpin.prefix = ""
        }

        function test_sliderButtons_data() {
            return [
                { tag: "step 0 minus", step: 0, start: 5, button: "minusButton", value: 5 },
                { tag: "step 0 plus", step: 0, start: 5, button: "plusButton", value: 5 },
                { tag: "minus", step: 2, start: 5, button: "minusButton", value: 3 },
                { tag: "plus", step: 2, start: 5, button: "plusButton", value: 7 },
                { tag: "minus at start", step: 2, start: 1, button: "minusButton", value: 0 },
                { tag: "plus at end", step: 3, start: 9, button: "plusButton", value: 10 },
            ]
        }

        function test_sliderButtons(data) {
            slider.from = 0
            slider.to = 10
            slider.stepSize = data.step
            slider.value = data.start
            mouseClick(findChild(slider, data.button))
            compare(slider.value, data.value)
        }

        // Stacks once the fixed control width plus the label's width exceeds the width.
        function test_selectionListStacking_data() {
            return [
                { tag: "label fits beside", extra: 0, stacked: false },
                { tag: "label one pixel too wide", extra: -1, stacked: true },
            ]
        }

        function test_selectionListStacking(data) {
            selection.text = "Sprache"
            const label = selection.comboBox.parent.children[0]
            selection.width = Common.minRightColWidth + label.implicitWidth + data.extra
            compare(selection.wrapped, data.stacked)
            if (data.stacked)
                tryVerify(() => selection.comboBox.y > label.y + label.height)
            else
                tryVerify(() => selection.comboBox.x > label.x + label.width && selection.comboBox.y < label.y + label.height)
        }
    }
}
