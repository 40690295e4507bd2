import tavrik.actuator
import tavrik.auto

// The button of one digital output: a touch only asks the controller to switch
// it; the colour follows the state the controller writes back.
TavrikGreenCheckButton {
    required property DOut dOut

    active: dOut.state
    enabled: !Auto_.active
    onClicked: dOut.toggle()
}
