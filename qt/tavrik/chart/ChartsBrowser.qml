import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.chart
import tavrik.gui

// The browser of the stored charts (page 1 of the chart tab): load, delete
// and rename requests for the controller; the list follows what it writes
// back. A dialog's answer acts on the chart it was opened for, also when
// the list changed while it was open.
ColumnLayout {
    id: browser

    objectName: "chartsBrowser"

    readonly property bool isCurrent: StackLayout.isCurrentItem
    // The chart view: takes the page reports (setCurrentPage) and shows
    // itself again (showChart).
    required property Item chartPage

    function load(name) {
        Chart.toPy(Chart.ChartLoad, name)
    }

    function askDelete(name) {
        const dialog = Dialogs.question("Chart löschen",
                                        "Soll das Chart '" + ChartsStuff.literal(name) + "' wirklich gelöscht werden?",
                                        { yes: "Ja", no: "Abbrechen" })
        if (dialog)
            dialog.accepted.connect(() => Chart.toPy(Chart.ChartDelete, name))
        return dialog
    }

    function askRename(oldName) {
        const dialog = Dialogs.input(ChartsStuff.literal("Chart " + oldName + " umbenennen"),
                                     "Bitte einen neuen Namen für das Chart eingeben:", { text: oldName })
        if (!dialog)
            return dialog
        const check = () => {
            const error = ChartsStuff.getNameErrorTextCaseSensitive(dialog.value)
            dialog.errorText = error === "" ? "" : ChartsStuff.literal(error)
        }
        check()
        dialog.input.textEdited.connect(check)
        dialog.accepted.connect(text => Chart.toPy(Chart.ChartRename, [oldName, text]))
        return dialog
    }

    spacing: 0

    onIsCurrentChanged: if (isCurrent) chartPage.setCurrentPage(Gui.PageChartsList)

    Button {
        objectName: "backToChartButton"
        Layout.fillWidth: true
        Layout.topMargin: 10
        Layout.preferredHeight: Gui.controlHeight
        font.pointSize: Gui.fSizeM
        text: "Zurück zum Chart"
        contentItem: ButtonLabel {}
        icon.source: Qt.resolvedUrl("img/arrow-left-circle.svg")
        icon.width: Gui.controlHeight / 2
        icon.height: Gui.controlHeight / 2
        onClicked: browser.chartPage.showChart()
    }

    ListView {
        id: list

        objectName: "chartList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: Chart.metaDataList
        delegate: ChartMetaDelegate {
            required property var modelData

            width: ListView.view.width
            metaData: modelData
            onLoadClicked: name => browser.load(name)
            onDeleteClicked: name => browser.askDelete(name)
            onRenameClicked: name => browser.askRename(name)
        }
    }
}
