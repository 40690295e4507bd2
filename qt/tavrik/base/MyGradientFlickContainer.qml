import QtQuick

// Loads a scrollable item and shows a hint at each edge it can still be scrolled past.
Item {
    id: container

    // The scrollable content: a Flickable, optionally with a bool `disableFlick`.
    property alias flickable: loader.sourceComponent

    readonly property alias topHint: topHint
    readonly property alias bottomHint: bottomHint
    readonly property alias item: loader.item

    MyGradientBoxTop {
        id: topHint

        active: loader.item !== null && !loader.item.atYBeginning && loader.item.disableFlick !== true
    }

    MyGradientBoxBottom {
        id: bottomHint

        active: loader.item !== null && !loader.item.atYEnd && loader.item.disableFlick !== true
    }

    Loader {
        id: loader

        z: -1
        anchors.fill: parent
    }
}
