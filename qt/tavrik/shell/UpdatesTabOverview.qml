import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.base
import tavrik.components
import tavrik.gui
import tavrik.shell

// The updates tab "Übersicht": how many updates are available and how many
// packages are installed, the switch of the "testing" component (behind a
// password the controller checks) and the button that clears the cache.
TavrikFlickable {
    id: page

    readonly property bool isCurrent: SwipeView.isCurrentItem
    readonly property int updateCount: Shell.upgradablesCount
    readonly property int installedCount: Shell.installedCount

    function updatesText(count) {
        if (count > 1)
            return "Es sind Updates für " + count + " Tavrik-Pakete verfügbar"
        if (count === 1)
            return "Es ist ein Update für ein Tavrik-Paket verfügbar"
        return "Es sind aktuell keine Updates verfügbar"
    }

    // The typed password goes to the controller and nowhere else.
    function askForTestingPassword() {
        const title = Shell.testingRepoEnabled ? "'testing'-Komponente deaktivieren"
                                               : "'testing'-Komponente aktivieren"
        const dialog = Dialogs.input(title,
            "<i>Die Aktivierung der 'testing'-Komponente ist nicht für den Produktivbetrieb vorgesehen. "
            + "Sie dient zum Testen neuer Funktionen und Bugfixes, und sollte nur bei Bedarf (de)aktiviert "
            + "werden.</i><br><b>Passwort erforderlich (Kann von Fa. Tavrik auch per Fernwartung [de]aktiviert "
            + "werden)</b>",
            { category: "info", password: true })
        if (dialog)
            dialog.accepted.connect(password => Shell.toPy(Shell.ToggleTesting, password))
        return dialog
    }

    onIsCurrentChanged: if (isCurrent) SwipeView.view.setCurrentPage(Gui.PageUpdatesOverview)
    Component.onCompleted: ShellData.updatesTabOverviewIndex = SwipeView.index

    MyRectColLayout {
        objectName: "updatesBox"
        color: page.updateCount > 0 ? Material.color(Material.Green) : defaultColor

        Label {
            objectName: "updatesLabel"
            Layout.fillWidth: true
            font.pointSize: Gui.fSizeM
            wrapMode: Text.Wrap
            text: page.updatesText(page.updateCount)
        }

        Label {
            objectName: "searchHint"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: page.updateCount > 0 ? "lightgrey" : Common.fg2
            text: "Neue Suche durch tippen/klicken auf 'Suche nach Updates'"
        }

        Label {
            objectName: "availableHint"
            Layout.fillWidth: true
            visible: page.updateCount > 0
            wrapMode: Text.Wrap
            color: "lightgrey"
            text: "Für mehr Infos bitte den Tab/Reiter 'verfügbar' wählen"
        }
    }

    MyRectColLayout {
        objectName: "installedBox"
        visible: page.installedCount > 0

        Label {
            objectName: "installedLabel"
            Layout.fillWidth: true
            font.pointSize: Gui.fSizeM
            wrapMode: Text.Wrap
            text: "Anzahl der installierten Tavrik-Pakete: " + page.installedCount
        }

        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: Common.fg2
            text: "Für mehr Infos bitte den Tab/Reiter 'installiert' wählen"
        }
    }

    Button {
        objectName: "testingButton"
        Layout.fillWidth: true
        Layout.preferredHeight: Gui.controlHeight
        font.pointSize: Gui.fSizeM
        enabled: !Shell.locked
        icon.source: "qrc:/tavrik/shell/img/slash-square.svg"
        text: Shell.testingRepoEnabled ? "Testing deaktivieren" : "Testing aktivieren"
        contentItem: ButtonLabel {}
        onClicked: page.askForTestingPassword()
    }

    Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: Common.fg2
        text: "Die Testing-Komponente enthält Vorabversionen der Tavrik-Pakete. Die (de)Aktivierung erfordert ein "
            + "Passwort, da diese Aktion nicht ohne Absprache mit der Firma Tavrik durchgeführt werden soll. Sie "
            + "dient dem Testen neuer Features und ist daher fehleranfälliger und für den Produktivbetrieb nicht "
            + "empfohlen."
    }

    Button {
        objectName: "clearCacheButton"
        Layout.fillWidth: true
        Layout.preferredHeight: Gui.controlHeight
        font.pointSize: Gui.fSizeM
        enabled: !Shell.locked
        icon.source: "qrc:/tavrik/shell/img/trash3.svg"
        text: "Cache löschen"
        contentItem: ButtonLabel {}
        onClicked: Shell.toPy(Shell.ClearCache, null)
    }

    Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: Common.fg2
        text: "Wenn Changelogs heruntergeladen oder Dateien geparsed werden müssen, werden dafür temporäre Dateien "
            + "erstellt. Diese Dateien werden zwar durch einen Neustart gelöscht, lassen sich aber durch diesen Button "
            + "auch manuell löschen."
    }
}
