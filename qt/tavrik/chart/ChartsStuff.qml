pragma Singleton
import QtQuick
import tavrik.base
import tavrik.chart
import tavrik.gui

// The name checks of the chart dialogs.
QtObject {
    // Outside text for a dialog line that renders markup: shown as written,
    // runs of blanks kept (markup collapses them; a no-break space stays).
    // The span makes the line read as markup also where it holds no tag.
    function literal(text) {
        const escaped = Gui.escapedRichText(String(text)).replace(/  +/g, run => "&nbsp;".repeat(run.length - 1) + " ")
        return "<span>" + escaped + "</span>"
    }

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
