import QtQuick
import QtQuick.Controls
import QtTest
import tavrik.base
import tavrik.shell
import tavrik.test

// The changelog view: one block per entry with its heading in the urgency's
// colour and its numbered changes, the outside texts shown as they are.
Item {
    id: root

    width: 600
    height: 800

    UpdatesChangelogFlick {
        id: changelog

        anchors.fill: parent
    }

    Label {
        id: plainReference

        textFormat: Text.PlainText
    }

    Label {
        id: styledReference

        textFormat: Text.StyledText
    }

    TestCase {
        name: "ChangelogView"
        when: windowShown

        // The blocks in view (a few entries fit whole).
        function blocks() {
            const view = findChild(changelog, "changelogBlocks")
            view.forceLayout()
            return Array.from({ length: view.count }, (_, i) => view.itemAtIndex(i))
        }

        // A block's heading and its change rows (number, text).
        function parts(block) {
            const column = block.children[0]
            const rows = Array.from(column.children).filter(child => child.children.length === 2)
            return { heading: column.children[0],
                     changes: rows.map(row => [row.children[0].text, row.children[1].text]) }
        }

        function init() {
            BackendControl.set("Shell.colorUrgencyLow", "#66bb6a")
            BackendControl.set("Shell.colorUrgencyHigh", "#ef5350")
            BackendControl.set("Shell.colorUrgencyOther", "#80123456")
        }

        function cleanup() {
            BackendControl.setChangelogs([])
        }

        function test_blocks() {
            BackendControl.setChangelogs([
                { name: "lavorix", distribution: "bookworm", version: "2506031", date: "Tue, 03 Jun 2025",
                  urgencyStr: "high", changes: ["Zoomen", "WLAN-Symbol", "Konsole"] },
                { name: "tavrik-steuerung", distribution: "bookworm", version: "3.5.0", date: "Mon, 02 Jun 2025",
                  urgencyStr: "low", changes: [] },
                { name: "tzdata", distribution: "stable", version: "2025b", date: "heute", urgencyStr: "kritisch",
                  changes: ["nur eine"] },
            ])
            const shown = blocks()
            compare(shown.length, 3)
            const first = parts(shown[0])
            compare(first.heading.text, "<b>lavorix</b> / bookworm - 2506031 - Tue, 03 Jun 2025 - "
                                        + "Dringlichkeit: <font color=\"#ef5350\">high</font>")
            compare(first.heading.textFormat, Text.StyledText)
            compare(first.changes, [["1: ", "Zoomen"], ["2: ", "WLAN-Symbol"], ["3: ", "Konsole"]])
            compare(parts(shown[1]).changes, [], "only the heading")
            compare(parts(shown[1]).heading.text, "<b>tavrik-steuerung</b> / bookworm - 3.5.0 - Mon, 02 Jun 2025 - "
                                                  + "Dringlichkeit: <font color=\"#66bb6a\">low</font>")
            // A colour that is not opaque keeps its alpha.
            verify(parts(shown[2]).heading.text.endsWith("<font color=\"#80123456\">kritisch</font>"))
            compare(parts(shown[2]).changes, [["1: ", "nur eine"]])

            compare(shown.map(block => block.color),
                    [Qt.rgba(0, 0, 0, 0), Common.bg2, Qt.rgba(0, 0, 0, 0)], "every second block is shaded")
            for (const block of shown)
                compare(block.height, block.children[0].implicitHeight + 10)

            // A new list replaces every block, also one that differs only in a change text.
            BackendControl.setChangelogs([{ name: "neu", urgencyStr: "low", changes: ["a"] }])
            compare(blocks().length, 1)
            compare(parts(blocks()[0]).changes, [["1: ", "a"]])
            BackendControl.setChangelogs([{ name: "neu", urgencyStr: "low", changes: ["a", "b"] }])
            compare(parts(blocks()[0]).changes, [["1: ", "a"], ["2: ", "b"]])
        }

        function test_emptyListShowsOnlyTheBackButton() {
            BackendControl.setChangelogs([{ name: "alt", changes: ["x"] }])
            compare(blocks().length, 1)
            BackendControl.setChangelogs([])
            compare(blocks().length, 0)
            const back = changelog.backBtn
            verify(back.visible)
            compare(back.text, "Zurück zur Tabelle")
            compare(back.icon.source, "qrc:/tavrik/shell/img/arrow-left.svg")
        }

        // Markup in the package maker's texts shows as typed; only the view's own
        // bold name and urgency colour are markup.
        function test_markupInEntriesShowsLiterally() {
            const markup = "<b>fett</b> & 'x' <img src=\"file:///etc/hostname\">"
            BackendControl.setChangelogs([{ name: markup, distribution: "<i>d</i>", version: "&amp;",
                                            date: "<br>", urgencyStr: "<font color=\"blue\">high</font>",
                                            changes: [markup] }])
            const entry = parts(blocks()[0])
            const escaped = "&lt;b&gt;fett&lt;/b&gt; &amp; 'x' &lt;img src=\"file:///etc/hostname\"&gt;"
            compare(entry.heading.text, "<b>" + escaped + "</b> / &lt;i&gt;d&lt;/i&gt; - &amp;amp; - &lt;br&gt; - "
                                        + "Dringlichkeit: <font color=\"" + Shell.colorUrgencyOther + "\">"
                                        + "&lt;font color=\"blue\"&gt;high&lt;/font&gt;</font>")
            compare(entry.changes, [["1: ", markup]])
            // The escaped text draws exactly the characters typed; so does the change.
            plainReference.text = markup
            styledReference.text = escaped
            compare(styledReference.implicitWidth, plainReference.implicitWidth)
            compare(styledReference.implicitHeight, plainReference.implicitHeight)
            const change = Array.from(blocks()[0].children[0].children).find(child => child.children.length === 2).children[1]
            compare(change.implicitWidth, plainReference.implicitWidth)
        }
    }
}
