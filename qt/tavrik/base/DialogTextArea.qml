import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The rich text of a dialog: at least 100 high, and scrolled inside the
// dialog when the window leaves less room than the text needs.
Flickable {
    id: area

    property alias text: label.text
    property alias label: label

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredHeight: Math.max(100, label.implicitHeight)
    implicitWidth: label.implicitWidth
    contentWidth: width
    contentHeight: label.implicitHeight
    clip: true
    interactive: contentHeight > height
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: area.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    Label {
        id: label

        width: area.width
        wrapMode: Text.WordWrap
        textFormat: Text.RichText

        TextPictures {
            text: label.text
        }
    }
}
