pragma Singleton
import QtQml
import tavrik.shell

// What the updates pages share: the package lists as JavaScript, and the
// positions of the updates page in the settings stack and of its four tabs in
// the tab view (each item writes its own when it is created).
QtObject {
    // What the tables show of the package lists (their first rows, each
    // value as far as a cell shows it), converted once per change: each read
    // of Shell's own property converts its whole list again, and the tables'
    // cells read them often. The counts are of the whole lists.
    readonly property var upgradables: Shell.upgradablesShown
    readonly property var installed: Shell.installedShown

    property int updatesOverviewIndex: 0
    property int updatesTabOverviewIndex: 0
    property int updatesTabAvailableIndex: 0
    property int updatesTabInstalledIndex: 0
    property int updatesTabConsoleOutputIndex: 0
}
