pragma Singleton
import QtQml

// Positions of the updates page in the settings stack and of its four tabs in
// the tab view; each item writes its own when it is created.
QtObject {
    property int updatesOverviewIndex: 0
    property int updatesTabOverviewIndex: 0
    property int updatesTabAvailableIndex: 0
    property int updatesTabInstalledIndex: 0
    property int updatesTabConsoleOutputIndex: 0
}
