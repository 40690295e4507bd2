import QtQuick
import QtTest
import tavrik.test

// The module `main` publishes the pages and the window; the helpers its
// pages are built from stay inside it.
TestCase {
    name: "MainModule"

    // Compiles a use of `type` from outside the module; the error text, or "".
    function useFromOutside(type) {
        try {
            const user = Qt.createQmlObject("import QtQuick; import main; QtObject { property Component c: Component { "
                                            + type + " {} } }", this)
            user.destroy()
            return ""
        } catch (error) {
            return error.qmlErrors.map(e => e.message).join("; ")
        }
    }

    function test_types_data() {
        return [
            { tag: "AutoOverview", published: true },
            { tag: "HandOp", published: true },
            { tag: "Main", published: true },
            { tag: "SettingsAppearance", published: true },
            { tag: "SettingsAuto", published: true },
            { tag: "SettingsElectrolyte", published: true },
            { tag: "SettingsMisc", published: true },
            { tag: "SettingsOverview", published: true },
            { tag: "SettingLink", published: false },
            { tag: "SettingsNumberRow", published: false },
            { tag: "SettingsSwitchRow", published: false },
        ]
    }

    function test_types(data) {
        compare(useFromOutside(data.tag), data.published ? "" : data.tag + " is not a type")
    }

    function test_moduleFile() {
        const lines = BackendControl.readFile(":/main/qmldir").split("\n")
        compare(lines[0], "module main")
        verify(lines.includes("typeinfo lavorix.qmltypes"), lines)
        verify(lines.includes("prefer :/main/"), lines)
        compare(lines.filter(line => / 1\.0 /.test(line)).map(line => line.split(" ")[0]),
                test_types_data().filter(type => type.published).map(type => type.tag))
        compare(lines.filter(line => line.includes("Setting") && !line.includes(" 1.0 ")), [], "no other entries")
    }
}
