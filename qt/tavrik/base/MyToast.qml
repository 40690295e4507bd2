import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.gui

// A short notice on a coloured strip that closes by itself; shows the
// controller's toasts too. A new toast replaces the shown one in place.
// One line, at most as wide as the window: a longer text, or one of more
// lines, shows its first line and ends in "…".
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
        const markup = Gui.isMarkup(text)
        label.textFormat = markup ? Text.RichText : Text.PlainText
        label.text = markup ? firstLine(text) : text
    }

    // Rich text has no line limit or elide of its own: `markup` up to where
    // its second line would begin, and "…" when visible content follows. A
    // line begins at a line break, a rule, a block's start or end (paragraph,
    // heading, list item, table row, …) and, in pre, at "\n".
    function firstLine(markup) {
        const block = /^<\/?(br|hr|p|div|center|h[1-6]|pre|blockquote|ul|ol|li|table|thead|tbody|tfoot|tr)[\s>\/]/i
        const tokens = /<[^>]*>|[^<]+/g
        let shown = false
        let inPre = 0
        let cutAt = -1
        for (let match = tokens.exec(markup); match !== null; match = tokens.exec(markup)) {
            const token = match[0]
            if (token.startsWith("<")) {
                const visible = /^<img[\s>\/]/i.test(token)
                if (visible && cutAt >= 0)
                    return markup.slice(0, cutAt) + "\u2026"
                if (shown && cutAt < 0 && block.test(token))
                    cutAt = match.index
                shown = shown || visible
                if (/^<pre[\s>]/i.test(token))
                    ++inPre
                else if (/^<\/pre[\s>]/i.test(token))
                    inPre = Math.max(0, inPre - 1)
                continue
            }
            let offset = match.index
            const parts = token.split("\n")
            for (let i = 0; i < parts.length; ++i) {
                if (/\S/.test(parts[i])) {
                    if (cutAt >= 0)
                        return markup.slice(0, cutAt) + "\u2026"
                    shown = true
                }
                offset += parts[i].length
                if (inPre && shown && cutAt < 0 && i < parts.length - 1)
                    cutAt = offset
                offset += 1
            }
        }
        return markup
    }

    padding: 0
    width: Math.min(implicitWidth, Common.w1)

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

            width: parent.width
            height: parent.height

            MyIcon {
                id: icon

                source: toast.imgUrl
                size: Qt.size(row.height / 1.5, row.height / 1.5)
                Layout.minimumWidth: implicitWidth
                Layout.leftMargin: 10
                Layout.alignment: Qt.AlignVCenter
            }

            // As wide as the text where the window has room; narrower, the
            // text is cut at its right end.
            RowLayout {
                id: textRow

                spacing: 0
                Layout.fillWidth: true
                // Whole pixels: the layout rounds, and a text a fraction too narrow elides.
                Layout.preferredWidth: Math.ceil(label.implicitWidth)
                Layout.rightMargin: 10
                Layout.alignment: Qt.AlignVCenter

                Label {
                    id: label

                    objectName: "toastLabel"
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    clip: true
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter

                    TextPictures {
                        text: label.text
                    }
                }

                // Rich text does not elide: this shows where the width cuts it.
                Label {
                    objectName: "toastCut"
                    text: "\u2026"
                    visible: label.textFormat === Text.RichText && label.implicitWidth > textRow.width
                    Layout.minimumWidth: implicitWidth
                    Layout.alignment: Qt.AlignVCenter
                }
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
