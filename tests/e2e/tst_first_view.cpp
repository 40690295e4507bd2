#include "paneldriver.h"

#include <QDir>
#include <QtTest>

// The settings pages as the operator first sees them in the program as
// shipped, at the window size of a first start: every row is as high as its
// description, wrapped or not, from the first time the page is shown. The
// Qt Quick test runner lays the pages out in another order and does not show
// this.
class TestFirstView : public QObject
{
    Q_OBJECT

    using Item = PanelDriver::Item;

    static constexpr int shownMs = 8000;

    PanelDriver panel;

    bool touch(const std::function<QList<Item>()>& candidates)
    {
        const std::optional<QPoint> resting = PanelDriver::restingCentre(candidates, shownMs);
        return resting && panel.click(*resting);
    }

    bool prop(const QString& name, const char* property, const QJsonValue& value)
    {
        return PanelDriver::until(
            [&] {
                const QList<Item> items = panel.find(name, {}, {property});
                return std::any_of(items.cbegin(), items.cend(),
                                   [&](const Item& i) { return i.shown && i.props.value(property) == value; });
            },
            shownMs);
    }

    // Picks the section in the drop-down list of the Settings tab by touch.
    bool openSection(const QString& section)
    {
        const auto inPopup = [this](const QString& text, bool popup) {
            QList<Item> items = panel.withText(text);
            items.removeIf([popup](const Item& i) { return i.inPopup != popup; });
            return items;
        };
        return touch([&] { return inPopup(QStringLiteral("Settings"), false); })
            && touch([&] { return panel.find(QStringLiteral("sectionSelector")); })
            && prop(QStringLiteral("sectionSelector"), "popup.opened", true)
            && touch([&] { return inPopup(section, true); })
            && prop(QStringLiteral("sectionSelector"), "popup.visible", false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A first start: no settings file, so the window opens at 720 x 950.
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
        QString error;
        QVERIFY2(panel.start(QDir::currentPath(), QSize(1340, 1280), &error), qPrintable(error));
        // The controller has started and written its settings.
        QVERIFY2(PanelDriver::until(
                     [&] {
                         const QList<Item> status = panel.find(QStringLiteral("statusLine"));
                         return !status.isEmpty() && status.first().shows(QStringLiteral("Demo-Steuerung"));
                     },
                     30000),
                 qPrintable(panel.logTail()));
    }

    void cleanupTestCase()
    {
        panel.stop();
        const QString report = panel.sanitizerReport();
        QVERIFY2(report.isEmpty(), qPrintable(report));
    }

    void rowsAreAsHighAsTheirDescriptions_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("wrapped"); // a row whose description takes two lines at this size

        QTest::newRow("Sonstige Einstellungen") << "Sonstige Einstellungen" << "testLeakageP";
        QTest::newRow("Leitwertprüfung") << "Leitwertprüfung" << "lwTestHoldSecs";
        QTest::newRow("Reinigungsprozess") << "Reinigungsprozess" << QString();
    }

    void rowsAreAsHighAsTheirDescriptions()
    {
        QFETCH(QString, section);
        QFETCH(QString, wrapped);
        QVERIFY2(openSection(section), qPrintable("could not open " + section + "\n" + panel.logTail()));

        const QStringList props {"implicitHeight", "lineCount", "parent.objectName", "parent.height"};
        QList<Item> labels;
        QVERIFY(PanelDriver::until(
            [&] {
                labels = panel.find(QStringLiteral("rowDescription"), {}, props);
                labels.removeIf([](const Item& label) { return !label.visible; });
                return std::any_of(labels.cbegin(), labels.cend(), [](const Item& label) { return label.shown; });
            },
            shownMs));

        bool wrappedSeen = wrapped.isEmpty();
        for (const Item& label : std::as_const(labels)) {
            const QString row = label.props.value("parent.objectName").toString();
            const double textHeight = label.props.value("implicitHeight").toDouble();
            const QString seen = QStringLiteral("row %1: %2 lines, text %3 high, label %4, row %5")
                                     .arg(row)
                                     .arg(label.props.value("lineCount").toInt())
                                     .arg(textHeight)
                                     .arg(label.size.height())
                                     .arg(label.props.value("parent.height").toDouble());
            QVERIFY2(label.size.height() + 0.5 >= textHeight, qPrintable(seen));
            QVERIFY2(label.props.value("parent.height").toDouble() + 0.5 >= textHeight, qPrintable(seen));
            if (row == wrapped) {
                QVERIFY2(label.props.value("lineCount").toInt() >= 2, qPrintable(seen));
                wrappedSeen = true;
            }
        }
        QVERIFY2(wrappedSeen, qPrintable("no row " + wrapped));
    }
};

QTEST_MAIN(TestFirstView)
#include "tst_first_view.moc"
