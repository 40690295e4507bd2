import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The heading of a message or question dialog: white on the dialog's colour,
// as wide as the dialog. A long title wraps (a word wider than the dialog
// breaks where it must) onto at most three lines, the last ending in "…", so
// that the text and the buttons below keep their room.
Label {
    id: title

    property alias fill: background.color

    Layout.fillWidth: true
    wrapMode: Text.Wrap
    maximumLineCount: 3
    elide: Text.ElideRight
    padding: 3
    font.pointSize: 16
    color: "white"
    background: Rectangle {
        id: background
    }

    TextPictures {
        text: title.text
    }
}
