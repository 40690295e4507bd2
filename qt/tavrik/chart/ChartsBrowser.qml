import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import tavrik.gui

// The browser of the stored charts: for now its page report and the way back.
ColumnLayout {
    required property Item chartPage
    readonly property bool isCurrent: StackLayout.isCurrentItem

    onIsCurrentChanged: if (isCurrent) chartPage.setCurrentPage(Gui.PageChartsList)

    Button {
        objectName: "backToChartButton"
        Layout.fillWidth: true
        text: "Zurück zum Chart"
        onClicked: chartPage.showChart()
    }

    Item {
        Layout.fillHeight: true
    }
}
