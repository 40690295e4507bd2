import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Material
import QtQuick.Templates as T
import "texts.js" as Texts

// The content item of every button, tool button, tab button, delay button,
// switch, check box and list entry of the panel: the control's icon and its
// text, the text always shown as written. Qt's own button label reads a text
// that looks like markup as rich text (an image tag in it crashes Qt 6.4) and
// an '&' as a shortcut mark; names from the controller or the air must never
// be taken that way. Laid out and coloured as the Material style does it for
// that kind of control.
//
//     Button { text: dout.name; contentItem: ButtonLabel {} }
Item {
    id: content

    // The control shown; the content item's parent is its control.
    property T.AbstractButton control: parent as T.AbstractButton
    property int display: control ? control.display : T.AbstractButton.TextOnly
    // Switches, check boxes and list entries set their text beside the
    // indicator at the left; buttons centre it.
    property int alignment: control && control.indicator ? Qt.AlignLeft | Qt.AlignVCenter : Qt.AlignCenter
    property color color: {
        if (!control)
            return Material.foreground
        const style = control.Material
        if (!control.enabled)
            return style.hintTextColor
        if (control instanceof T.TabButton)
            return control.down || control.checked ? style.accentColor : style.foreground
        if (control instanceof T.ToolButton)
            return control.checked || control.highlighted ? style.accent : style.foreground
        if (control instanceof T.Button) {
            if (control.highlighted)
                return control.flat ? style.accentColor : style.primaryHighlightedTextColor
            return style.foreground
        }
        return style.foreground
    }
    property real leftPadding: mirrored ? 0 : indicatorPadding
    property real rightPadding: mirrored ? indicatorPadding : 0

    readonly property alias label: label
    readonly property alias image: image

    readonly property bool mirrored: control ? control.mirrored : false
    // A control on a page not yet shown takes the room it will take when
    // shown: its indicator counts while the control itself is hidden (a
    // layout laid out before then kept the narrower size, the text cut short).
    readonly property real indicatorPadding: control && control.indicator
                                             && (control.indicator.visible || !control.visible)
                                             ? control.indicator.width + control.spacing : 0
    readonly property bool showIcon: control !== null && display !== T.AbstractButton.TextOnly
                                     && (String(control.icon.source) !== "" || control.icon.name !== "")
    readonly property bool showText: control !== null && display !== T.AbstractButton.IconOnly && control.text !== ""
    readonly property bool under: display === T.AbstractButton.TextUnderIcon
    // One elided line: of a longer text it shows its first textLimit
    // characters and "…" (Qt shapes the whole text at every change).
    readonly property int textLimit: 1000
    readonly property string shownText: Texts.cut(control ? control.text : "", textLimit)

    readonly property real iconWidth: showIcon ? image.implicitWidth : 0
    readonly property real iconHeight: showIcon ? image.implicitHeight : 0
    readonly property real gap: showIcon && showText && iconWidth > 0 ? control.spacing : 0
    readonly property real availableWidth: Math.max(0, width - leftPadding - rightPadding)
    readonly property real textWidth: showText ? Math.min(label.implicitWidth,
                                                          Math.max(0, availableWidth - (under ? 0 : iconWidth + gap))) : 0
    readonly property real textHeight: showText ? label.implicitHeight : 0
    readonly property real blockWidth: under ? Math.max(iconWidth, textWidth) : iconWidth + gap + textWidth
    readonly property real blockHeight: under ? iconHeight + gap + textHeight : Math.max(iconHeight, textHeight)
    readonly property bool alignedLeft: (alignment & Qt.AlignLeft) ? !mirrored : (alignment & Qt.AlignRight) ? mirrored : false
    readonly property bool alignedRight: (alignment & Qt.AlignRight) ? !mirrored : (alignment & Qt.AlignLeft) ? mirrored : false
    readonly property real blockX: leftPadding + (alignedLeft ? 0 : alignedRight ? availableWidth - blockWidth
                                                                                  : (availableWidth - blockWidth) / 2)
    readonly property real blockY: (height - blockHeight) / 2

    implicitWidth: leftPadding + rightPadding
                   + (under ? Math.max(iconWidth, showText ? label.implicitWidth : 0)
                            : iconWidth + gap + (showText ? label.implicitWidth : 0))
    implicitHeight: blockHeight

    IconImage {
        id: image

        visible: content.showIcon
        x: content.under ? content.blockX + (content.blockWidth - width) / 2
                         : content.mirrored ? content.blockX + content.blockWidth - width : content.blockX
        y: content.under ? content.blockY : content.blockY + (content.blockHeight - height) / 2
        width: implicitWidth
        height: implicitHeight
        name: content.control ? content.control.icon.name : ""
        source: content.control && content.showIcon ? content.control.icon.source : ""
        color: content.control ? content.control.icon.color : "transparent"
        cache: content.control ? content.control.icon.cache : true
        sourceSize.width: content.control ? content.control.icon.width : 0
        sourceSize.height: content.control ? content.control.icon.height : 0
    }

    Text {
        id: label

        visible: content.showText
        x: content.under ? content.blockX + (content.blockWidth - width) / 2
                         : content.mirrored ? content.blockX : content.blockX + content.iconWidth + content.gap
        y: content.under ? content.blockY + content.iconHeight + content.gap
                         : content.blockY + (content.blockHeight - height) / 2
        width: content.textWidth
        height: content.textHeight
        text: content.shownText
        textFormat: Text.PlainText
        font: content.control ? content.control.font : Qt.font({})
        color: content.color
        elide: Text.ElideRight
        horizontalAlignment: content.alignedLeft ? Text.AlignLeft : content.alignedRight ? Text.AlignRight
                                                                                          : Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
