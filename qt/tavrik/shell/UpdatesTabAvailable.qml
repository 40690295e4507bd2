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

    readonly property var rows: PackageRows.upgradable(ShellData.upgradables)
    readonly property var versions: rows.map(row => row.versionNew).concat(rows.map(row => row.versionOld))

    onIsCurrentChanged: {
        if (isCurrent) {
            console.debug("tab available")
            SwipeView.view.setCurrentPage(Gui.PageUpdatesAvailable)
        }
    }
    Component.onCompleted: ShellData.updatesTabAvailableIndex = SwipeView.index

    headerModel: ["Paketname", "Version", "installiert", "Priorität", "Änderungen", "Changelog einsehen"]
    // The version columns: each version whole where the page has room, else
    // broken after its separators.
    headerMinWidths: {
        void packageTable.fontMetrics.font
        const part = PackageRows.widestVersionPart(versions, packageTable.fontMetrics)
        return [120, part, part, 0, 200, changelogButtonWidth]
    }
    headerPreferredWidths: {
        void packageTable.fontMetrics.font
        const whole = PackageRows.widestVersion(versions, packageTable.fontMetrics)
        return [-1, whole, whole]
    }
    headerFillWidths: [false, false, false, false, true, false]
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
            column: 1

            UpdatesVersionDelegate { table: tab.packageTable }
        }
        DelegateChoice {
            column: 2

            UpdatesVersionDelegate { table: tab.packageTable }
        }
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
