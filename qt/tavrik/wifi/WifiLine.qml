import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.base

// One network in a row: its name, link quality, band and a button. SSIDs come
// from the air, so every text is shown as it is, markup and all.
Rectangle {
    id: line

    property alias ssid: ssidLabel.text
    property alias quality: qualityLabel.text
    property bool is5GHz: false
    property alias btn: button

    implicitHeight: 40
    color: Common.bg1

    // The columns keep their widths at larger fonts, so that rows stay aligned.
    TextMetrics {
        id: widest

        font: qualityLabel.font
        text: "100%"
    }

    TextMetrics {
        id: band

        font: qualityLabel.font
        text: "5GHz"
    }

    RowLayout {
        anchors.fill: parent

        Label {
            id: ssidLabel

            objectName: "ssidLabel"
            Layout.fillWidth: true
            Layout.leftMargin: 5
            font.pointSize: 12
            // One line: a name with line breaks shows its first, ending in "…".
            maximumLineCount: 1
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: "essid"
        }

        Label {
            id: qualityLabel

            objectName: "qualityLabel"
            Layout.preferredWidth: Math.max(40, Math.ceil(widest.advanceWidth) + 5)
            textFormat: Text.PlainText
            text: "quality"
        }

        Label {
            objectName: "bandLabel"
            Layout.preferredWidth: Math.max(40, Math.ceil(band.advanceWidth) + 5)
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            textFormat: Text.PlainText
            text: line.is5GHz ? "5GHz" : ""
        }

        Button {
            id: button

            objectName: "lineButton"
            Layout.preferredWidth: 100
            // Never cut its text short.
            Layout.minimumWidth: implicitWidth
            Layout.preferredHeight: line.implicitHeight
            topInset: 0
            bottomInset: 0
            text: "dis/connect"
            contentItem: ButtonLabel {}
        }
    }
}
