/*
 * Tests the item probe by driving it the way the end-to-end driver does, over a local socket.
 * initTestCase starts the probe on a per-process socket path, loads a QML window holding one
 * fixture per test (a loose component, a one-shot and an endless animation, texts in each format,
 * a chart) and connects the socket. Each test then sends one-line JSON requests through ask() and
 * checks the answers. All tests share the probe, window and connection. A test that leaves an item
 * moved or an animation running changes what later rest requests report.
 */
#include "itemprobe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// The item probe of the end-to-end scenarios, asked over its socket as the
// driver asks it: it answers what it is asked about whatever the window
// holds, tells moving from resting and markup from plain text.
class TestItemProbe : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> engine;
    // Listens on the socket path chosen in initTestCase. It is created before the engine, and peer
    // connects only once the window is exposed.
    std::unique_ptr<ItemProbe> probe;
    // The client end, shared by every test. Answers are paired with requests only by order, one
    // line each.
    QLocalSocket peer;
    // The engine's single root object, set in initTestCase. It is null before then, and object()
    // relies on it.
    QQuickWindow* window = nullptr;

    // Sends the request as compact JSON ended by a newline, then waits up to 5 s for a whole line.
    // It returns an empty object on timeout, and also when the line does not parse as a JSON
    // object.
    QJsonObject ask(const QJsonObject& request)
    {
        peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        // The probe answers on this thread's event loop.
        if (!QTest::qWaitFor([this] { return peer.canReadLine(); }, 5000))
            return {};
        // Compact JSON has no newline inside it, so one line holds exactly one answer.
        return QJsonDocument::fromJson(peer.readLine()).object();
    }

    // Searches all of the window's descendants by objectName, animations included. Callers
    // dereference the result without a null check.
    QObject* object(const char* name) const { return window->findChild<QObject*>(name); }

    // Each entry is the object's kind followed by its name, for example "QQuickNumberAnimation
    // slide".
    QStringList moving()
    {
        QStringList what;
        for (const QJsonValue& value : ask({{"rest", true}}).value("moving").toArray())
            what << value.toString();
        return what;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The process id in the name keeps concurrent runs of this test from sharing a socket.
        const QString socket = QDir::temp().filePath(QStringLiteral("lavorix-probe-test-%1.sock")
                                                         .arg(QCoreApplication::applicationPid()));
        probe = std::make_unique<ItemProbe>(socket);
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->loadData(R"(
            import QtCharts
            import QtQuick
            import QtQuick.Controls
            ApplicationWindow {
                width: 400; height: 700; visible: true
                // A popup gives the window its overlay.
                Popup { }
                property Component looseComponent: Component { Rectangle { objectName: "loose"; width: 10; height: 10 } }
                Rectangle { objectName: "slider"; width: 10; height: 10
                    NumberAnimation on x { objectName: "slide"; running: false; from: 0; to: 300; duration: 400 } }
                Rectangle { objectName: "spinner"; width: 10; height: 10
                    RotationAnimation on rotation { objectName: "spin"; running: false; from: 0; to: 360; duration: 300; loops: Animation.Infinite } }
                Column {
                    objectName: "texts"
                    y: 50
                    Text { text: "<b>fett</b>" }
                    Text { text: "<b>roh</b>"; textFormat: Text.PlainText }
                    Text { text: "Wasser &amp; Luft"; textFormat: Text.StyledText }
                    Button { text: "Salz & Pfeffer" }
                    // Qt Charts reads every text as rich text: the first label is escaped.
                    ChartView {
                        objectName: "chart"
                        width: 400; height: 350
                        legend.visible: false
                        title: "Titel <i>kursiv</i>"
                        ValueAxis { id: time; min: 0; max: 10; titleText: "Zeit" }
                        CategoryAxis {
                            id: steps
                            min: 0; max: 3
                            titleText: "Schritt"
                            labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
                            CategoryRange { label: "&lt;b&gt;roh&lt;/b&gt;&nbsp;&nbsp;&amp; x"; endValue: 1 }
                            CategoryRange { label: "<b>fett</b>"; endValue: 2 }
                            CategoryRange { label: "Bild <img src=nirgends.png>"; endValue: 3 }
                        }
                        CategoryAxis {
                            id: hidden
                            visible: false
                            min: 0; max: 1
                            CategoryRange { label: "versteckt"; endValue: 1 }
                        }
                        LineSeries { axisX: time; axisYRight: steps; XYPoint { x: 0; y: 1 } XYPoint { x: 10; y: 3 } }
                        LineSeries { axisX: time; axisY: hidden; XYPoint { x: 0; y: 0 } }
                    }
                }
            }
        )");
        // Exactly one root is required, so window is that ApplicationWindow.
        QCOMPARE(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        peer.connectToServer(socket);
        QVERIFY(peer.waitForConnected(5000));
    }

    // An item the overlay holds without an owning object: named by its own kind.
    void overlayItemWithoutOwner()
    {
        // create() without a context or parent yields an item that no QObject owns, which is the
        // case under test.
        QQmlComponent* component = window->property("looseComponent").value<QQmlComponent*>();
        QVERIFY(component);
        auto* loose = qobject_cast<QQuickItem*>(component->create());
        QVERIFY(loose);
        QCOMPARE(loose->parent(), nullptr);
        // Walks breadth-first through visual children from the content item and stops at the first
        // QQuickOverlay. The window only has an overlay because of the empty Popup.
        QQuickItem* overlay = nullptr;
        QList<QQuickItem*> items {window->contentItem()};
        while (!items.isEmpty() && !overlay) {
            QQuickItem* item = items.takeFirst();
            if (item->inherits("QQuickOverlay"))
                overlay = item;
            items += item->childItems();
        }
        QVERIFY(overlay);
        loose->setParentItem(overlay);
        // The item is deleted only after the answer, so it is present when asked about and gone
        // for the later tests.
        const QJsonArray kinds = ask({{"overlay", true}}).value("overlay").toArray();
        delete loose;
        // Having no owner to name it, the item is reported by its class alone.
        QCOMPARE(kinds, QJsonArray {"QQuickRectangle"});
    }

    void restWhileNothingMoves()
    {
        // With nothing running, the signature is non-empty and stays the same between two
        // requests.
        const QJsonObject first = ask({{"rest", true}});
        QCOMPARE(first.value("moving").toArray(), QJsonArray());
        QVERIFY(!first.value("signature").toString().isEmpty());
        QCOMPARE(ask({{"rest", true}}).value("signature"), first.value("signature"));
    }

    void aRunningAnimationMovesUntilItEnds()
    {
        QObject* slide = object("slide");
        const QString before = ask({{"rest", true}}).value("signature").toString();
        // The 400 ms slide is reported as moving at once.
        slide->setProperty("running", true);
        QCOMPARE(moving(), QStringList {"QQuickNumberAnimation slide"});
        // Waits until the animation has stopped on its own, within QTRY_VERIFY's default timeout.
        QTRY_VERIFY(!slide->property("running").toBool());
        QCOMPARE(moving(), QStringList());
        // The slider now stands at x 300 instead of 0, so the signature has to change.
        QVERIFY2(ask({{"rest", true}}).value("signature").toString() != before, "the item stands elsewhere now");
    }

    // An endless animation (a busy indicator's) never ends: it keeps no page from rest.
    void anEndlessAnimationIsNoMotion()
    {
        // An infinite rotation is left out of the moving list. It is stopped again so it does not
        // run under the tests that follow.
        object("spin")->setProperty("running", true);
        QCOMPARE(moving(), QStringList());
        object("spin")->setProperty("running", false);
    }

    // A chart view's own scene: its title, axis titles and labels count among
    // the view's texts, each in its place on the screen, markup told from
    // escaped text; a hidden axis shows nothing.
    void chartSceneTexts()
    {
        const QJsonArray items = ask({{"find", "chart"}}).value("items").toArray();
        QCOMPARE(items.size(), 1);
        const QJsonObject chart = items.first().toObject();
        // The probe reports an item's x and y as its centre. A chart at x 200 and 400 wide
        // therefore starts at 0, and y is handled the same way.
        const QRect chartRect(chart["x"].toInt() - chart["width"].toInt() / 2,
                              chart["y"].toInt() - chart["height"].toInt() / 2, chart["width"].toInt(),
                              chart["height"].toInt());
        QMap<QString, bool> markupOf;
        for (const QJsonValue& value : chart["scene"].toArray()) {
            const QJsonObject text = value.toObject();
            markupOf.insert(text["text"].toString(), text["markup"].toBool());
            // Scene texts are given by their top-left corner, with sizes that may be fractional,
            // so the sizes are rounded first.
            const QRect at(text["x"].toInt(), text["y"].toInt(), qRound(text["width"].toDouble()),
                           qRound(text["height"].toDouble()));
            // The one-pixel margin absorbs that rounding.
            QVERIFY2(chartRect.adjusted(-1, -1, 1, 1).contains(at),
                     qPrintable(text["text"].toString() + " lies outside the chart"));
        }
        // The escaped label comes back decoded, with each non-breaking space as a space, and
        // counts as plain text. The image tag becomes U+FFFC, the object replacement character,
        // and the text is still counted as markup.
        const QMap<QString, bool> expected {{"<b>roh</b>  & x", false}, {"fett", true},
                                            {QStringLiteral("Bild \uFFFC"), true}, {"Titel kursiv", true},
                                            {"Schritt", false}, {"Zeit", false}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(markupOf.contains(it.key()), qPrintable(it.key() + " is not reported"));
            QVERIFY2(markupOf.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // The range on the invisible axis must not be reported at all.
        QVERIFY2(!markupOf.contains("versteckt"), "a hidden axis shows no labels");
        QVERIFY(chart["texts"].toArray().contains("<b>roh</b>  & x"));
        // The window-wide markup list takes in the chart's scene texts, but the escaped label
        // stays out of it.
        const QJsonArray markup = ask({{"markup", true}}).value("markup").toArray();
        QVERIFY(markup.contains("fett") && markup.contains("Titel kursiv"));
        QVERIFY(!markup.contains("<b>roh</b>  & x"));
    }

    void textsDrawnAsMarkup()
    {
        // With the automatic format, a Text containing tags is counted as markup.
        QJsonArray markup = ask({{"markup", true}}).value("markup").toArray();
        QVERIFY2(markup.contains("<b>fett</b>"), "automatic format taken for markup");
        QVERIFY2(markup.contains("Wasser &amp; Luft"), "styled text");
        // A button label containing '&' is counted as markup even though it has no tags.
        QVERIFY2(markup.contains("Salz & Pfeffer"), "a button label takes '&' for a shortcut mark");
        QVERIFY2(!markup.contains("<b>roh</b>"), "plain text");
        const QJsonArray items = ask({{"find", "texts"}}).value("items").toArray();
        QCOMPARE(items.size(), 1);
        // Every markup text in the window, the chart's included, lies inside the "texts" column,
        // so its list equals the window-wide one.
        QCOMPARE(items.first()["markup"].toArray(), markup);
    }

    // A request's number comes back with its answer, whatever was asked;
    // without one the answer has none.
    void answersCarryTheRequestsNumber()
    {
        // The serial is echoed even for a request kind the probe does not know.
        QCOMPARE(ask({{"rest", true}, {"serial", 41}}).value("serial").toInteger(), 41);
        QCOMPARE(ask({{"nonsense", true}, {"serial", 42}}).value("serial").toInteger(), 42);
        QVERIFY(!ask({{"rest", true}}).contains("serial"));
    }

    // The heap in use is a figure only where AddressSanitizer counts it.
    void heapAnswer()
    {
        // The "heap" key is always present. It is null when not running under AddressSanitizer and
        // positive when it is.
        const QJsonObject answer = ask({{"heap", true}});
        QVERIFY(answer.contains("heap"));
        const QJsonValue heap = answer.value("heap");
        QVERIFY(heap.isNull() || heap.toDouble() > 0);
    }
};

QTEST_MAIN(TestItemProbe)
#include "tst_itemprobe.moc"
