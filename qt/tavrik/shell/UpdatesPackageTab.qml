import QtQuick
import QtQuick.Controls
import tavrik.base
import tavrik.shell

// A table tab of the updates page: the package table, and in its place the
// changelog the operator asked for from one of its rows.
SwipeView {
    id: tab

    readonly property bool isCurrent: SwipeView.isCurrentItem
    readonly property alias packageTable: packageTable
    readonly property alias table: packageTable.tableView
    readonly property alias changelogView: changelogView
    property alias headerModel: packageTable.headerModel
    property alias headerMinWidths: packageTable.headerMinWidths
    property alias headerFillWidths: packageTable.headerFillWidths
    property alias rowsCut: packageTable.rowsCut
    property alias model: packageTable.model
    property alias delegate: packageTable.delegate

    // Returns once the controller has answered; its changelog is then shown.
    function showChangelog(action, payload) {
        Shell.toPy(action, payload)
        currentIndex = 1
    }

    interactive: false
    clip: true

    MyTable {
        id: packageTable
    }

    UpdatesChangelogFlick {
        id: changelogView

        backBtn.onClicked: tab.currentIndex = 0
    }
}
