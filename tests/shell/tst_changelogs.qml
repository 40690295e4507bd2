import QtQuick
import QtTest
import tavrik.shell
import tavrik.test

// Shell.changelogs as the changelog view reads it: copies that stay valid
// while a view shows them and go when the list changes.
Item {
    id: root
    width: 400
    height: 400

    // Elements a delegate found missing or from another version than the count it was made for.
    property int strayElements: 0
    property int rebuilds: 0

    Repeater {
        id: view
        delegate: Item {
            property QtObject entry: modelData
            property string name: modelData ? modelData.name : ""

            Component.onCompleted: {
                if (!modelData || modelData.name !== "paket" + index)
                    ++root.strayElements
            }
        }
        onCountChanged: ++root.rebuilds
    }

    TestCase {
        name: "Changelogs"

        function entries(count) {
            let list = []
            for (let i = 0; i < count; ++i)
                list.push({ name: "paket" + i, version: "1." + i, urgencyStr: "low", changes: ["Änderung " + i] })
            return list
        }

        function cleanup() {
            view.model = 0
            BackendControl.setChangelogs([])
        }

        function test_elementsCarryTheStoredTexts() {
            BackendControl.set("Shell.colorUrgencyHigh", "#ef5350")
            BackendControl.setChangelogs([{ name: "lavorix", date: "Mon, 02 Jun 2025", distribution: "bookworm",
                                            version: "2506031", urgencyStr: "high", changes: ["Zoom", "WLAN"] }])
            compare(Shell.changelogs.length, 1)
            const entry = Shell.changelogs[0]
            compare([entry.name, entry.date, entry.distribution, entry.version, entry.urgencyStr],
                    ["lavorix", "Mon, 02 Jun 2025", "bookworm", "2506031", "high"])
            compare(entry.changes, ["Zoom", "WLAN"])
            compare(entry.color, Qt.color("#ef5350"))
            compare(Shell.changelogs[1], undefined)
        }

        function test_aViewKeepsItsCopiesUntilTheListChanges() {
            gc()
            wait(0)
            const before = BackendControl.liveChangelogEntries()
            BackendControl.setChangelogs(entries(100))
            for (let round = 0; round < 3; ++round) {
                view.model = 0
                view.model = Qt.binding(() => Shell.changelogs)
                compare(view.count, 100)
            }
            gc()
            wait(0)
            compare(BackendControl.liveChangelogEntries(), before + 100)
            compare(view.itemAt(99).name, "paket99")
            compare(view.itemAt(0).entry.changes, ["Änderung 0"])

            BackendControl.setChangelogs(entries(2))
            compare(view.count, 2)
            compare(view.itemAt(1).name, "paket1")
            tryVerify(() => { gc(); return BackendControl.liveChangelogEntries() === before + 2 }, 5000,
                      "the copies of the earlier list are freed")
        }

        // The controller rebuilds the list entry by entry from its thread: the
        // view ends with the whole list, each element from the version whose
        // count it read, and no copy of a list no longer shown stays.
        function test_aBurstOfListsEndsWithTheLastOne() {
            view.model = Qt.binding(() => Shell.changelogs)
            gc()
            wait(0)
            const before = BackendControl.liveChangelogEntries()
            BackendControl.growChangelogsFromThread(entries(300))
            tryCompare(view, "count", 300)
            for (let i = 0; i < 300; ++i) {
                verify(view.itemAt(i).entry, "element " + i)
                compare(view.itemAt(i).name, "paket" + i)
            }
            tryVerify(() => { gc(); return BackendControl.liveChangelogEntries() === before + 300 }, 5000,
                      "only the shown list's copies are left")
        }

        // The controller replaces the list from its thread while the view reads
        // it: every element a delegate gets is there and belongs to the list
        // whose count the view read, and the view ends with the last list.
        function test_aViewReadsWhileTheListIsReplaced() {
            view.model = Qt.binding(() => Shell.changelogs)
            root.strayElements = 0
            root.rebuilds = 0
            BackendControl.startReplacingChangelogs(entries(300), entries(2))
            tryVerify(() => root.rebuilds >= 50, 20000, "the view is rebuilt while the lists change")
            verify(BackendControl.stopReplacingChangelogs() > 50)
            tryCompare(view, "count", 2)
            compare(view.itemAt(1).name, "paket1")
            compare(root.strayElements, 0)
        }

        function test_qmlCreatesEntriesOfTheShell() {
            const entry = Qt.createQmlObject("import tavrik.shell; ChangelogEntry {}", root)
            compare(entry.name, "")
            compare(entry.changes, [])
            verify(!entry.color.valid)
            compare(ChangelogEntry.Other, 3)
            compare(Shell.ToggleTesting, 6)
            entry.destroy()
        }
    }
}
