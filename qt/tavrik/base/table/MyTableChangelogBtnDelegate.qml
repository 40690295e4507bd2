import QtQuick
import QtQuick.Controls
import tavrik.base

// The page sets the click handler through `btn`.
MyTableDelegateContainer {
    id: cell

    property alias btn: button

    Button {
        id: button

        text: "Changelog"
        contentItem: ButtonLabel {}
        enabled: !!cell.model.display
        padding: 0
        leftInset: 0
        rightInset: 5
        topInset: 0
        bottomInset: 0
        // The row height decides the button's height.
        implicitHeight: 10
    }
}
