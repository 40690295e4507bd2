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
        return root + QLatin1Char('/') + scenario + QLatin1Char(':') + root + QStringLiteral("/common");
    }

    static void startLavorix(QProcess& process, const QString& scenario, const QStringList& arguments,
                             const QString& stubDirectory = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PYTHONPATH"), fixtures(scenario));
        if (!stubDirectory.isEmpty())
            environment.insert(QStringLiteral("LAVORIX_STUB_DIR"), stubDirectory);
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("LAVORIX_BIN"), arguments);
    }

private Q_SLOTS:
    void controllerPrintsReachStandardOutput()
    {
        QProcess lavorix;
        startLavorix(lavorix, QStringLiteral("complete"), {});
        QByteArray out, err;
        const auto started = [&] {
            out += lavorix.readAllStandardOutput();
            err += lavorix.readAllStandardError();
            return out.contains("fixture print\nno newline")
                && err.contains("Interpreter mit Modul 'controller' initialisiert");
        };
        while (!started() && lavorix.state() != QProcess::NotRunning)
            lavorix.waitForReadyRead(60000);
        QVERIFY2(started(), qPrintable(QString::fromLocal8Bit(out + err)));
        QVERIFY(err.contains("[DEBUG]"));

        // Python owns SIGINT; the test ends the panel with SIGTERM.
        lavorix.terminate();
        QVERIFY(lavorix.waitForFinished(30000));
    }

    void makeStubsWritesStubsAndEndsWithZero()
    {
        QTemporaryDir stubs;
        QProcess lavorix;
        startLavorix(lavorix, QStringLiteral("stubs"), {QStringLiteral("--make-stubs")}, stubs.path());
        QVERIFY(lavorix.waitForFinished(60000));
        QCOMPARE(lavorix.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lavorix.exitCode(), 0);
        QVERIFY(QFile::exists(stubs.filePath(QStringLiteral("tavrik.pyi"))));
        QVERIFY(!lavorix.readAllStandardError().contains("Interpreter mit Modul"));
    }
};

QTEST_GUILESS_MAIN(TestLavorixPython)
#include "tst_lavorix_python.moc"
