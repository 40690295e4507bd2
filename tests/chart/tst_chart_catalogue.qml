import QtQuick
import QtTest
import tavrik.chart
import tavrik.test

// Chart.metaDataList as the chart browser reads it: copies that stay valid
// while a view shows them and go when the list changes.
Item {
    id: root
    width: 400
    height: 400

    Repeater {
        id: view
        delegate: Item {
            property QtObject entry: modelData
            property string name: modelData.name
        }
    }

    TestCase {
        name: "ChartCatalogue"

        function runs(count) {
            let list = []
            for (let i = 0; i < count; ++i)
                list.push({ name: "Fass " + i, result: "success", status: "Reinigung abgeschlossen",
                            dateTimeStr: "02.06.2025 08:14:03", duration: 700 + i })
            return list
        }

        function cleanup() {
            view.model = 0
            BackendControl.setChartCatalogue([])
        }

        function test_elementsCarryTheStoredValues() {
            BackendControl.setChartCatalogue([{ name: "Fass 0815", result: "warning", status: "Leitwert zu niedrig",
                                                dateTimeStr: "03.06.2025 13:40:51", duration: 1203 }])
            compare(Chart.metaDataList.length, 1)
            const entry = Chart.metaDataList[0]
            compare([entry.name, entry.result, entry.status, entry.dateTimeStr, entry.duration],
                    ["Fass 0815", "warning", "Leitwert zu niedrig", "03.06.2025 13:40:51", 1203])
            compare(Chart.metaDataList[1], undefined)
        }

        function test_aViewKeepsItsCopiesUntilTheListChanges() {
            gc()
            wait(0)
            const before = BackendControl.liveChartMetaData()
            BackendControl.setChartCatalogue(runs(100))
            for (let round = 0; round < 3; ++round) {
                view.model = 0
                view.model = Qt.binding(() => Chart.metaDataList)
                compare(view.count, 100)
            }
            gc()
            wait(0)
            // The stored elements and one copy per shown row.
            compare(BackendControl.liveChartMetaData(), before + 200)
            compare(view.itemAt(99).name, "Fass 99")
            compare(view.itemAt(0).entry.duration, 700)

            BackendControl.setChartCatalogue(runs(2))
            compare(view.count, 2)
            compare(view.itemAt(1).name, "Fass 1")
            tryVerify(() => { gc(); return BackendControl.liveChartMetaData() === before + 4 }, 5000,
                      "the copies of the earlier list are freed")

            view.model = 0
            BackendControl.setChartCatalogue([])
            compare(Chart.metaDataList.length, 0)
            tryVerify(() => { gc(); return BackendControl.liveChartMetaData() === before }, 5000,
                      "an empty list leaves nothing behind")
        }

        function test_namesQmlUses() {
            const data = Qt.createQmlObject("import tavrik.chart; ChartMetaData {}", root)
            compare([data.name, data.result, data.status, data.dateTimeStr, data.duration], ["", "", "", "", 0])
            data.destroy()
            compare([Chart.ChartInvalid, Chart.ChartSave, Chart.ChartLoad, Chart.ChartDelete, Chart.ChartRename,
                     Chart.ChartHand], [0, 1, 2, 3, 4, 5])
            compare([Chart.LineInvalid, Chart.LineCo2, Chart.LineStep], [0, 1, 15])
            compare(Chart.currentName, "Kein Chart geladen")
            compare([Chart.active, Chart.savable], [false, false])
            compare(Chart.p.data.length, 0)
            compare(Chart.lIn.name, "")
        }

        function test_thePageWritesTheTimeWindow() {
            Chart.shownSecs = 30
            compare(Chart.shownSecs, 30)
            Chart.prevXMin = 12.5
            Chart.prevXMax = 72.5
            compare([Chart.prevXMin, Chart.prevXMax], [12.5, 72.5])
            Chart.shownSecs = 60
            Chart.prevXMin = 0
            Chart.prevXMax = 60
        }
    }
}
