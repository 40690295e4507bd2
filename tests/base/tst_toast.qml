import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import tavrik.base
import tavrik.gui
import tavrik.test

// The toast: its own functions and the controller's toastNotify / toastWarn.
Item {
    id: root

    width: 600
    height: 400

    MyToast {
        id: toast

        height: 80
    }

    Component {
        id: freshToast

        MyToast {}
    }

    TestCase {
        name: "MyToast"
        when: windowShown

        readonly property string save: "qrc:/tavrik/base/img/save.svg"
        readonly property string smiley: "qrc:/tavrik/base/img/emoji-smile.svg"
        readonly property string info: "qrc:/tavrik/base/img/info-circle.svg"
        readonly property string triangle: "qrc:/tavrik/base/img/exclamation-triangle.svg"

        function initTestCase() {
            Common.w1 = Qt.binding(() => root.width)
        }

        function cleanup() {
            toast.close()
            tryVerify(() => !toast.visible)
        }

        function test_firstNoticeShowsTheSaveIcon() {
            const fresh = createTemporaryObject(freshToast, root)
            fresh.notify("Gespeichert")
            verify(fresh.opened || fresh.visible)
            compare(String(fresh.imgUrl), save)
            compare(String(fresh.color), "#00000000")
            compare(fresh.duration, 1000)
        }

        function test_controllerToasts_data() {
            return [
                { tag: "defaults", args: ["Gespeichert", Gui.IconSaved, Gui.ColorTransparent, 1000],
                  icon: save, color: "#00000000", duration: 1000 },
                { tag: "green smiley", args: ["Fertig", Gui.IconSmiley, Gui.ColorGreen, 2000],
                  icon: smiley, color: String(Material.color(Material.Green)), duration: 2000 },
                { tag: "duration 0 gives 1000", args: ["Info", Gui.IconInfo, Gui.ColorTransparent, 0],
                  icon: info, color: "#00000000", duration: 1000 },
                { tag: "unknown colour", args: ["Farbe", Gui.IconInfo, 7, 1000],
                  icon: info, color: "#00000000", duration: 1000,
                  console: "Unbekannten Wert für colorEnum erhalten: 7 (Fallback: transparent)" },
                { tag: "unknown icon keeps the last one", args: ["Icon", 9, Gui.ColorTransparent, 1000], before: smiley,
                  icon: smiley, color: "#00000000", duration: 1000 },
            ]
        }

        function test_controllerToasts(data) {
            if (data.before)
                toast.imgUrl = data.before
            BackendControl.captureMessages()
            BackendControl.toastNotify(data.args[0], data.args[1], data.args[2], data.args[3])
            verify(toast.visible)
            compare(toast.text, data.args[0])
            compare(String(toast.imgUrl), data.icon)
            compare(String(toast.color), data.color)
            compare(toast.duration, data.duration)
            if (data.console)
                verify(BackendControl.capturedMessages().includes(data.console))
        }

        function test_closesAfterItsDuration() {
            toast.notify("Gespeichert", save, { duration: 3000 })
            wait(1000)
            verify(toast.visible, "still shown")
            tryVerify(() => !toast.visible, 6000)
        }

        function test_aNewToastRestartsTheTime() {
            toast.notify("Erste", save, { duration: 3000 })
            wait(1500)
            toast.notify("Zweite", null, { duration: 3000 })
            wait(2000)
            verify(toast.visible, "3000 ms after the first, 2000 ms after the second")
            compare(toast.text, "Zweite")
            tryVerify(() => !toast.visible, 6000)
        }

        function test_warnings() {
            Gui.toastWarn("Achtung", 3000)
            verify(toast.visible)
            compare(toast.text, "Achtung")
            compare(toast.color, Common.colorWarning)
            compare(String(toast.imgUrl), triangle)
            compare(toast.duration, 3000)
            toast.notify("Danach ohne Icon")
            compare(String(toast.imgUrl), triangle, "the warning's icon stays")
            compare(String(toast.color), "#00000000")
        }

        function test_warningWithDurationZeroClosesAtOnce() {
            toast.warn("Kurz", 0)
            compare(toast.duration, 0)
            tryVerify(() => !toast.visible, 1000)
        }

        function test_pressOutsideClosesEarly() {
            toast.notify("Gespeichert", save, { duration: 10000 })
            tryVerify(() => toast.opened)
            mouseClick(root, 500, 350)
            tryVerify(() => !toast.visible)
        }

        function test_layout() {
            toast.notify("Ein Text", save)
            tryVerify(() => toast.opened)
            compare(toast.height, 80)
            const icon = toast.contentItem.children[1].children[0]
            fuzzyCompare(icon.size.width, 80 / 1.5, 0.01)
            fuzzyCompare(icon.width, 80 / 1.5, 1)
            compare(icon.x, 10)
            compare(toast.width, toast.contentItem.implicitWidth)
            const label = findChild(toast.contentItem, "toastLabel")
            fuzzyCompare(label.mapToItem(toast.contentItem, label.width, 0).x + 10, toast.width, 1)
        }

        // One line, no wider than the window: what does not fit ends in "…"
        // (plain text elides; rich text is cut after its first line and, where
        // the width cuts it, shows a "…" of its own). What fits is unchanged.
        function test_longTextsAreCutVisibly_data() {
            const words = "Wort ".repeat(300)
            return [
                { tag: "short plain", text: "Gespeichert", shown: "Gespeichert", cut: false },
                { tag: "short markup", text: "<b>Kurz</b>", shown: "Kurz", cut: false },
                { tag: "markup of one paragraph", text: "<p>Nur <i>ein</i> Absatz</p>", shown: "Nur ein Absatz", cut: false },
                { tag: "plain wider than the window", text: words, plainCut: true },
                { tag: "plain of two lines", text: "Erste Zeile\nZweite Zeile", plainCut: true, hidden: "Zweite" },
                { tag: "markup wider than the window", text: "<b>Lang</b> " + words, wideCut: true },
                { tag: "markup with a line break", text: "<b>Erste</b><br>Zweite", shown: "Erste\u2026", hidden: "Zweite" },
                { tag: "markup of two paragraphs", text: "<p>Erste</p><p>Zweite</p>", shown: "Erste\u2026", hidden: "Zweite" },
                { tag: "a list", text: "<ul><li>Erste</li><li>Zweite</li></ul>", shown: "Erste\u2026", hidden: "Zweite" },
                { tag: "pre", text: "<pre>Erste\nZweite</pre>", shown: "Erste\u2026", hidden: "Zweite" },
                { tag: "a wide first line of many", text: "<b>" + words + "</b><br>Zweite", wideCut: true, hidden: "Zweite" },
            ]
        }

        function test_longTextsAreCutVisibly(data) {
            const label = findChild(toast.contentItem, "toastLabel")
            const cutSign = findChild(toast.contentItem, "toastCut")
            BackendControl.toastNotify(data.text, Gui.IconInfo, Gui.ColorTransparent, 10000)
            tryVerify(() => toast.opened)
            verify(toast.width <= root.width, "no wider than the window: " + toast.width)
            verify(label.lineCount <= 1 && label.height < 2 * cutSign.implicitHeight, "one line")
            const plainShown = () => label.textFormat === Text.RichText
                ? label.text.replace(/<[^>]*>/g, "").replace(/&[^;]*;/g, " ").trim() : label.text
            if (data.hidden)
                verify(!plainShown().includes(data.hidden) || label.truncated, "the second line is left out")
            if (data.plainCut) {
                compare(label.textFormat, Text.PlainText)
                verify(label.truncated, "elided with …")
                compare(toast.text, data.text, "the text is kept whole; the label elides it")
            } else if (data.wideCut) {
                compare(toast.width, root.width)
                verify(cutSign.visible, "a … at the right end")
                const right = cutSign.mapToItem(toast.contentItem, cutSign.width, 0).x
                verify(right <= toast.width, "the … inside the toast: " + right)
            } else {
                compare(plainShown(), data.shown)
                if (label.textFormat === Text.PlainText)
                    verify(!label.truncated)
                verify(!cutSign.visible)
                compare(toast.width, toast.contentItem.implicitWidth)
                verify(toast.width < root.width)
            }
        }

        // What the gate keeps of the controller's markup is drawn: a span's
        // colour too, which Qt's styled text leaves out. A plain text stays plain.
        function test_markupIsDrawnAsRichText() {
            const label = findChild(toast.contentItem, "toastLabel")
            BackendControl.toastNotify("<span style=\"color:#ff0000; font-size:40px\">MMMM</span>", Gui.IconInfo,
                                       Gui.ColorTransparent, 10000)
            compare(label.textFormat, Text.RichText)
            tryVerify(() => toast.opened)
            const redPixels = () => {
                const image = grabImage(label)
                let red = 0
                for (let y = 0; y < image.height; y += 2) {
                    for (let x = 0; x < image.width; x += 2) {
                        const c = image.pixel(x, y)
                        if (c.r > 0.8 && c.g < 0.3 && c.b < 0.3)
                            ++red
                    }
                }
                return red
            }
            tryVerify(() => redPixels() > 20, 2000, "the span is drawn red")
            BackendControl.toastNotify("a < b & c", Gui.IconInfo, Gui.ColorTransparent, 10000)
            compare(label.textFormat, Text.PlainText)
            compare(toast.text, "a < b & c")
        }

        function test_commonNotifyUsesTheWindowsToast() {
            Common.toast = toast
            Common.notify("Hinweis", { duration: 2000, color: "green" })
            verify(toast.visible)
            compare(String(toast.imgUrl), info)
            compare(toast.duration, 2000)
            compare(String(toast.color), "#008000")
            Common.toast = null
        }
    }
}
