import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// One entry of a combo box's drop-down list as the Material style draws it,
// its text shown as written (see ButtonLabel).
//
//     ComboBox { id: selector; delegate: ComboBoxEntry { box: selector } }
MenuItem {
    required property ComboBox box
    required property int index
    required property var model

    width: ListView.view ? ListView.view.width : implicitWidth
    text: box.textRole ? (Array.isArray(box.model) ? model.modelData[box.textRole] : model[box.textRole])
                       : model.modelData
    Material.foreground: box.currentIndex === index ? ListView.view.contentItem.Material.accent
                                                    : ListView.view.contentItem.Material.foreground
    highlighted: box.highlightedIndex === index
    hoverEnabled: box.hoverEnabled
    contentItem: ButtonLabel {}
}
