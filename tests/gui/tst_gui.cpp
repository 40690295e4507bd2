/*
 * Exercises the Gui singleton: its initial values, how font and item sizes scale together, and
 * which sizes and factors it refuses for the known window height and dpi. It also covers signals
 * that fire only on change, the toast icon mapping, and the ordered delivery of requests posted
 * from another thread. The singleton persists across tests, so scaling rows go back to factor 1,
 * and cleanup clears the window height and dpi after each test. initTestCase marks it ready before
 * anything else runs.
 */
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

    // The five font sizes, the two item sizes and the factor.
    static QList<double> allSizes()
    {
        const Gui* gui = Gui::instance();
        // Reading all eight together lets a refused change be checked as leaving every size
        // untouched.
        return {gui->fSizeXs(), gui->fSizeS(),         gui->fSizeM(),
                gui->fSizeL(),  gui->hSize(),          double(gui->controlHeight()),
                double(gui->boxLeftMargin()), gui->itemsScaleFactor()};
    }

    // Where a row of sizesRefuseWhatDrawsNothing starts, set with no window known:
    // "defaults", "huge" (scaled to 1e300), "items 1 px" (the defaults with both
    // items at 1 px), "smallest" (scaled to 2, then every font at 1 pt and both
    // items at 1 px) and "smallest huge" (the same, scaled to 1e300).
    static void applyStart(const QByteArray& start)
    {
        Gui* gui = Gui::instance();
        // Scaling to default from a known start makes each row independent of earlier ones: 1e300
        // for both huge starts, 2 for smallest and 1 for the rest.
        gui->applyItemsScaleToDefault(start == "huge" || start == "smallest huge" ? 1e300
                                      : start == "smallest"                     ? 2.0
                                                                                : 1.0);
        if (start.startsWith("smallest")) {
            // The fonts are set after the scale to 2, so the factor stays 2 while each font drops
            // to 1 pt.
            for (auto setter : {&Gui::setFSizeXs, &Gui::setFSizeS, &Gui::setFSizeM, &Gui::setFSizeL, &Gui::setHSize})
                QVERIFY((gui->*setter)(1.0));
        }
        if (start.startsWith("smallest") || start == "items 1 px") {
            QVERIFY(gui->setControlHeight(1));
            QVERIFY(gui->setBoxLeftMargin(1));
        }
    }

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
        // The *Default properties hold the unscaled base values, here 14 pt for the small font and
        // 35 px for the box margin.
        QCOMPARE(gui->property("fSizeSDefault"), QVariant(14.0));
        QCOMPARE(gui->property("boxLeftMarginDefault"), QVariant(35));
    }

    void scaling_data()
    {
        QTest::addColumn<QList<double>>("toDefault");
        QTest::addColumn<QList<double>>("relative");
        QTest::addColumn<QList<double>>("expected"); // five sizes, two ints, factor

        // Scaling to 1.5 multiplies each default: fonts 12 to 20 become 18 to 30, control height
        // 65 becomes 97.5 rounded to 98, and margin 35 becomes 52.5 rounded to 53.
        QTest::newRow("default 1.5") << QList<double>{1.5} << QList<double>{}
                                     << QList<double>{18, 21, 24, 27, 30, 98, 53, 1.5};
        QTest::newRow("back to 1") << QList<double>{1.5, 1.0} << QList<double>{}
                                   << QList<double>{12, 14, 16, 18, 20, 65, 35, 1};
        // Relative factors multiply: 1 × 2 × 2 gives 4, so fonts 12 to 20 become 48 to 80 and the
        // items become 260 and 140.
        QTest::newRow("relative twice") << QList<double>{1.0} << QList<double>{2.0, 2.0}
                                        << QList<double>{48, 56, 64, 72, 80, 260, 140, 4};
        // The integers are rounded at each step: 65 × 0.5 is 32.5, stored as 33 and then doubled
        // to 66; 35 gives 17.5, stored as 18 and then 36. The fonts and the factor are doubles and
        // return to their defaults exactly.
        QTest::newRow("relative rounding accumulates") << QList<double>{1.0} << QList<double>{0.5, 2.0}
                                                       << QList<double>{12, 14, 16, 18, 20, 66, 36, 1};
        // Huge but finite: the font sizes follow, the two integers stop at the int range.
        QTest::newRow("huge") << QList<double>{1e300} << QList<double>{}
                              << QList<double>{12 * 1e300, 14 * 1e300, 16 * 1e300, 18 * 1e300, 20 * 1e300, INT_MAX,
                                                 INT_MAX, 1e300};
        // Font sizes below 0 show nothing: a negative factor changes nothing.
        QTest::newRow("huge negative") << QList<double>{-1e300} << QList<double>{}
                                       << QList<double>{12, 14, 16, 18, 20, 65, 35, 1};
        // 1e8 and then 100 give a factor of 1e10: fonts grow to 12e10 and up, while the two
        // integers clamp to INT_MAX.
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
        // Back to the default, so the next row starts from factor 1.
        gui->applyItemsScaleToDefault(1.0);
    }

    // Every size and scale that would draw nothing or more than the window
    // holds is refused whole: nothing changes, nothing is signalled, one
    // critical line names the value. Fonts are compared with the window in
    // pixels (points × dpi / 72). `after` is what the target holds afterwards
    // (for the scale functions: the factor).
    void sizesRefuseWhatDrawsNothing_data()
    {
        QTest::addColumn<QByteArray>("start"); // see applyStart
        QTest::addColumn<int>("window");       // height in pixels; 0: not known
        QTest::addColumn<double>("dpi");       // 0: not known
        QTest::addColumn<QByteArray>("target"); // a size, "scale" or "scaleToDefault"
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("after");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Unless a row says otherwise, it uses a 950 px window at 96 dpi, starting from the
        // default sizes.
        const auto row = [](const QByteArray& name, const char* target, double value, bool accepted, double after,
                            int window = 950, double dpi = 96, const char* start = "defaults") {
            QTest::newRow(name.constData()) << QByteArray(start) << window << dpi << QByteArray(target) << value
                                            << accepted << after;
        };
        row("font 1 pt", "fSizeXs", 1.0, true, 1.0);
        row("font below 1 pt", "fSizeS", 0.99, false, 14);
        row("font 0", "fSizeL", 0.0, false, 18);
        row("font below 0", "fSizeS", -3.0, false, 14);
        row("font 1e-300", "fSizeM", 1e-300, false, 16);
        row("heading NaN", "hSize", nan, false, 20);
        row("font infinity", "fSizeM", inf, false, 16);
        row("font minus infinity", "fSizeXs", -inf, false, 12);
        // 712.5 pt × 96 / 72 is exactly 950 px, the largest accepted size; 712.6 pt is just over.
        row("font as tall as the window", "fSizeM", 712.5, true, 712.5); // 950 px
        row("font taller than the window", "fSizeM", 712.6, false, 16);
        row("font below the window in points only", "fSizeM", 940.0, false, 16); // 1253 px
        // At 72 dpi points equal pixels, so 940 pt is 940 px and fits.
        row("the same font at 72 dpi", "fSizeM", 940.0, true, 940, 950, 72);
        row("heading 5000 pt", "hSize", 5000.0, false, 20);
        row("heading on a denser screen", "hSize", 300.0, false, 20, 950, 240); // 1000 px
        // With window 0 the height is unknown, and only the lower bound of 1 pt is applied.
        row("font without a screen", "fSizeM", 5000.0, true, 5000, 0, 0);
        row("font below 1 pt without a screen", "fSizeM", 0.5, false, 16, 0, 0);
        // A known window with unknown dpi still accepts 5000 pt; without dpi the font is not
        // compared with the window.
        row("font without the screen's dpi", "fSizeM", 5000.0, true, 5000, 950, 0);
        row("control 1 px", "controlHeight", 1, true, 1);
        row("control 0", "controlHeight", 0, false, 65);
        row("control below 0", "controlHeight", -40, false, 65);
        row("control as tall as the window", "controlHeight", 950, true, 950);
        row("control taller than the window", "controlHeight", 951, false, 65);
        row("margin 0", "boxLeftMargin", 0, false, 35);
        // 2e9 still fits an int, so the cast in the test passes 2000000000 and the window refuses
        // it.
        row("margin beyond the window", "boxLeftMargin", 2e9, false, 35);
        row("control below 0 without a screen", "controlHeight", -40, false, 65, 0, 0);
        row("control without a screen", "controlHeight", 1e9, true, 1e9, 0, 0);

        row("scale to 1e-300", "scaleToDefault", 1e-300, false, 1);
        row("scale by 1e-300", "scale", 1e-300, false, 1);
        // At 0.1 the smallest default font, 12 pt, becomes 1.2 pt and is accepted; at 0.08 it
        // would be 0.96 pt, below 1 pt.
        row("smallest font 1.2 pt", "scaleToDefault", 0.1, true, 0.1);
        row("smallest font 0.96 pt", "scaleToDefault", 0.08, false, 1);
        // From items of 1 px, 0.5 gives 0.5 px, which rounds to 1 and is kept; 0.4 gives 0.4 px,
        // which rounds to 0 and is refused.
        row("items round to 1 px", "scale", 0.5, true, 0.5, 950, 96, "items 1 px");
        row("items round to 0 px", "scale", 0.4, false, 1, 950, 96, "items 1 px");
        // At 96 dpi the 65 px control is the largest scaled size, so it sets the limit here.
        row("control just fits", "scaleToDefault", 14.6, true, 14.6); // 949 px
        row("control beyond the window", "scaleToDefault", 14.7, false, 1); // 955.5 px
        row("control beyond, relative", "scale", 14.7, false, 1);
        // At 300 dpi the 20 pt heading outgrows the 65 px control (715 px at 11), so the heading
        // sets the limit.
        row("heading fits on a denser screen", "scaleToDefault", 11.0, true, 11, 950, 300); // 917 px
        row("heading beyond on a denser screen", "scaleToDefault", 12.0, false, 1, 950, 300); // 1000 px
        row("zero", "scaleToDefault", 0.0, false, 1);
        row("negative", "scale", -1.0, false, 1);
        // From the smallest start the factor is 2, and × 500 would make it 1000; the 1 pt fonts
        // would reach 500 pt, about 667 px, and the items 500 px, both inside 950, so only the
        // factor is over.
        row("only the factor beyond the window", "scale", 500.0, false, 2, 950, 96, "smallest");
        row("no screen known", "scaleToDefault", 100.0, true, 100, 0, 0);
        for (const char* target : {"scale", "scaleToDefault"}) {
            const QByteArray kind = QByteArray(target) + ' ';
            row(kind + "NaN", target, nan, false, 1);
            row(kind + "infinity", target, inf, false, 1);
            row(kind + "minus infinity", target, -inf, false, 1);
            // 20 (the heading) times 1e308 is no finite double any more.
            row(kind + "too large for a size", target, 1e308, false, 1, 0, 0);
        }
        // From the huge start, × 1e10 pushes the fonts past the double range; the factor stays at
        // 1e300.
        row("sizes overflow", "scale", 1e10, false, 1e300, 0, 0, "huge");
        // Here the 1 pt fonts would reach only 1e10 pt, but 1e300 × 1e10 overflows the factor, so
        // the whole change is still refused.
        row("only the factor overflows", "scale", 1e10, false, 1e300, 0, 0, "smallest huge");
    }

    void sizesRefuseWhatDrawsNothing()
    {
        QFETCH(QByteArray, start);
        QFETCH(int, window);
        QFETCH(double, dpi);
        QFETCH(QByteArray, target);
        QFETCH(double, value);
        QFETCH(bool, accepted);
        QFETCH(double, after);
        Gui* gui = Gui::instance();
        applyStart(start);
        // The window height and dpi are set after applyStart, so each start is applied with no
        // window known.
        gui->setWindowHeight(window);
        gui->setLogicalDotsPerInch(dpi);
        const QList<double> before = allSizes();
        // Both recorders begin after setup, so only what the change under test emits or logs is
        // seen.
        SignalLog signalLog(gui);
        LogCapture capture;

        const bool isInt = target == "controlHeight" || target == "boxLeftMargin";
        if (target == "scale") {
            gui->applyItemsScale(value);
        } else if (target == "scaleToDefault") {
            gui->applyItemsScaleToDefault(value);
        } else {
            const std::map<QByteArray, bool (Gui::*)(const double&)> fonts{
                {"fSizeXs", &Gui::setFSizeXs}, {"fSizeS", &Gui::setFSizeS}, {"fSizeM", &Gui::setFSizeM},
                {"fSizeL", &Gui::setFSizeL},   {"hSize", &Gui::setHSize}};
            const std::map<QByteArray, bool (Gui::*)(const int&)> items{{"controlHeight", &Gui::setControlHeight},
                                                                        {"boxLeftMargin", &Gui::setBoxLeftMargin}};
            // The int setters take the value cast to int, so -40.0 arrives as -40.
            const bool stored = isInt ? (gui->*items.at(target))(static_cast<int>(value))
                                      : (gui->*fonts.at(target))(value);
            QCOMPARE(stored, accepted);
        }

        // Both scale functions are judged by itemsScaleFactor; every other target is read from the
        // property of the same name.
        const QByteArray read = target.startsWith("scale") ? QByteArray("itemsScaleFactor") : target;
        QCOMPARE(gui->property(read).toDouble(), after);
        if (accepted) {
            QCOMPARE(capture.critical(), QStringList());
        } else {
            // The expected log text formats the value as the setter received it: ints without a
            // fraction, doubles through QString::number.
            const QString logged = isInt ? QString::number(static_cast<int>(value)) : QString::number(value);
            QCOMPARE(capture.critical(),
                     QStringList{QStringLiteral("[Gui WERT UNGÜLTIG] %1 wird ignoriert.").arg(logged)});
            QCOMPARE(allSizes(), before);
            QCOMPARE(signalLog.emitted(), QByteArrayList());
        }
    }

    void cleanup()
    {
        // Runs after every test function, so no known window or changed factor carries over into
        // the next row.
        Gui* gui = Gui::instance();
        gui->setWindowHeight(0);
        gui->setLogicalDotsPerInch(0);
        gui->applyItemsScaleToDefault(1.0);
    }

    void scalingEmitsOnlyWhatChanged()
    {
        Gui* gui = Gui::instance();
        gui->applyItemsScaleToDefault(1.0);
        QSignalSpy font(gui, &Gui::fSizeXsChanged);
        QSignalSpy factor(gui, &Gui::itemsScaleFactorChanged);
        // Repeating the current factor changes nothing, so no signal fires.
        gui->applyItemsScaleToDefault(1.0);
        QCOMPARE(font.count(), 0);
        QCOMPARE(factor.count(), 0);
        gui->applyItemsScale(2.0);
        // Doubling the factor changes every font, yet each signal fires only once.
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
        // changePage with the current page emits nothing, and the two later changes to PageChart
        // emit only once.
        gui->changePage(gui->page());
        QCOMPARE(status.count(), 0);
        QCOMPARE(page.count(), 0);
        gui->changePage(Gui::PageChart);
        gui->changePage(Gui::PageChart);
        QCOMPARE(page.count(), 1);
        QCOMPARE(gui->page(), Gui::PageChart);
        // setPage puts the start page back for later tests.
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
        // Writing through the property system reaches the same setter and signal.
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
        // Icon values outside 0 to 2 give an invalid QVariant instead of a URL.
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
        // In toastNotify, argument 1 is the icon URL, 2 the colour and 3 the duration.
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
        // 5000 rounds of four requests give 20000 arrivals to check.
        constexpr int rounds = 5000;
        std::thread([gui] {
            for (int i = 0; i < rounds; ++i) {
                const QString n = QString::number(i);
                gui->postMessage(n, QString(), QStringLiteral("info"));
                gui->questionFromPy(n, QString(), {});
                gui->toastNotifyFromPy(n, Gui::IconInfo, Gui::ColorTransparent, 1);
                // The close is emitted from a callback handed to tavrik::deliverTo for gui, and it
                // must still land fourth in its round.
                tavrik::deliverTo(gui, [gui, i] { Q_EMIT gui->closeDialog(i, false); });
            }
        }).join();
        QTRY_COMPARE(arrived.size(), 4 * rounds);
        for (int i = 0; i < rounds; ++i) {
            const QString n = QString::number(i);
            // Each block of four must read m, q, t, c with the same number, which checks the order
            // both within and across rounds.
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
        // Disconnects the lambda so later toasts cannot write to the string once it goes out of
        // scope.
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
        // The map passed to questionFromPy arrives unchanged as the third argument.
        QCOMPARE(question.first().at(2).toMap().value(QStringLiteral("id")).toInt(), 4);
        QCOMPARE(toPy.count(), 1);
        QCOMPARE(toPy.first().at(0).value<Gui::GuiValueEnum>(), Gui::DeleteWarnings);
        // deleteWarnings sends no payload, so the second argument is an invalid QVariant.
        QVERIFY(!toPy.first().at(1).isValid());
    }
};

QTEST_MAIN(TestGui)
#include "tst_gui.moc"
