import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.chart
import tavrik.components

// One stored chart of the browser: name and status on a header coloured by
// the run's outcome, date and time, duration, and its three requests. The
// row only announces the requests: rows are recreated with every change of
// the list, the browser outlives them.
Item {
    id: row

    // The stored chart shown; null while there is none.
    property ChartMetaData metaData: null
    readonly property string name: metaData ? metaData.name : ""

    signal loadClicked(string name)
    signal deleteClicked(string name)
    signal renameClicked(string name)

    // "62 Minuten und 5 Sekunden"; minutes are not carried into hours.
    function durStr(dur) {
        const mins = Math.trunc(dur / 60)
        const secs = Math.trunc(dur % 60)
        if (mins !== 0 && secs !== 0)
            return mins + " Minuten und " + secs + " Sekunden"
        if (mins !== 0)
            return mins + " Minuten"
        if (secs !== 0)
            return secs + " Sekunden"
        return "weniger als eine Sekunde"
    }

    function colorFromResult(result) {
        switch (result) {
        case "success": return "lightgreen"
        case "warning": return Qt.lighter("orange", 1.5)
        case "error": return "lightcoral"
        default: return "lightblue"
        }
    }

    implicitHeight: box.implicitHeight + 5

    TavrikBox {
        id: box

        anchors.left: parent.left
        anchors.right: parent.right

        Label {
            objectName: "chartHeader"
            Layout.fillWidth: true
            // At most three lines, the last ending in "…" (a long word wraps
            // anywhere, in time that grows with the square of its length).
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            padding: 3
            color: "black"
            textFormat: Text.PlainText
            text: row.name + " - " + (row.metaData ? row.metaData.status : "")
            background: Rectangle {
                objectName: "chartHeaderBackground"
                color: row.colorFromResult(row.metaData ? row.metaData.result : "")
            }
        }

        Label {
            objectName: "chartDateTime"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: "Datum/Zeit: " + (row.metaData ? row.metaData.dateTimeStr : "")
        }

        Label {
            objectName: "chartDuration"
            Layout.fillWidth: true
            text: "Prozessdauer: " + row.durStr(row.metaData ? row.metaData.duration : 0)
        }

        RowLayout {
            Layout.fillWidth: true

            Button {
                objectName: "loadButton"
                text: "laden"
                contentItem: ButtonLabel {}
                onClicked: row.loadClicked(row.name)
            }

            Button {
                objectName: "deleteButton"
                text: "löschen"
                contentItem: ButtonLabel {}
                onClicked: row.deleteClicked(row.name)
            }

            Button {
                objectName: "renameButton"
                text: "umbenennen"
                contentItem: ButtonLabel {}
                onClicked: row.renameClicked(row.name)
            }
        }
    }
}
