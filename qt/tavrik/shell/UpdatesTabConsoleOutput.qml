import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.gui
import tavrik.shell

// The updates tab "Ausgabekonsole": the controller's output lines as they
// arrive, standard error in red, to select, copy and clear.
ColumnLayout {
    id: root

    readonly property bool isCurrent: SwipeView.isCurrentItem
    property alias flick: flick
    property bool selectByPointer: false

    // Keeps the last line at the bottom edge, also when the operator has scrolled up.
    function followEnd() {
        flick.contentY = Math.max(0, flick.contentHeight - flick.height)
    }

    onIsCurrentChanged: if (isCurrent) SwipeView.view.setCurrentPage(Gui.PageUpdatesConsole)
    Component.onCompleted: ShellData.updatesTabConsoleOutputIndex = SwipeView.index

    // The console history, one paragraph per text, appended: the document is
    // never rebuilt. The text is the controller's output: shown as it is, the
    // colour is ours.
    ConsoleDocument {
        id: consoleDocument

        textEdit: output
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        Flickable {
            id: flick

            anchors.fill: parent
            clip: true
            flickableDirection: Flickable.VerticalFlick
            contentWidth: width
            contentHeight: output.paintedHeight
            ScrollBar.vertical: ScrollBar {}

            TextEdit {
                id: output

                objectName: "consoleText"
                width: flick.width
                readOnly: true
                textFormat: TextEdit.RichText
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                color: Common.isDarkTheme ? "white" : "black"
                selectByMouse: root.selectByPointer
                persistentSelection: true
                onTextChanged: root.followEnd()

                // A new size lays the whole history out again: a hidden
                // console takes the size when it shows.
                Binding on font.pointSize {
                    value: Gui.fSizeS
                    when: output.visible
                    restoreMode: Binding.RestoreNone
                }
            }
        }

        BusyIndicator {
            objectName: "consoleBusy"
            anchors.centerIn: parent
            running: Shell.locked
        }
    }

    RowLayout {
        Layout.fillWidth: true

        MyGreenCheckButton {
            objectName: "selectTextButton"
            Layout.minimumWidth: 50
            text: "Text selektieren"
            active: root.selectByPointer
            onClicked: root.selectByPointer = !root.selectByPointer
        }

        Button {
            objectName: "copyButton"
            Layout.minimumWidth: 50
            text: "Selektion kopieren"
            contentItem: ButtonLabel {}
            enabled: output.selectedText !== ""
            onClicked: {
                output.copy()
                Common.notify("Text in die Zwischenablage kopiert")
            }
        }

        Button {
            objectName: "clearButton"
            Layout.fillWidth: true
            Layout.minimumWidth: 50
            text: "Ausgabe löschen"
            contentItem: ButtonLabel {}
            icon.source: "qrc:/tavrik/shell/img/trash3.svg"
            enabled: output.length > 0
            onClicked: output.clear()
        }

        Button {
            objectName: "testButton"
            Layout.minimumWidth: 50
            visible: Gui.debug
            text: "Test"
            contentItem: ButtonLabel {}
            onClicked: Shell.toPy(Shell.TestConsole, null)
        }
    }
}
