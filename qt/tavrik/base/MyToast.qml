import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.gui

// A short notice on a coloured strip that closes by itself; shows the
// controller's toasts too. A new toast replaces the shown one in place.
Popup {
    id: toast

    property url imgUrl: "qrc:/tavrik/base/img/save.svg"

    readonly property alias text: label.text
    readonly property alias color: strip.color
    readonly property alias duration: timer.interval

    function notify(text, iconUrl, options = {}) {
        if (iconUrl)
            imgUrl = iconUrl
        strip.color = options.color !== undefined ? options.color : "transparent"
        timer.interval = options.duration ? options.duration : 1000
        show(text)
        open()
        timer.restart()
    }

    function warn(text, duration = 1000) {
        show(text)
        strip.color = Common.colorWarning
        imgUrl = "qrc:/tavrik/base/img/exclamation-triangle.svg"
        open()
        timer.interval = duration
        timer.restart()
    }

    // Markup (what the rich-text gate let through) as rich text: Qt's styled
    // text, the automatic choice, would leave out a span's colour. The format
    // first, so that the text is laid out once.
    function show(text) {
        label.textFormat = Gui.isMarkup(text) ? Text.RichText : Text.PlainText
        label.text = text
    }

    padding: 0

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Rectangle {
            id: strip

            anchors.fill: parent
            color: "transparent"
        }

        RowLayout {
            id: row

            height: parent.height

            MyIcon {
                id: icon

                source: toast.imgUrl
                size: Qt.size(row.height / 1.5, row.height / 1.5)
                Layout.leftMargin: 10
                Layout.alignment: Qt.AlignVCenter
            }

            Label {
                id: label

                objectName: "toastLabel"
                textFormat: Text.PlainText

                TextPictures {
                    text: label.text
                }
                Layout.rightMargin: 10
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    Timer {
        id: timer

        interval: 1000
        onTriggered: toast.close()
    }

    Connections {
        target: Gui

        function onToastNotify(text, iconUrl, colorEnum, duration) {
            let color = Qt.rgba(0, 0, 0, 0)
            if (colorEnum === Gui.ColorGreen)
                color = Material.color(Material.Green)
            else if (colorEnum !== Gui.ColorTransparent)
                console.error("Unbekannten Wert für colorEnum erhalten: " + colorEnum + " (Fallback: transparent)")
            toast.notify(text, iconUrl, { color: color, duration: duration })
        }

        function onToastWarn(text, duration) {
            toast.warn(text, duration)
        }
    }
}
