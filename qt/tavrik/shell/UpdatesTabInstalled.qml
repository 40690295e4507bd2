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

        rows: PackageRows.installed(ShellData.installed)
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
