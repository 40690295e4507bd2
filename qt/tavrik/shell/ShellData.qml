pragma Singleton
import QtQml
import tavrik.shell

// What the updates pages share: the package lists as JavaScript, and the
// positions of the updates page in the settings stack and of its four tabs in
// the tab view (each item writes its own when it is created).
QtObject {
    // Converted once per change: each read of Shell's own property converts
    // its whole list again, and the tables' cells and counts read them often.
    readonly property var upgradables: Shell.upgradables
    readonly property var installed: Shell.installed

    property int updatesOverviewIndex: 0
    property int updatesTabOverviewIndex: 0
    property int updatesTabAvailableIndex: 0
    property int updatesTabInstalledIndex: 0
    property int updatesTabConsoleOutputIndex: 0
}
