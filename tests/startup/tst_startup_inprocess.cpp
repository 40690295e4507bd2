#include "run.h"
#include "tavrik/gui/gui.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <QtTest>

class TestStartupInProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unknownOptionIsReportedAfterTheLoad()
    {
        QStringList received;
        bool windowExisted = false;
        QObject context;
        connect(Gui::instance(), &Gui::titleChanged, &context, [] {
            // A watchdog in case the report never comes.
            QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(99); });
        });
        connect(Gui::instance(), &Gui::message, &context,
                [&](const QString& title, const QString& text, const QString& category, int id) {
                    received << title << text << category << QString::number(id);
                    windowExisted = !QGuiApplication::topLevelWindows().isEmpty();
                    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
                });

        char program[] = "lavorix", unknown[] = "--<img>", fullscreen[] = "-f";
        char* argv[] = {program, unknown, fullscreen, nullptr};
        const int exitCode = runPanel(3, argv);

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
        QCOMPARE(QDir(qEnvironmentVariable("TAVRIK_CONFIG_DIR")),
                 QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/TavrikGmbH")));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("TavrikGmbH"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Lavorix"));
    }
};

QTEST_APPLESS_MAIN(TestStartupInProcess)
#include "tst_startup_inprocess.moc"
