#include "core/handover.h"
#include "tavrik/gui/gui.h"

#include "support/logcapture.h"
#include "support/signallog.h"

#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <limits>
#include <map>
#include <thread>

class TestGui : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As after the main window's load: nothing is held back any more (the
    // queue before it is tst_gui_early's).
    void initTestCase() { Gui::instance()->setReady(); }

    void messageCarriesCategoryAndIdZero()
    {
        QSignalSpy messages(Gui::instance(), &Gui::message);
        Gui::instance()->postMessage(QStringLiteral("T"), QStringLiteral("X"), QStringLiteral("warning"));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first(), (QVariantList{QStringLiteral("T"), QStringLiteral("X"), QStringLiteral("warning"), 0}));
    }

    void initialValues()
    {
        const Gui* gui = Gui::instance();
        QCOMPARE(gui->page(), Gui::PageAuto);
        QCOMPARE(gui->status(), QStringLiteral("Python Backend nicht initialisiert"));
        QCOMPARE(gui->status2(), QStringLiteral("Keine Statusmeldungen vorhanden"));
        QCOMPARE(gui->status3(), QString());
        QVERIFY(gui->indicateScrollable());
        QVERIFY(!gui->controlsEnabled());
        QVERIFY(!gui->darkThemeEnabled());
        QCOMPARE(gui->debug(), false);
        QCOMPARE(gui->scaleFactor(), 1);
        QCOMPARE(gui->property("debug"), QVariant(false));
        QCOMPARE(gui->property("scaleFactor"), QVariant(1));
        QCOMPARE(gui->property("fSizeSDefault"), QVariant(14.0));
        QCOMPARE(gui->property("boxLeftMarginDefault"), QVariant(35));
    }

    void scaling_data()
    {
        QTest::addColumn<QList<double>>("toDefault");
        QTest::addColumn<QList<double>>("relative");
        QTest::addColumn<QList<double>>("expected"); // five sizes, two ints, factor

        QTest::newRow("default 1.5") << QList<double>{1.5} << QList<double>{}
                                     << QList<double>{18, 21, 24, 27, 30, 98, 53, 1.5};
        QTest::newRow("back to 1") << QList<double>{1.5, 1.0} << QList<double>{}
                                   << QList<double>{12, 14, 16, 18, 20, 65, 35, 1};
        QTest::newRow("relative twice") << QList<double>{1.0} << QList<double>{2.0, 2.0}
                                        << QList<double>{48, 56, 64, 72, 80, 260, 140, 4};
        QTest::newRow("relative rounding accumulates") << QList<double>{1.0} << QList<double>{0.5, 2.0}
                                                       << QList<double>{12, 14, 16, 18, 20, 66, 36, 1};
        // Huge but finite: the font sizes follow, the two integers stop at the int range.
        QTest::newRow("huge") << QList<double>{1e300} << QList<double>{}
                              << QList<double>{12 * 1e300, 14 * 1e300, 16 * 1e300, 18 * 1e300, 20 * 1e300, INT_MAX,
                                                 INT_MAX, 1e300};
        // Font sizes below 0 show nothing: a negative factor changes nothing.
        QTest::newRow("huge negative") << QList<double>{-1e300} << QList<double>{}
                                       << QList<double>{12, 14, 16, 18, 20, 65, 35, 1};
        QTest::newRow("relative beyond int") << QList<double>{1.0} << QList<double>{1e8, 100.0}
                                             << QList<double>{12e10, 14e10, 16e10, 18e10, 20e10, INT_MAX, INT_MAX, 1e10};
    }

    void scaling()
    {
        QFETCH(QList<double>, toDefault);
        QFETCH(QList<double>, relative);
        QFETCH(QList<double>, expected);
        Gui* gui = Gui::instance();
        for (double factor : toDefault)
            gui->applyItemsScaleToDefault(factor);
        for (double factor : relative)
            gui->applyItemsScale(factor);
        const QList<double> actual{gui->fSizeXs(), gui->fSizeS(),         gui->fSizeM(),
                                   gui->fSizeL(),  gui->hSize(),          double(gui->controlHeight()),
                                   double(gui->boxLeftMargin()), gui->itemsScaleFactor()};
        QCOMPARE(actual, expected);
        gui->applyItemsScaleToDefault(1.0);
    }

    // A factor that would leave any size or the factor itself without a finite
    // value changes nothing and is logged.
    void scalingRefusesWhatIsNotFinite_data()
    {
        QTest::addColumn<double>("preset"); // applied to the defaults first; -1: sizes tiny, factor 1e300
        QTest::addColumn<bool>("relative");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("log");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QString ignored = QStringLiteral("[Gui WERT UNGÜLTIG] %1 wird ignoriert.");
        for (bool relative : {false, true}) {
            const QByteArray kind = relative ? "relative " : "to default ";
            QTest::newRow(kind + "NaN") << 1.5 << relative << nan << ignored.arg("nan");
            QTest::newRow(kind + "infinity") << 1.5 << relative << inf << ignored.arg("inf");
            QTest::newRow(kind + "minus infinity") << 1.5 << relative << -inf << ignored.arg("-inf");
            // 20 (the heading) times 1e308 is no finite double any more.
            QTest::newRow(kind + "too large for a size") << 1.0 << relative << 1e308 << ignored.arg("1e+308");
        }
        QTest::newRow("relative, sizes overflow") << 1e300 << true << 1e10 << ignored.arg("1e+10");
        QTest::newRow("relative, zero times infinity") << 0.0 << true << inf << ignored.arg("inf");
        // The sizes would stay tiny; the factor would not be finite.
        QTest::newRow("relative, only the factor overflows") << -1.0 << true << 1e10 << ignored.arg("1e+10");
    }

    void scalingRefusesWhatIsNotFinite()
    {
        QFETCH(double, preset);
        QFETCH(bool, relative);
        QFETCH(double, factor);
        QFETCH(QString, log);
        Gui* gui = Gui::instance();
        if (preset < 0) {
            gui->applyItemsScaleToDefault(1e300);
            for (auto setter : {&Gui::setFSizeXs, &Gui::setFSizeS, &Gui::setFSizeM, &Gui::setFSizeL, &Gui::setHSize})
                QVERIFY((gui->*setter)(1e-300));
            gui->setControlHeight(0);
            gui->setBoxLeftMargin(0);
        } else {
            gui->applyItemsScaleToDefault(preset);
        }
        const auto sizes = [gui] {
            return QList<double>{gui->fSizeXs(), gui->fSizeS(), gui->fSizeM(), gui->fSizeL(), gui->hSize(),
                                 double(gui->controlHeight()), double(gui->boxLeftMargin()), gui->itemsScaleFactor()};
        };
        const QList<double> before = sizes();
        SignalLog signalLog(gui);
        LogCapture capture;

        relative ? gui->applyItemsScale(factor) : gui->applyItemsScaleToDefault(factor);

        QCOMPARE(sizes(), before);
        QCOMPARE(signalLog.emitted(), QByteArrayList());
        QCOMPARE(capture.critical(), QStringList{log});
        gui->applyItemsScaleToDefault(1.0);
    }

    // A size no window can show is refused by its own setter: a font size that
    // is no number above 0, and any size above the window's height.
    void sizesRefuseWhatNoWindowShows_data()
    {
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("refusal"); // the value as logged; empty: stored
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("font infinity") << QByteArray("fSizeM") << inf << "inf";
        QTest::newRow("font minus infinity") << QByteArray("fSizeXs") << -inf << "-inf";
        QTest::newRow("heading NaN") << QByteArray("hSize") << std::nan("") << "nan";
        QTest::newRow("font 0") << QByteArray("fSizeL") << 0.0 << "0";
        QTest::newRow("font below 0") << QByteArray("fSizeS") << -3.0 << "-3";
        QTest::newRow("font as high as the window") << QByteArray("fSizeM") << 950.0 << "";
        QTest::newRow("font above the window") << QByteArray("fSizeM") << 950.5 << "950.5";
        QTest::newRow("heading 1e300") << QByteArray("hSize") << 1e300 << "1e+300";
        QTest::newRow("control as high as the window") << QByteArray("controlHeight") << 950.0 << "";
        QTest::newRow("control above the window") << QByteArray("controlHeight") << 951.0 << "951";
        QTest::newRow("margin above the window") << QByteArray("boxLeftMargin") << 2e9 << "2000000000";
        QTest::newRow("margin 0") << QByteArray("boxLeftMargin") << 0.0 << "";
    }

    void sizesRefuseWhatNoWindowShows()
    {
        QFETCH(QByteArray, size);
        QFETCH(double, value);
        QFETCH(QString, refusal);
        Gui* gui = Gui::instance();
        gui->applyItemsScaleToDefault(1.0);
        gui->setWindowHeight(950);
        const QMetaProperty property = gui->metaObject()->property(gui->metaObject()->indexOfProperty(size));
        const QVariant before = property.read(gui);
        QSignalSpy changed(gui, property.notifySignal());
        LogCapture capture;

        const std::map<QByteArray, bool (Gui::*)(const double&)> fonts{
            {"fSizeXs", &Gui::setFSizeXs}, {"fSizeS", &Gui::setFSizeS}, {"fSizeM", &Gui::setFSizeM},
            {"fSizeL", &Gui::setFSizeL},   {"hSize", &Gui::setHSize}};
        const std::map<QByteArray, bool (Gui::*)(const int&)> items{{"controlHeight", &Gui::setControlHeight},
                                                                    {"boxLeftMargin", &Gui::setBoxLeftMargin}};
        const bool stored = fonts.count(size) ? (gui->*fonts.at(size))(value)
                                              : (gui->*items.at(size))(static_cast<int>(value));

        QCOMPARE(stored, refusal.isEmpty());
        QCOMPARE(property.read(gui).toDouble(), refusal.isEmpty() ? value : before.toDouble());
        QCOMPARE(changed.count(), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(capture.critical(), refusal.isEmpty() ? QStringList()
                                                       : QStringList{QStringLiteral("[Gui WERT UNGÜLTIG] %1 wird ignoriert.")
                                                                         .arg(refusal)});
        gui->setWindowHeight(0);
        gui->applyItemsScaleToDefault(1.0);
    }

    // A factor for which a size or the factor itself (a one-pixel item scaled
    // by it) would exceed the window's height changes nothing and is logged.
    void scalingStaysWithinTheWindow_data()
    {
        QTest::addColumn<int>("windowHeight"); // 0: not known
        QTest::addColumn<bool>("tinySizes");   // set through the setters first
        QTest::addColumn<bool>("relative");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("applied");
        QTest::newRow("control height just fits") << 950 << false << false << 14.6 << true; // 949
        QTest::newRow("control height beyond") << 950 << false << false << 14.7 << false;    // 955.5
        QTest::newRow("absurd") << 950 << false << false << 1e300 << false;
        QTest::newRow("relative beyond") << 950 << false << true << 14.7 << false;
        QTest::newRow("zero") << 950 << false << false << 0.0 << false;
        QTest::newRow("negative") << 950 << false << true << -1.0 << false;
        QTest::newRow("only the factor beyond") << 950 << true << true << 1000.0 << false;
        QTest::newRow("no window known") << 0 << false << false << 100.0 << true;
    }

    void scalingStaysWithinTheWindow()
    {
        QFETCH(int, windowHeight);
        QFETCH(bool, tinySizes);
        QFETCH(bool, relative);
        QFETCH(double, factor);
        QFETCH(bool, applied);
        Gui* gui = Gui::instance();
        gui->applyItemsScaleToDefault(1.0);
        gui->setWindowHeight(windowHeight);
        if (tinySizes) {
            for (auto setter : {&Gui::setFSizeXs, &Gui::setFSizeS, &Gui::setFSizeM, &Gui::setFSizeL, &Gui::setHSize})
                QVERIFY((gui->*setter)(0.01));
            gui->setControlHeight(0);
            gui->setBoxLeftMargin(0);
        }
        const double controlBefore = gui->controlHeight();
        LogCapture capture;

        relative ? gui->applyItemsScale(factor) : gui->applyItemsScaleToDefault(factor);

        QCOMPARE(gui->itemsScaleFactor(), applied ? factor : 1.0);
        QCOMPARE(gui->controlHeight(), applied ? tavrik::roundedToInt(65 * factor) : controlBefore);
        QCOMPARE(capture.critical(),
                 applied ? QStringList()
                         : QStringList{QStringLiteral("[Gui WERT UNGÜLTIG] %1 wird ignoriert.").arg(factor)});
        gui->setWindowHeight(0);
        gui->applyItemsScaleToDefault(1.0);
    }

    void scalingEmitsOnlyWhatChanged()
    {
        Gui* gui = Gui::instance();
        gui->applyItemsScaleToDefault(1.0);
        QSignalSpy font(gui, &Gui::fSizeXsChanged);
        QSignalSpy factor(gui, &Gui::itemsScaleFactorChanged);
        gui->applyItemsScaleToDefault(1.0);
        QCOMPARE(font.count(), 0);
        QCOMPARE(factor.count(), 0);
        gui->applyItemsScale(2.0);
        QCOMPARE(font.count(), 1);
        QCOMPARE(factor.count(), 1);
        gui->applyItemsScaleToDefault(1.0);
    }

    void equalValuesEmitNothing()
    {
        Gui* gui = Gui::instance();
        QSignalSpy status(gui, &Gui::statusChanged);
        QSignalSpy page(gui, &Gui::pageChanged);
        gui->setStatus(gui->status());
        gui->changePage(gui->page());
        QCOMPARE(status.count(), 0);
        QCOMPARE(page.count(), 0);
        gui->changePage(Gui::PageChart);
        gui->changePage(Gui::PageChart);
        QCOMPARE(page.count(), 1);
        QCOMPARE(gui->page(), Gui::PageChart);
        gui->setPage(Gui::PageAuto);
    }

    void titleAndFullscreen()
    {
        Gui* gui = Gui::instance();
        QSignalSpy title(gui, &Gui::titleChanged);
        QSignalSpy fullscreen(gui, &Gui::fullscreenChanged);
        gui->setTitle(QStringLiteral("Tavrik Lavorix"));
        gui->setTitle(QStringLiteral("Tavrik Lavorix"));
        gui->setFullscreen(true);
        gui->setFullscreen(true);
        QCOMPARE(title.count(), 1);
        QCOMPARE(fullscreen.count(), 1);
        QCOMPARE(fullscreen.first().first().toBool(), true);
        QVERIFY(gui->setProperty("fullscreen", false));
        QCOMPARE(fullscreen.last().first().toBool(), false);
    }

    void toastIcons_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QVariant>("url");
        QTest::newRow("saved") << 0 << QVariant(QStringLiteral("qrc:/tavrik/base/img/save.svg"));
        QTest::newRow("smiley") << 1 << QVariant(QStringLiteral("qrc:/tavrik/base/img/emoji-smile.svg"));
        QTest::newRow("info") << 2 << QVariant(QStringLiteral("qrc:/tavrik/base/img/info-circle.svg"));
        QTest::newRow("unknown") << 3 << QVariant();
        QTest::newRow("negative") << -1 << QVariant();
    }

    void toastIcons()
    {
        QFETCH(int, icon);
        QFETCH(QVariant, url);
        QSignalSpy toast(Gui::instance(), &Gui::toastNotify);
        Gui::instance()->toastNotifyFromPy(QStringLiteral("t"), Gui::IconEnum(icon), Gui::ColorGreen, 700);
        QCOMPARE(toast.count(), 1);
        QCOMPARE(toast.first().at(1), url);
        QCOMPARE(toast.first().at(2).value<Gui::ColorEnum>(), Gui::ColorGreen);
        QCOMPARE(toast.first().at(3).toInt(), 700);
    }

    // Messages, questions, toasts and dialog closings from a thread that
    // posts flat out: each arrives once, in the order posted.
    void requestsFromAThreadArriveAllInOrder()
    {
        Gui* gui = Gui::instance();
        QStringList arrived;
        QObject receiver;
        connect(gui, &Gui::message, &receiver, [&](const QString& title) { arrived << QStringLiteral("m") + title; });
        connect(gui, &Gui::question, &receiver, [&](const QString& title) { arrived << QStringLiteral("q") + title; });
        connect(gui, &Gui::toastNotify, &receiver, [&](const QString& text) { arrived << QStringLiteral("t") + text; });
        connect(gui, &Gui::closeDialog, &receiver, [&](int id) { arrived << QStringLiteral("c%1").arg(id); });
        constexpr int rounds = 5000;
        std::thread([gui] {
            for (int i = 0; i < rounds; ++i) {
                const QString n = QString::number(i);
                gui->postMessage(n, QString(), QStringLiteral("info"));
                gui->questionFromPy(n, QString(), {});
                gui->toastNotifyFromPy(n, Gui::IconInfo, Gui::ColorTransparent, 1);
                tavrik::deliverTo(gui, [gui, i] { Q_EMIT gui->closeDialog(i, false); });
            }
        }).join();
        QTRY_COMPARE(arrived.size(), 4 * rounds);
        for (int i = 0; i < rounds; ++i) {
            const QString n = QString::number(i);
            QCOMPARE(arrived.mid(4 * i, 4), (QStringList{"m" + n, "q" + n, "t" + n, "c" + n}));
        }
    }

    void toastIsQueuedAcrossThreads()
    {
        // The worker thread emits; the GUI thread receives it queued.
        QString received;
        connect(Gui::instance(), &Gui::toastNotify, this,
                [&](const QString& text, const QVariant&, Gui::ColorEnum) { received = text; },
                Qt::QueuedConnection);
        std::thread([] { Gui::instance()->toastNotifyFromPy(QStringLiteral("x"), Gui::IconInfo, Gui::ColorTransparent, 1); })
            .join();
        QTRY_COMPARE(received, QStringLiteral("x"));
        disconnect(Gui::instance(), nullptr, this, nullptr);
    }

    void questionAndDeleteWarnings()
    {
        Gui* gui = Gui::instance();
        QSignalSpy question(gui, &Gui::question);
        QSignalSpy toPy(gui, &Gui::_toPyQVar);
        gui->questionFromPy(QStringLiteral("T"), QStringLiteral("X"), {{QStringLiteral("id"), 4}});
        gui->deleteWarnings();
        QCOMPARE(question.count(), 1);
        QCOMPARE(question.first().at(2).toMap().value(QStringLiteral("id")).toInt(), 4);
        QCOMPARE(toPy.count(), 1);
        QCOMPARE(toPy.first().at(0).value<Gui::GuiValueEnum>(), Gui::DeleteWarnings);
        QVERIFY(!toPy.first().at(1).isValid());
    }
};

QTEST_MAIN(TestGui)
#include "tst_gui.moc"
