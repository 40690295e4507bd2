import QtQuick
import QtQuick.Controls

// Shows the integer `value` as value / 10^precision. `value`, `from` and `to`
// count units of the last shown decimal.
SpinBox {
    id: control

    property int precision: 1
    readonly property int factor: Math.pow(10, precision)
    property real realValue: value / factor
    property string suffix: ""
    property string prefix: ""

    stepSize: 1

    validator: DoubleValidator {
        bottom: Math.min(control.from, control.to) / control.factor
        top: Math.max(control.from, control.to) / control.factor
        decimals: control.precision
        notation: DoubleValidator.StandardNotation
        locale: control.locale.name
    }

    textFromValue: function(value, locale) {
        const number = Number(value / factor).toLocaleString(locale, "f", precision)
        return prefix !== "" || suffix !== "" ? prefix + number + suffix : number
    }

    // Rounds to the nearest count: 0.29 * 100 is 28.999999999999996 in floating point.
    // Text that is no number keeps the current value.
    valueFromText: function(text, locale) {
        let number = text.trim()
        if (prefix !== "" && number.startsWith(prefix))
            number = number.slice(prefix.length)
        if (suffix !== "" && number.endsWith(suffix))
            number = number.slice(0, number.length - suffix.length)
        try {
            const real = Number.fromLocaleString(locale, number.trim())
            return isFinite(real) ? Math.round(real * factor) : value
        } catch (e) {
            return value
        }
    }
}
