/*
 * Runs the built program as a child process, with PYTHONPATH set to a fixture controller package
 * chosen by scenario, and reads what it writes to standard output and standard error. The
 * program's path and the fixture roots come from environment variables. The tests check that
 * controller prints reach standard output, that texts from the controller cannot pass for the
 * program's own log entries, that the demo package starts without critical lines, that a fatal log
 * line ends the program with code one, and that --make-stubs writes a stub file and ends with
 * zero.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The real program with a fixture controller package, as a child process.
class TestLavorixPython : public QObject
{
    Q_OBJECT

    static QString fixtures(const QString& scenario)
    {
        const QString root = qEnvironmentVariable("LAVORIX_FIXTURES");
        // Gives "root/scenario:root/common": the scenario directory comes first, so its modules
        // are found before the common ones of the same name.
        return root + QLatin1Char('/') + scenario + QLatin1Char(':') + root + QStringLiteral("/common");
    }

    static void startLavorix(QProcess& process, const QString& scenario, const QStringList& arguments,
                             const QString& stubDirectory = QString())
    {
        // A copy of the test's own environment, so the child gets everything else unchanged.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PYTHONPATH"), fixtures(scenario));
        if (!stubDirectory.isEmpty())
            environment.insert(QStringLiteral("LAVORIX_STUB_DIR"), stubDirectory);
        process.setProcessEnvironment(environment);
        // Starting is asynchronous; each caller waits for output or for the end.
        process.start(qEnvironmentVariable("LAVORIX_BIN"), arguments);
    }

private Q_SLOTS:
    void controllerPrintsReachStandardOutput()
    {
        QProcess lavorix;
        startLavorix(lavorix, QStringLiteral("complete"), {});
        QByteArray out, err;
        // Both streams are collected as they arrive, since each read drains what the process has
        // buffered.
        connect(&lavorix, &QProcess::readyReadStandardOutput, this, [&] { out += lavorix.readAllStandardOutput(); });
        connect(&lavorix, &QProcess::readyReadStandardError, this, [&] { err += lavorix.readAllStandardError(); });
        // Waits up to a minute for the fixture's printed text, whose last piece has no newline,
        // and for the interpreter's start line; on failure both streams are shown.
        QTRY_VERIFY2_WITH_TIMEOUT(out.contains("fixture print\nno newline")
                                      && err.contains("Interpreter mit Modul 'controller' initialisiert"),
                                  qPrintable(QString::fromLocal8Bit(out + err)), 60000);
        QVERIFY(err.contains("[DEBUG]"));

        // The program is ended from outside and must finish within thirty seconds.
        lavorix.terminate();
        QVERIFY(lavorix.waitForFinished(30000));
    }

    // Nothing the controller logs or prints passes for a log entry of its own,
    // and no raw control character reaches either stream.
    void controllerTextsCannotForgeLogEntries()
    {
        QProcess lavorix;
        startLavorix(lavorix, QStringLiteral("forging"), {});
        QByteArray out, err;
        connect(&lavorix, &QProcess::readyReadStandardOutput, this, [&] { out += lavorix.readAllStandardOutput(); });
        connect(&lavorix, &QProcess::readyReadStandardError, this, [&] { err += lavorix.readAllStandardError(); });
        QTRY_VERIFY2_WITH_TIMEOUT(err.contains("Interpreter mit Modul 'controller' initialisiert"), err.constData(),
                                  60000);
        lavorix.terminate();
        QVERIFY(lavorix.waitForFinished(30000));
        // What the program wrote up to its end is read after it finishes, so no late output
        // escapes the checks.
        out += lavorix.readAllStandardOutput();
        err += lavorix.readAllStandardError();

        // The two streams are joined with a newline so the last line of one cannot merge with the
        // first of the other. Any line containing the marker word must begin with the indented
        // critical prefix, so no controller text opens a line as a log header would.
        for (const QByteArray& line : (out + '\n' + err).split('\n')) {
            if (line.contains("erfunden"))
                QVERIFY2(line.startsWith("    [CRIT ]"), line.constData());
        }
        // The forged header follows a genuine controller entry and sits on an indented
        // continuation line.
        QVERIFY2(err.contains("[Py] Ventil 3\n    [CRIT ][2000-01-01 00:00:00][0:0:0] erfunden von Logger\n"),
                 err.constData());
        // A NUL printed by the controller appears as the escape text, never as the raw byte.
        QVERIFY2(out.contains("Druck\\x00Leck\n    [CRIT ]"), out.constData());
        QVERIFY2(err.contains("\n    [CRIT ] erfunden in Teilen\n"), err.constData());
        QVERIFY(!out.contains('\0') && !err.contains('\0'));
        // An entry between two halves of a line starts a line of its own.
        QVERIFY2(err.contains("\nhalb\n["), err.constData());
        // The entry logged between the two halves appears twice in full on standard error.
        QCOMPARE(err.count("[Py] dazwischen\n"), 2);
        QVERIFY2(out.contains("halb\n    [CRIT ]"), out.constData());
        // A lone surrogate is printed escaped.
        QVERIFY2(out.contains("Sensor \\udc80 kaputt\n"), out.constData());
    }

    void demoControllerStartsCleanly()
    {
        QProcess lavorix;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the demo package is on the path, with no fixture directories.
        environment.insert(QStringLiteral("PYTHONPATH"), qEnvironmentVariable("LAVORIX_DEMO"));
        lavorix.setProcessEnvironment(environment);
        QByteArray err;
        connect(&lavorix, &QProcess::readyReadStandardError, this, [&] { err += lavorix.readAllStandardError(); });
        lavorix.start(qEnvironmentVariable("LAVORIX_BIN"), {});
        QTRY_VERIFY2_WITH_TIMEOUT(err.contains("Interpreter mit Modul 'controller' initialisiert"), err.constData(), 60000);
        lavorix.terminate();
        QVERIFY(lavorix.waitForFinished(30000));
        // A clean start means no critical or fatal line before the program is ended.
        QVERIFY2(!err.contains("[CRIT ]") && !err.contains("[FATAL]"), err.constData());
    }

    void loggerFatalEndsTheProgramWithOne()
    {
        QProcess lavorix;
        startLavorix(lavorix, QStringLiteral("fatal"), {});
        QVERIFY(lavorix.waitForFinished(60000));
        // A normal exit with code one means the program ended itself rather than crashing.
        QCOMPARE(lavorix.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(lavorix.readAllStandardError());
        // The fatal entry must be the last thing on standard error, with its level, a timestamp, a
        // bracketed triple of numbers and the controller's origin.
        QVERIFY2(QRegularExpression(R"(\[FATAL\]\[[-0-9 :]+\]\[\d+:\d+:\d+\]\[Py\] Steuerung am Ende\n$)").match(err).hasMatch(),
                 qPrintable(err));
    }

    void makeStubsWritesStubsAndEndsWithZero()
    {
        // The directory is removed when the test ends.
        QTemporaryDir stubs;
        QProcess lavorix;
        startLavorix(lavorix, QStringLiteral("stubs"), {QStringLiteral("--make-stubs")}, stubs.path());
        QVERIFY(lavorix.waitForFinished(60000));
        QCOMPARE(lavorix.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.exitCode(), 0);
        QVERIFY(QFile::exists(stubs.filePath(QStringLiteral("tavrik.pyi"))));
        // Making stubs ends the program without the interpreter's start line.
        QVERIFY(!lavorix.readAllStandardError().contains("Interpreter mit Modul"));
    }
};

QTEST_GUILESS_MAIN(TestLavorixPython)
#include "tst_lavorix_python.moc"
