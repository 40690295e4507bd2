import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The power button's choice between shutting down and restarting.
BasePopup {
    id: popup

    function customAccept() {
        Dialogs.poweroffQuestion()
        accept()
    }

    Button {
        text: "Herunterfahren"
        contentItem: ButtonLabel {}
        Layout.fillWidth: true
        onClicked: {
            Dialogs.poweroffQuestion()
            popup.close()
        }
    }

    Button {
        text: "Neu starten"
        contentItem: ButtonLabel {}
        Layout.fillWidth: true
        onClicked: {
            Dialogs.rebootQuestion()
            popup.close()
        }
    }
}
