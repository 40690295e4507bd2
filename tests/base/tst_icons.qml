import QtQuick
import QtTest

// Every icon the kit and the Gui backend refer to is compiled in and draws something.
Item {
    width: 100
    height: 100

    Image {
        id: image

        sourceSize: Qt.size(32, 32)
    }

    TestCase {
        name: "Icons"
        when: windowShown

        function test_iconLoads_data() {
            return ["check", "x", "save", "emoji-smile", "info-circle", "exclamation-triangle",
                    "eye", "eye-slash", "dash-lg", "plus-lg"].map(name => ({ tag: name, name: name }))
        }

        function test_iconLoads(data) {
            image.source = ""
            image.source = "qrc:/tavrik/base/img/" + data.name + ".svg"
            tryCompare(image, "status", Image.Ready)
            compare(image.implicitWidth, 32)
            const grabbed = grabImage(image)
            let opaque = 0
            for (let x = 0; x < 32; ++x) {
                for (let y = 0; y < 32; ++y) {
                    if (grabbed.pixel(x, y).a > 0.5)
                        ++opaque
                }
            }
            verify(opaque > 10, "drawn pixels: " + opaque)
        }
    }
}
