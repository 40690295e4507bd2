import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings

// The on-screen keyboard along the bottom edge of the window's content: it
// lies just below the visible area until Qt Virtual Keyboard activates it,
// then slides up, and back down when it is deactivated.
InputPanel {
    id: inputPanel

    x: 0
    y: parent.height
    // Drawn only while it is up or sliding: a hidden keyboard costs no frame time.
    visible: active || (parent !== null && y < parent.height)
    z: 99
    width: parent.width
    externalLanguageSwitchEnabled: true

    states: State {
        name: "visible"
        when: inputPanel.active
        PropertyChanges {
            target: inputPanel
            y: inputPanel.parent.height - inputPanel.height
        }
    }
    transitions: Transition {
        from: ""
        to: "visible"
        reversible: true
        NumberAnimation {
            properties: "y"
            duration: 250
            easing.type: Easing.InOutQuad
        }
    }

    // A German panel types German (umlauts, ß), whatever the system's locale.
    // Called once the panel exists entirely: a switch while the first layout
    // is still being created in the background destroys that half-built
    // layout, which can crash Qt's layouts.
    function typeGerman() {
        VirtualKeyboardSettings.locale = "de_DE"
    }
}
