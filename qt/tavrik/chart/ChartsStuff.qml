pragma Singleton
import QtQuick
import tavrik.chart

// Name checks of the chart dialogs.
QtObject {
    function nameError(txt, caseSensitive) {
        const key = caseSensitive ? txt : txt.toLowerCase()
        for (const name of Chart.assignedNames) {
            if ((caseSensitive ? name : name.toLowerCase()) === key)
                return "Der Name " + txt + " ist bereits vergeben"
        }
        return txt === "" ? "Es ist eine Eingabe erforderlich" : ""
    }

    function getNameErrorText(txt) {
        return nameError(txt, false)
    }

    function getNameErrorTextCaseSensitive(txt) {
        return nameError(txt, true)
    }
}
