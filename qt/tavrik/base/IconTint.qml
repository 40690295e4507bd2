import QtQuick
import Qt5Compat.GraphicalEffects

// The tint of a MyIcon: its image in one colour.
ColorOverlay {}
