import QtQuick
import QtQuick.Layouts
import tavrik.base

// The vertically scrolling body of a page, with a hint at each edge that can
// still be scrolled past.
Item {
    id: root

    default property alias content: column.data
    property alias spacing: column.spacing
    readonly property alias flickable: flickable

    MyGradientBoxTop {
        active: !flickable.atYBeginning
    }

    MyGradientBoxBottom {
        active: !flickable.atYEnd
    }

    Flickable {
        id: flickable

        z: -1
        anchors.fill: parent
        flickableDirection: Flickable.VerticalFlick
        interactive: contentHeight > height
        clip: true
        contentHeight: column.implicitHeight
        contentWidth: width

        ColumnLayout {
            id: column

            width: flickable.width
        }
    }
}
