import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Asks for one line of text. Veils the window above the on-screen keyboard
// and leaves the keyboard usable: its inner popup is not modal.
Rectangle {
    id: dialog

    property alias title: titleLabel.text
    property alias text: textLabel.text
    property alias color: titleLabel.fill
    property alias input: field
    property alias value: field.text
    // While not empty, the input cannot be accepted; callers may set it.
    property alias errorText: errorLabel.text
    readonly property string stdYes: "OK"
    readonly property string stdNo: "Abbrechen"
    readonly property color stdColor: "grey"
    property string yes: stdYes
    property string no: stdNo
    property bool required: true
    property int popupWidth: 450
    property bool password: false

    readonly property string requiredText: "Es ist eine Eingabe erforderlich"
    readonly property alias yesButton: yesButton
    readonly property alias noButton: noButton
    readonly property alias eyeButton: eyeButton
    readonly property alias popup: popup

    signal accepted(text: string)
    signal rejected()
    signal opened()
    signal closed()

    function open() {
        popup.open()
    }

    function close() {
        popup.close()
    }

    // The first answer counts; later ones, also during the closing
    // animation, do nothing. A refused empty input is no answer.
    function accept() {
        if (priv.answered)
            return
        if (required && field.text === "") {
            errorText = requiredText
            field.forceActiveFocus()
            return
        }
        priv.answered = true
        errorText = ""
        accepted(field.text)
        close()
    }

    // Enter does what the yes button does: nothing while it is disabled.
    function acceptByKey() {
        if (yesButton.enabled)
            accept()
    }

    function reject() {
        if (priv.answered)
            return
        priv.answered = true
        errorText = ""
        rejected()
        close()
    }

    function reset() {
        console.log("input dialog resetted")
        password = false
        field.text = ""
        errorText = ""
        title = ""
        text = ""
        color = stdColor
        yes = stdYes
        no = stdNo
    }

    function applyEchoMode() {
        field.echoMode = password ? TextInput.Password : TextInput.Normal
    }

    parent: Dialogs.overlay
    width: parent ? parent.width : 0
    height: Common.mainHeight
    opacity: 0.5
    visible: popup.visible

    onPasswordChanged: applyEchoMode()
    Component.onCompleted: applyEchoMode()

    QtObject {
        id: priv

        property bool answered: false
    }

    MouseArea {
        anchors.fill: parent
    }

    Popup {
        id: popup

        width: dialog.popupWidth
        x: (dialog.width - width) / 2
        y: (dialog.height - implicitHeight) / 2
        modal: false
        closePolicy: Popup.NoAutoClose
        focus: true

        onAboutToShow: priv.answered = false
        onAboutToHide: priv.answered = true
        onOpened: {
            field.forceActiveFocus()
            dialog.opened()
        }
        onClosed: dialog.closed()

        contentItem: ColumnLayout {
            spacing: 5

            DialogTitle {
                id: titleLabel

                objectName: "dialogTitle"
                fill: dialog.stdColor
            }

            Label {
                id: textLabel

                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(100 - field.height, implicitHeight)
                wrapMode: Text.WordWrap
            }

            TextField {
                id: field

                // Also regains the focus when a popup above this one closes.
                focus: true
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase
                onAccepted: dialog.acceptByKey()
                Keys.onEscapePressed: dialog.reject()
                onTextEdited: {
                    if (dialog.required)
                        dialog.errorText = text === "" ? dialog.requiredText : ""
                }
            }

            Label {
                id: errorLabel

                Layout.fillWidth: true
                visible: text !== ""
                wrapMode: Text.WordWrap
                color: Material.color(Material.Red)
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: yesButton.height

                Button {
                    id: yesButton

                    anchors.right: parent.right
                    text: dialog.yes
                    contentItem: ButtonLabel {}
                    enabled: dialog.errorText === ""
                    onClicked: dialog.accept()
                }

                Button {
                    id: noButton

                    anchors.right: yesButton.left
                    anchors.rightMargin: 5
                    text: dialog.no
                    contentItem: ButtonLabel {}
                    visible: dialog.no !== ""
                    onClicked: dialog.reject()
                }

                ToolButton {
                    id: eyeButton

                    anchors.right: noButton.left
                    anchors.rightMargin: 5
                    anchors.verticalCenter: yesButton.verticalCenter
                    visible: dialog.password
                    checkable: true
                    icon.source: checked ? "qrc:/tavrik/base/img/eye-slash.svg" : "qrc:/tavrik/base/img/eye.svg"
                    onToggled: field.echoMode = checked ? TextInput.Normal : TextInput.Password
                }
            }
        }
    }
}
