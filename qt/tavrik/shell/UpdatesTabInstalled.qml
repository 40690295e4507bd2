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

    readonly property var rows: PackageRows.installed(ShellData.installed)
    readonly property var versions: rows.map(row => row.version)

    onIsCurrentChanged: if (isCurrent) SwipeView.view.setCurrentPage(Gui.PageUpdatesInstalled)
    Component.onCompleted: ShellData.updatesTabInstalledIndex = SwipeView.index

    headerModel: ["Paketname", "Version", "Architektur", "Beschreibung", "Changelog einsehen"]
    // The version column: each version whole where the page has room, else
    // broken after its separators.
    headerMinWidths: {
        void packageTable.fontMetrics.font
        return [120, PackageRows.widestVersionPart(versions, packageTable.fontMetrics), 0, 200, changelogButtonWidth]
    }
    headerPreferredWidths: {
        void packageTable.fontMetrics.font
        return [-1, PackageRows.widestVersion(versions, packageTable.fontMetrics)]
    }
    headerFillWidths: [false, false, false, true, false]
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
            column: 1

            UpdatesVersionDelegate { table: tab.packageTable }
        }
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
