import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import tavrik.base
import tavrik.gui
import tavrik.shell
import "packagerows.js" as PackageRows

// The updates tab "Installiert": the maker's installed packages and their
// changelogs.
UpdatesPackageTab {
    id: tab

    // The table's rows, made of what Shell hands the tables.
    readonly property var rows: PackageRows.installed(ShellData.installed)

    onIsCurrentChanged: if (isCurrent) SwipeView.view.setCurrentPage(Gui.PageUpdatesInstalled)
    Component.onCompleted: ShellData.updatesTabInstalledIndex = SwipeView.index

    headerModel: ["Paketname", "Version", "Architektur", "Beschreibung", "Changelog einsehen"]
    headerMinWidths: [120, 0, 0, 200]
    headerFillWidths: [false, false, false, true, false]
    rowsCut: PackageRows.rowsCut(Shell.installedCount)
    model: TableModel {
        TableModelColumn { display: "name" }
        TableModelColumn { display: "version" }
        TableModelColumn { display: "arch" }
        TableModelColumn { display: "description" }
        TableModelColumn { display: "name2" }

        rows: tab.rows
    }
    delegate: DelegateChooser {
        DelegateChoice {
            column: 4

            MyTableChangelogBtnDelegate {
                id: cell

                table: tab.packageTable
                btn.onClicked: tab.showChangelog(Shell.LocalChangelog, Shell.installedEntry(cell.row, "name2").name2)
            }
        }
        DelegateChoice {
            MyTableDefaultDelegate { table: tab.packageTable }
        }
    }
}
