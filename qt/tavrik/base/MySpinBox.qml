import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A labelled integer spin box. Shows `value`; the operator's changes only leave
// as modified(val), the user answers by setting `value`.
Rectangle {
    id: root

    property alias text: label.text
    property alias spinBox: spinBox
    property alias grid: grid
    property alias from: spinBox.from
    property alias to: spinBox.to
    property alias stepSize: spinBox.stepSize
    property alias editable: spinBox.editable

    property int value: 0
    property bool showError: true
    property string warnMsg: ""
    property string infoMsg: ""
    property bool wrap: false

    readonly property bool wrapped: grid.flow === GridLayout.TopToBottom
    // The label's side-by-side width decides, so stacking cannot feed back into the rule.
    readonly property bool shoulWrap: spinBox.implicitWidth + (label.visible ? Math.min(label.implicitWidth, Common.maxLeftColWidth) : 0) > grid.width
    readonly property bool valueError: value > to || value < from
    readonly property bool error: showError ? (valueError || warnMsg !== "") : warnMsg !== ""

    signal modified(int val)
    signal downEnabledChanged(bool state)
    signal upEnabledChanged(bool state)

    implicitHeight: column.implicitHeight
    implicitWidth: spinBox.implicitWidth
    color: error ? Common.colorWarning : Common.bg1

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.leftMargin: Common.spacing

        Label {
            id: errorLabel

            objectName: "errorLabel"

            visible: root.error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            Layout.fillWidth: true
            Layout.topMargin: Common.spacing
            text: root.warnMsg
                  + (root.valueError && root.warnMsg !== "" ? "<br>" : "")
                  + (root.valueError
                     ? "Der Wert " + String(root.value) + " liegt nicht im Bereich "
                       + String(root.from) + "..." + String(root.to)
                     : "")
        }

        GridLayout {
            id: grid

            columns: 2
            columnSpacing: Common.spacing
            rowSpacing: Common.spacing
            Layout.preferredWidth: column.width
            flow: root.shoulWrap || root.wrap ? GridLayout.TopToBottom : GridLayout.LeftToRight

            Label {
                id: label

                visible: text !== ""
                wrapMode: Text.WordWrap
                Layout.maximumWidth: root.wrapped ? grid.width : Common.maxLeftColWidth
                Layout.topMargin: root.wrapped ? Common.spacing : 0
            }

            SpinBox {
                id: spinBox

                editable: true
                value: root.value
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                Layout.fillWidth: root.wrapped
                Layout.preferredWidth: root.wrapped ? grid.width : implicitWidth
                onValueModified: root.modified(value)
            }
        }

        Label {
            id: infoLabel

            visible: root.infoMsg !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            Layout.fillWidth: true
            Layout.bottomMargin: Common.spacing
            text: root.infoMsg
        }
    }

    // Passes on the indicators' enabled state.
    QtObject {
        readonly property bool downEnabled: spinBox.down.indicator ? spinBox.down.indicator.enabled : false
        readonly property bool upEnabled: spinBox.up.indicator ? spinBox.up.indicator.enabled : false

        onDownEnabledChanged: root.downEnabledChanged(downEnabled)
        onUpEnabledChanged: root.upEnabledChanged(upEnabled)
    }
}
