import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.gui

// The panel's main window.
ApplicationWindow {
    id: window

    width: 800
    height: 1200
    visible: true
    title: Gui.title
    visibility: Gui.fullscreen ? Window.FullScreen : Window.AutomaticVisibility
    font.pointSize: Gui.fSizeS
    Material.theme: Gui.darkThemeEnabled ? Material.Dark : Material.Light

    ListModel { id: messages }

    Connections {
        target: Gui
        function onMessage(title, text, category, id) {
            messages.append({ title: title, text: text, category: category })
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Label {
            text: Gui.title
            font.pointSize: Gui.hSize
            font.bold: true
        }
        Label { text: Gui.status; textFormat: Text.PlainText }
        Label { text: Gui.status2; textFormat: Text.PlainText }

        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            clip: true
            model: messages
            delegate: Label {
                width: ListView.view.width
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                text: "<b>" + model.title.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b><br>" + model.text
            }
        }
    }
}
