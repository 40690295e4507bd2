import QtQuick
import QtQuick.Layouts
import tavrik.gui

// The "Chart" tab: the process chart with its options and buttons (index 0)
// and the browser of the stored charts (index 1). For now the two pages and
// their page reports.
StackLayout {
    id: root

    readonly property bool isCurrent: StackLayout.isCurrentItem

    onIsCurrentChanged: if (isCurrent) Gui.changePage(chartView.currentPage)

    ColumnLayout {
        id: chartView

        readonly property bool isCurrent: StackLayout.isCurrentItem
        // The page value last reported inside the tab.
        property int currentPage: Gui.PageChart

        function setCurrentPage(pageEnum) {
            currentPage = pageEnum
            if (root.isCurrent)
                Gui.changePage(pageEnum)
        }

        function showChart() {
            root.currentIndex = 0
        }

        onIsCurrentChanged: if (isCurrent) setCurrentPage(Gui.PageChart)
    }

    ChartsBrowser {
        chartPage: chartView
    }
}
