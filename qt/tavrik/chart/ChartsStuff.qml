pragma Singleton
import QtQuick
import tavrik.chart

// The name checks of the chart dialogs.
QtObject {
    function nameError(txt, assigned, sameName) {
        for (const name of assigned) {
            if (sameName(txt, name))
                return "Der Name " + txt + " ist bereits vergeben"
        }
        return txt === "" ? "Es ist eine Eingabe erforderlich" : ""
    }

    // Letter case ignored: for saving.
    function getNameErrorText(txt) {
        return nameError(txt, Chart.assignedNames, (a, b) => a.toLowerCase() === b.toLowerCase())
    }

    // Letter case respected: for renaming.
    function getNameErrorTextCaseSensitive(txt) {
        return nameError(txt, Chart.assignedNames, (a, b) => a === b)
    }
}
