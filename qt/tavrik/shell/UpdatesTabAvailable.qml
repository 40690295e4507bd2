import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import tavrik.base
import tavrik.gui
import tavrik.shell
import "packagerows.js" as PackageRows

// The updates tab "Verfügbar": the packages with an update, their urgency and
// latest changes, and their changelogs.
UpdatesPackageTab {
    id: tab

    // The table's rows, made of what Shell hands the tables.
    readonly property var rows: PackageRows.upgradable(ShellData.upgradables)

    onIsCurrentChanged: {
        if (isCurrent) {
            console.debug("tab available")
            SwipeView.view.setCurrentPage(Gui.PageUpdatesAvailable)
        }
    }
    Component.onCompleted: ShellData.updatesTabAvailableIndex = SwipeView.index

    headerModel: ["Paketname", "Version", "installiert", "Priorität", "Änderungen", "Changelog einsehen"]
    headerMinWidths: [120, 0, 0, 0, 200]
    headerFillWidths: [false, false, false, false, true, false]
    rowsCut: PackageRows.rowsCut(Shell.upgradablesCount)
    model: TableModel {
        TableModelColumn { display: "name" }
        TableModelColumn { display: "versionNew" }
        TableModelColumn { display: "versionOld" }
        TableModelColumn { display: "urgency" }
        TableModelColumn { display: "lastChange" }
        TableModelColumn { display: "changelogAvailable" }

        rows: tab.rows
    }
    delegate: DelegateChooser {
        DelegateChoice {
            column: 3

            MyTableUrgencyDelegate { table: tab.packageTable }
        }
        DelegateChoice {
            column: 4

            MyTableTextListDelegate { table: tab.packageTable }
        }
        DelegateChoice {
            column: 5

            MyTableChangelogBtnDelegate {
                id: cell

                table: tab.packageTable
                btn.onClicked: tab.showChangelog(Shell.Changelog,
                                                 Shell.upgradableEntry(cell.row, "changelogAvailable").changelogAvailable)
            }
        }
        DelegateChoice {
            MyTableDefaultDelegate { table: tab.packageTable }
        }
    }
}
