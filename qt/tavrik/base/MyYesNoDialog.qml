import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A question with up to two buttons at the right. Created and destroyed by
// Dialogs; it never grows past the window.
Popup {
    id: dialog

    property alias title: titleLabel.text
    property alias text: textArea.text
    property alias color: titleLabel.fill
    // Button texts; an empty text hides its button.
    property string yes: "OK"
    property string no: ""

    readonly property alias textArea: textArea
    readonly property alias yesButton: yesButton
    readonly property alias noButton: noButton

    signal accepted()
    signal rejected()

    // Without a yes button the question cannot be accepted, only closed.
    // The first answer counts; later ones, also during the closing
    // animation, do nothing.
    function accept() {
        if (priv.answered)
            return
        priv.answered = true
        if (yes !== "")
            accepted()
        close()
    }

    function reject() {
        if (priv.answered)
            return
        priv.answered = true
        rejected()
        close()
    }

    parent: Dialogs.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: 450
    height: Math.min(implicitHeight, parent ? parent.height - 2 * Common.spacing : implicitHeight)
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose

    onAboutToShow: priv.answered = false
    onAboutToHide: priv.answered = true
    onOpened: contentItem.forceActiveFocus()

    QtObject {
        id: priv

        property bool answered: false
    }

    contentItem: ColumnLayout {
        spacing: 5
        Keys.onReturnPressed: dialog.accept()
        Keys.onEnterPressed: dialog.accept()
        Keys.onEscapePressed: dialog.reject()

        DialogTitle {
            id: titleLabel

            objectName: "dialogTitle"
            text: "Titel"
            fill: "blue"
        }

        DialogTextArea {
            id: textArea

            text: "Frage"
        }

        RowLayout {
            Layout.fillWidth: true

            Item { Layout.fillWidth: true }

            // Long button texts from the controller shrink the buttons to the
            // dialog's width, cut short at the end, instead of pushing one out.
            Button {
                id: yesButton

                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                text: dialog.yes
                contentItem: ButtonLabel {}
                visible: dialog.yes !== ""
                onClicked: dialog.accept()
            }

            Button {
                id: noButton

                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                text: dialog.no
                contentItem: ButtonLabel {}
                visible: dialog.no !== ""
                onClicked: dialog.reject()
            }
        }
    }
}
