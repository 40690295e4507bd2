import QtQuick
import QtTest
import tavrik.base

// The kit's text cut: at most `limit` UTF-16 units and "…", never half a
// surrogate pair.
TestCase {
    name: "Texts"

    readonly property string smile: "\ud83d\ude00"

    function test_cut_data() {
        return [
            { tag: "shorter", text: "Spülen", limit: 10, shown: "Spülen" },
            { tag: "exactly the limit", text: "Ventil", limit: 6, shown: "Ventil" },
            { tag: "one over", text: "Ventile", limit: 6, shown: "Ventil\u2026" },
            { tag: "pair across the cut", text: "abc" + smile + "d", limit: 4, shown: "abc\u2026" },
            { tag: "pair just before the cut", text: "ab" + smile + "cd", limit: 4, shown: "ab" + smile + "\u2026" },
            { tag: "pair at the limit exactly", text: "ab" + smile, limit: 4, shown: "ab" + smile },
            { tag: "a text of pairs", text: smile.repeat(3), limit: 3, shown: smile + "\u2026" },
            { tag: "markup kept as written", text: "<b>x</b> & y", limit: 8, shown: "<b>x</b>\u2026" },
            { tag: "empty", text: "", limit: 5, shown: "" },
            { tag: "empty at limit 0", text: "", limit: 0, shown: "" },
            { tag: "limit 0", text: "x", limit: 0, shown: "\u2026" },
            { tag: "limit 1 before a pair", text: smile, limit: 1, shown: "\u2026" },
        ]
    }

    function test_cut(data) {
        compare(Texts.cut(data.text, data.limit), data.shown)
    }
}
