import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import tavrik.actuator
import tavrik.auto
import tavrik.base
import tavrik.components
import tavrik.config
import tavrik.gui
import tavrik.sensor
import tavrik.settings

// Manual operation: one button per output the controller offers, the manual
// heating switch and the level of the caustic tank. Every touch is a request
// to the controller; the page shows only the states it writes back.
TavrikFlickable {
    id: page

    readonly property bool isCurrent: StackLayout.isCurrentItem
    // A button for each of the first doutButtonLimit outputs of the model (the
    // machine has 13), and a line "…" for the rest: each button is made on
    // the GUI thread.
    readonly property int doutButtonLimit: 100
    property var shownDouts: []
    property bool doutsCut: false

    function readDouts() {
        const model = Actuator.doutModel
        const dOutRole = Qt.UserRole + 1
        const count = model.rowCount()
        shownDouts = Array.from({ length: Math.min(count, doutButtonLimit) },
                                (_, row) => model.data(model.index(row, 0), dOutRole))
        doutsCut = count > doutButtonLimit
    }

    spacing: 0

    onIsCurrentChanged: if (isCurrent) StackLayout.layout.setCurrentPage(Gui.PageHandOp)
    Component.onCompleted: readDouts()

    Connections {
        target: Actuator.doutModel

        function onRowsInserted() { page.readDouts() }
        function onRowsRemoved() { page.readDouts() }
        function onModelReset() { page.readDouts() }
    }

    Repeater {
        model: page.shownDouts

        TavrikDOutButton {
            id: doutButton

            required property DOut modelData
            // Whether any of the button lies in the page's view.
            readonly property bool inView: page.visible && y + height > page.flickable.contentY
                                           && y < page.flickable.contentY + page.flickable.height

            objectName: "doutButton_" + modelData.name
            dOut: modelData
            text: modelData.name
            // The heater only with manual heating and never during a run; every
            // other output also during a run.
            enabled: modelData !== Actuator.heat1 || (Actuator.manualHeatingEnabled && !Auto_.active)

            // The shadow of a button is a layer of its own, larger than the
            // button, each a few MiB: only the buttons in view keep theirs, so
            // a long list of outputs costs what the window shows.
            Binding {
                target: doutButton.background.layer
                property: "enabled"
                value: false
                when: !doutButton.inView
            }
        }
    }

    Label {
        objectName: "doutsCut"
        Layout.alignment: Qt.AlignHCenter
        text: Texts.cutSign
        visible: page.doutsCut
    }

    Switch {
        id: heatingSwitch

        objectName: "manualHeatingSwitch"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: Gui.controlHeight
        font.pointSize: Gui.fSizeM
        text: "Heizungs-Handbetrieb"
        contentItem: ButtonLabel {}
        checked: Actuator.manualHeatingEnabled
        // Never flips itself: it shows the controller's flag.
        checkable: false
        focusPolicy: Qt.NoFocus
        enabled: !Auto_.active

        MouseArea {
            anchors.fill: parent
            onClicked: Actuator.toggleManualHeating()
        }
    }

    Label {
        readonly property bool reached: Sensor.level.state

        objectName: "levelLine"
        Layout.fillWidth: true
        visible: TavrikSettings.testLaugeLevel && Config.hasLevelSwitch
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: "Füllstand Laugebecken " + (reached ? "erreicht" : "unterschritten")
        color: reached ? Material.foreground : Material.color(Material.Red)
    }
}
