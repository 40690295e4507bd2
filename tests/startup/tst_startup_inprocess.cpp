/*
 * Runs the panel's real start-up, runPanel, in-process once per test and watches it through the
 * Gui singleton's signals. Each test hooks Gui::titleChanged, which start-up emits before its
 * event loop runs. That handler arms a 60-second watchdog that exits with 99, and schedules
 * zero-delay work that runs once the loop turns. A test ends the loop with quit, so runPanel
 * returns 0, and then checks what its lambdas stored in locals captured by reference. The Gui
 * singleton, the environment and the Python interpreter carry over from one test to the next.
 */
#include "gpiod_standin/gpiod_standin.h"
#include "py/interpr_worker.h"
#include "run.h"
#include "tavrik/gpio/gpio.h"
#include "tavrik/gui/gui.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

class TestStartupInProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unknownOptionIsReportedAfterTheLoad()
    {
        // Holds the four arguments of each message received, so the size check catches a missing
        // or repeated report.
        QStringList received;
        bool windowExisted = false;
        QObject context;
        // Every connection uses the local context object as receiver, so it is dropped when the
        // test returns. Without it, a later test's runPanel would call lambdas that hold dangling
        // references.
        connect(Gui::instance(), &Gui::titleChanged, &context, [] {
            // A watchdog in case the report never comes.
            QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(99); });
        });
        // windowExisted tells whether the report came after the main window loaded. The quit is
        // queued so this handler returns before the loop stops.
        connect(Gui::instance(), &Gui::message, &context,
                [&](const QString& title, const QString& text, const QString& category, int id) {
                    received << title << text << category << QString::number(id);
                    windowExisted = !QGuiApplication::topLevelWindows().isEmpty();
                    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
                });

        // runPanel takes writable char pointers, hence the arrays. argc 3 leaves out the trailing
        // nullptr. The option contains angle brackets so the check below can see them HTML-escaped
        // in the rich-text message.
        char program[] = "lavorix", unknown[] = "--<img>", fullscreen[] = "-f";
        char* argv[] = {program, unknown, fullscreen, nullptr};
        const int exitCode = runPanel(3, argv);

        // 0 means a handler's quit ended the loop; the watchdog would give 99.
        QCOMPARE(exitCode, 0);
        QCOMPARE(received.size(), 4);
        QCOMPARE(received[0], QStringLiteral("Ungültige(r) Parameter"));
        QCOMPARE(received[1], QStringLiteral("Beim Programmstart wurden ungültige Parameter übergeben:<br>"
                                             "Unknown option '&lt;img&gt;'.<br><br><b>Falls dieser Fehler im "
                                             "Produktivbetrieb auftritt, bitte der Firma Tavrik Bescheid geben.</b>"));
        QCOMPARE(received[2], QStringLiteral("warning"));
        QCOMPARE(received[3], QStringLiteral("0"));
        QVERIFY(windowExisted);

        // What start-up set up on the way.
        const Gui* gui = Gui::instance();
        QCOMPARE(gui->title(), QStringLiteral("Tavrik Lavorix"));
        QVERIFY(gui->fullscreen());
        QVERIFY(gui->darkThemeEnabled()); // no settings file: dark
        QCOMPARE(qgetenv("QT_IM_MODULE"), QByteArray("qtvirtualkeyboard"));
        // Comparing QDir objects rather than strings lets equal paths written differently still
        // match.
        QCOMPARE(QDir(qEnvironmentVariable("TAVRIK_CONFIG_DIR")),
                 QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/TavrikGmbH")));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("TavrikGmbH"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Lavorix"));
    }

    // Start-up registers GPIO::stop with the interpreter host: a callback
    // registered after it finds the edge-event thread ended while the
    // interpreter still runs.
    void gpioStopsBeforeTheInterpreter()
    {
        const std::string chip = "/dev/gpiochip0";
        // Registers the chip with 8 lines so that open_chip below finds it.
        gpiod_standin::addChip(chip, "gpiochip0", 8);
        bool watching = false;
        // Both flags start opposite to the expected result, so a pre-stop callback that never runs
        // fails the checks.
        bool gpioRunningAtStop = true;
        bool interpreterRunningAtStop = false;
        QObject context;
        connect(Gui::instance(), &Gui::titleChanged, &context, [&] {
            QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(99); });
            // Once the event loop runs, start-up has registered its callbacks.
            QTimer::singleShot(0, qApp, [&] {
                GPIO* gpio = GPIO::instance();
                gpio->open_chip(QByteArray::fromStdString(chip));
                gpio->addEventDetect(3, tavrik::FALLING, [](unsigned int, bool) {});
                watching = gpio->isRunning();
                Gui::instance()->bridge->addPreStopCallback([&] {
                    gpioRunningAtStop = GPIO::instance()->isRunning();
                    // True only while the worker exists and the interpreter is still initialised.
                    interpreterRunningAtStop = _pyWorker && Py_IsInitialized();
                });
                QCoreApplication::quit();
            });
        });

        char program[] = "lavorix";
        char* argv[] = {program, nullptr};
        QCOMPARE(runPanel(1, argv), 0);
        QVERIFY(watching);
        QVERIFY(interpreterRunningAtStop);
        QVERIFY(!gpioRunningAtStop);
        // Once runPanel has returned, shutdown has finalised the interpreter.
        QVERIFY(!Py_IsInitialized());
    }

    // The sizes of the interface are bounded by the screen's height until the
    // main window exists, then by the window's own height as it changes; a
    // font is measured in pixels by its screen's logical dots per inch.
    void sizesAreBoundByTheWindow()
    {
        // Each value starts at -1 so a handler that never ran fails the comparisons.
        int beforeLoad = -1;
        int screenHeight = -1;
        int afterLoad = -1;
        int windowHeight = -1;
        int afterResize = -1;
        double factorAfterScale = -1;
        double dpiBeforeLoad = -1;
        double screenDpi = -1;
        double dpiAfterLoad = -1;
        double windowDpi = -1;
        bool fontJustInside = false;
        bool fontJustBeyond = true;
        QObject context;
        connect(Gui::instance(), &Gui::titleChanged, &context, [&] {
            QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(99); });
            // No window exists yet, so this height must equal the primary screen's.
            beforeLoad = Gui::instance()->windowHeight();
            screenHeight = QGuiApplication::primaryScreen()->size().height();
            dpiBeforeLoad = Gui::instance()->logicalDotsPerInch();
            screenDpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
            // Once the event loop runs, the window is loaded.
            QTimer::singleShot(0, qApp, [&] {
                // Takes the top-level window whose title matches the Gui title, or the first
                // window if none matches.
                QWindow* window = QGuiApplication::topLevelWindows().value(0);
                for (QWindow* candidate : QGuiApplication::topLevelWindows())
                    window = candidate->title() == Gui::instance()->title() ? candidate : window;
                afterLoad = Gui::instance()->windowHeight();
                windowHeight = window->height();
                dpiAfterLoad = Gui::instance()->logicalDotsPerInch();
                windowDpi = window->screen()->logicalDotsPerInch();
                // The window may still be settling its first geometry.
                connect(window, &QWindow::heightChanged, &context, [&, window](int height) {
                    // Intermediate heights while the window settles are ignored; only the
                    // requested 600 runs the checks.
                    if (height != 600)
                        return;
                    afterResize = Gui::instance()->windowHeight();
                    // 65 × 10 is taller than the window now.
                    Gui::instance()->applyItemsScaleToDefault(10.0);
                    factorAfterScale = Gui::instance()->itemsScaleFactor();
                    // The window height in points: 600 px × 72 / dpi. At 96 dpi that is 450 pt, so
                    // 449.5 must be accepted and 450.5 refused.
                    const double windowInPoints = 600 * 72 / window->screen()->logicalDotsPerInch();
                    fontJustInside = Gui::instance()->setFSizeM(windowInPoints - 0.5);
                    fontJustBeyond = Gui::instance()->setFSizeM(windowInPoints + 0.5);
                    // Restores the default so later tests start from it.
                    Gui::instance()->setFSizeM(Gui::instance()->fSizeMDefault());
                    QCoreApplication::quit();
                });
                // Causes the heightChanged that runs the handler above.
                window->resize(window->width(), 600);
            });
        });

        char program[] = "lavorix";
        char* argv[] = {program, nullptr};
        QCOMPARE(runPanel(1, argv), 0);
        QVERIFY(screenHeight > 0);
        QCOMPARE(beforeLoad, screenHeight);
        QCOMPARE(afterLoad, windowHeight);
        QCOMPARE(windowHeight, 950);
        QCOMPARE(afterResize, 600);
        QCOMPARE(factorAfterScale, 1.0);
        QVERIFY(screenDpi > 0);
        QCOMPARE(dpiBeforeLoad, screenDpi);
        QCOMPARE(dpiAfterLoad, windowDpi);
        QVERIFY(fontJustInside);
        QVERIFY(!fontJustBeyond);
    }

    // Without a controller package the import fails: its exception report
    // reaches the panel and is shown once the main window is loaded.
    void failedControllerStartIsReportedAfterTheLoad()
    {
        QStringList types;
        bool windowExisted = false;
        QObject context;
        connect(Gui::instance(), &Gui::titleChanged, &context,
                [] { QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(99); }); });
        connect(Gui::instance(), &Gui::exception, &context, [&](const QVariantMap& report) {
            types << report.value(QStringLiteral("type")).toString();
            windowExisted = !QGuiApplication::topLevelWindows().isEmpty();
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        });

        char program[] = "lavorix";
        char* argv[] = {program, nullptr};
        QCOMPARE(runPanel(1, argv), 0);
        // Exactly one exception report, of this type, is expected.
        QCOMPARE(types, QStringList{QStringLiteral("ModuleNotFoundError")});
        QVERIFY(windowExisted);
    }
};

// QTEST_APPLESS_MAIN creates no application object, leaving runPanel to make its own in each test.
QTEST_APPLESS_MAIN(TestStartupInProcess)
#include "tst_startup_inprocess.moc"
