import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base
import tavrik.gui
import tavrik.shell

// The changelog the controller fetched last: one block per entry, its heading
// in the colour of its urgency over its numbered changes, below the button
// back to the table.
ColumnLayout {
    id: root

    property alias backBtn: backButton

    // The entry's texts are the package maker's: shown as they are, the
    // markup around them is ours.
    function heading(entry) {
        const text = value => Gui.escapedRichText(String(value))
        return "<b>" + text(entry.name) + "</b> / " + text(entry.distribution) + " - " + text(entry.version)
            + " - " + text(entry.date) + " - Dringlichkeit: <font color=\"" + entry.color + "\">"
            + text(entry.urgencyStr) + "</font>"
    }

    Button {
        id: backButton

        objectName: "backButton"
        Layout.fillWidth: true
        text: "Zurück zur Tabelle"
        contentItem: ButtonLabel {}
        icon.source: "qrc:/tavrik/shell/img/arrow-left.svg"
    }

    // A list view: a changelog may hold thousands of entries, and only the
    // blocks in view exist.
    Item {
        objectName: "changelogFlick"
        Layout.fillWidth: true
        Layout.fillHeight: true

        MyGradientBoxTop {
            active: !blocks.atYBeginning
        }

        MyGradientBoxBottom {
            active: !blocks.atYEnd
        }

        ListView {
            id: blocks

            objectName: "changelogBlocks"
            z: -1
            anchors.fill: parent
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: Shell.changelogs

            delegate: Rectangle {
                id: entryBlock

                required property int index
                required property ChangelogEntry modelData

                width: ListView.view.width
                implicitHeight: block.implicitHeight + 10
                color: entryBlock.index % 2 === 1 ? Common.bg2 : "transparent"

                ColumnLayout {
                    id: block

                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0

                    Label {
                        objectName: "changelogHeading"
                        Layout.fillWidth: true
                        Layout.margins: 10
                        textFormat: Text.StyledText
                        wrapMode: Text.WordWrap
                        text: root.heading(entryBlock.modelData)
                    }

                    Repeater {
                        model: entryBlock.modelData.changes

                        RowLayout {
                            id: changeRow

                            required property int index
                            required property string modelData

                            Layout.fillWidth: true
                            Layout.leftMargin: 10

                            Label {
                                Layout.alignment: Qt.AlignTop
                                text: (changeRow.index + 1) + ": "
                            }

                            Label {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                text: changeRow.modelData
                            }
                        }
                    }
                }
            }
        }
    }
}
