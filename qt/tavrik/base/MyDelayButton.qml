import QtQuick
import QtQuick.Controls

// Fires myActivated() at the release of a press held for the whole delay.
DelayButton {
    id: control

    signal myActivated()

    property bool reachedEnd: false

    checkable: false
    contentItem: ButtonLabel {}

    onPressed: reachedEnd = false
    onActivated: reachedEnd = true
    // pressX/pressY hold the release point here: a release outside fires nothing,
    // also when no move event came before it.
    onReleased: {
        if (reachedEnd && contains(Qt.point(pressX, pressY)))
            control.myActivated()
    }
    onClicked: checked = false
}
