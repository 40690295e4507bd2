import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A message with an optional details or traceback section. Created and
// destroyed by Dialogs; it never grows past the window.
Popup {
    id: dialog

    property alias title: titleLabel.text
    property alias text: textArea.text
    property string details: ""
    // A list of traceback frames (file, func, lineNo, lineStr, pathAbs, pathRel).
    property var traceback: null
    // Whether outer frames were left out of the traceback: a line "…" above the frames says so.
    property bool tracebackCut: false
    property alias color: titleLabel.fill
    property alias time: timeLabel.text

    readonly property bool hasDetails: details !== ""
    readonly property bool hasTraceback: !hasDetails && !!traceback
    readonly property alias textArea: textArea
    readonly property alias okButton: okButton

    function accept() {
        close()
    }

    function reject() {
        close()
    }

    // What the section lists: the details, or the traceback's heading and frames.
    function sectionLines() {
        if (hasDetails)
            return [details]
        if (!hasTraceback)
            return []
        const heading = ["Traceback (letzter Aufruf zum Schluss):"].concat(tracebackCut ? ["\u2026"] : [])
        return heading.concat(Array.from(traceback, frameText))
    }

    function frameText(frame) {
        const pathRel = String(frame.pathRel ?? "")
        const file = pathRel.startsWith(".") ? String(frame.pathAbs ?? "") : pathRel
        let line = "Datei " + file + ", Zeile " + frame.lineNo + ", in Funktion " + frame.func
        if (frame.lineStr)
            line += ":\n  " + frame.lineStr
        return line
    }

    parent: Dialogs.overlay
    anchors.centerIn: parent
    width: Math.min(450, Common.w1)
    height: Math.min(implicitHeight, parent ? parent.height - 2 * Common.spacing : implicitHeight)
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose

    contentItem: ColumnLayout {
        spacing: 5
        focus: true
        Keys.onReturnPressed: dialog.accept()
        Keys.onEnterPressed: dialog.accept()
        Keys.onEscapePressed: dialog.reject()

        DialogTitle {
            id: titleLabel

            objectName: "dialogTitle"
            text: "Titel"
            fill: "grey"
        }

        DialogTextArea {
            id: textArea

            text: "Text"
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                id: timeLabel

                objectName: "timeLabel"

                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
            }

            Button {
                id: tracebackButton

                objectName: "tracebackButton"

                text: "Traceback"
                contentItem: ButtonLabel {}
                checkable: true
                visible: dialog.hasTraceback
            }

            Button {
                id: detailsButton

                objectName: "detailsButton"

                text: "Details"
                contentItem: ButtonLabel {}
                checkable: true
                visible: dialog.hasDetails
            }

            Button {
                id: okButton

                text: "OK"
                contentItem: ButtonLabel {}
                onClicked: dialog.accept()
            }
        }

        Flickable {
            id: section

            objectName: "section"

            visible: tracebackButton.checked || detailsButton.checked
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(200, contentHeight)
            contentWidth: width
            contentHeight: sectionLoader.implicitHeight
            clip: true
            flickableDirection: Flickable.VerticalFlick
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: section.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            // Made when it is first shown: laying out a traceback's frames
            // costs what their texts cost, hidden or not.
            Loader {
                id: sectionLoader

                width: section.width
                active: false

                sourceComponent: Column {
                    id: sectionColumn

                    objectName: "sectionColumn"

                    width: sectionLoader.width

                    Repeater {
                        model: dialog.sectionLines()

                        Label {
                            required property var modelData

                            width: sectionColumn.width
                            wrapMode: Text.WordWrap
                            text: modelData
                            // Traceback lines come from outside: shown as they are, never as markup.
                            textFormat: dialog.hasDetails ? Text.AutoText : Text.PlainText
                        }
                    }
                }
            }

            onVisibleChanged: {
                if (visible)
                    sectionLoader.active = true
            }
        }
    }

    onClosed: sectionLoader.active = false
}
