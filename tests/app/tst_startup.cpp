/*
 * Runs the built program and the probe as child processes, each found through an environment
 * variable, and checks exit codes and output. run starts a process with both output streams merged
 * and waits up to a minute. It kills a process still running after that, and returns default
 * values if the start fails. The tests cover help and version output, the fatal line with exit
 * code 1, and exit code 100 for a second start that reaches a listening socket. They also cover
 * the forced end of a panel whose GUI thread hangs after a terminate signal, and exit code 255 for
 * a broken main document.
 */
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The built program and the probe, each run as a child process.
class TestStartup : public QObject
{
    Q_OBJECT

    struct Outcome
    {
        bool ended = false; // within the minute; a process still running then is killed
        // The defaults stand for a process that never started: -100 matches no expected code, and
        // CrashExit fails every NormalExit check.
        int exitCode = -100;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QString output;
    };

    Outcome run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        if (!process.waitForStarted())
            return {};
        const bool ended = process.waitForFinished(60000);
        if (!ended) {
            process.kill();
            // Waits after the kill so the exit status is final before it is read.
            process.waitForFinished();
        }
        return {ended, process.exitCode(), process.exitStatus(), QString::fromLocal8Bit(process.readAll())};
    }

private Q_SLOTS:
    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<bool>("interpreter"); // the interpreter host was started
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Startet die Anwendung im Fullscreen-Modus" << false;
        QTest::newRow("help with stubs") << QStringList{"--help", "--make-stubs"} << 0 << "--make-stubs" << false;
        QTest::newRow("help with Qt's options") << QStringList{"--help-all"} << 0 << "--platform" << false;
        // An unknown option after --help-all still gives help and exit code 0.
        QTest::newRow("help-all, unknown option") << QStringList{"--help-all", "--gibtsnicht"} << 0 << "--make-stubs"
                                                  << false;
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Lavorix 2505211" << false;
        // Only making stubs starts the interpreter host, which is seen by its output line.
        QTest::newRow("stubs") << QStringList{"--make-stubs"} << 0 << "TAVRIK_VERSION: \"2505211\"" << true;
    }

    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        QFETCH(bool, interpreter);
        const Outcome outcome = run(qEnvironmentVariable("LAVORIX_BIN"), arguments);
        QVERIFY2(outcome.ended, qPrintable(outcome.output));
        QCOMPARE(outcome.status, QProcess::NormalExit);
        QCOMPARE(outcome.exitCode, exitCode);
        QVERIFY2(outcome.output.contains(printed), qPrintable(outcome.output));
        QCOMPARE(outcome.output.contains(QStringLiteral("TAVRIK_PY_DIR:")), interpreter);
    }

    void fatalLineEndsWithOne_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("printf") << "fatal";
        QTest::newRow("stream") << "fatal-stream";
    }

    void fatalLineEndsWithOne()
    {
        QFETCH(QString, mode);
        // The text contains %1 to show that the message is printed literally and not used as a
        // format.
        const Outcome outcome = run(qEnvironmentVariable("LAVORIX_PROBE"), {mode, "Ende %1"});
        QCOMPARE(outcome.status, QProcess::NormalExit);
        QCOMPARE(outcome.exitCode, 1);
        // The time and thread fields are matched loosely, and the line must be the whole output
        // with exactly one newline.
        QVERIFY2(QRegularExpression(R"(^\[FATAL\]\[[-0-9 :]+\]\[0:0:\d+\] Ende %1\n$)").match(outcome.output).hasMatch(),
                 qPrintable(outcome.output));
    }

    void secondStartEndsWith100()
    {
        QLocalServer::removeServer(QStringLiteral("/tmp/tavrik_lx.sock"));
        QLocalServer running;
        QVERIFY(running.listen(QStringLiteral("/tmp/tavrik_lx.sock")));
        QByteArray received;
        connect(&running, &QLocalServer::newConnection, this, [&] {
            QLocalSocket* peer = running.nextPendingConnection();
            // peer is captured by value because the outer lambda's local ends with it, while
            // received lives until the test ends.
            connect(peer, &QLocalSocket::readyRead, this, [&received, peer] { received += peer->readAll(); });
        });
        QProcess second;
        second.start(qEnvironmentVariable("LAVORIX_BIN"), {});
        // The QTRY macros run the event loop while waiting, which lets the server accept the
        // connection and read the message.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 100);
        QTRY_COMPARE(received, QByteArray("fullscreen 1"));
    }

    // A GUI thread that never returns cannot run the orderly shutdown: the
    // signal still ends the program, with a line that says why.
    void signalEndsAPanelWhoseGuiThreadNeverReturns()
    {
        QTemporaryDir dir;
        QFile stuck(dir.filePath("Stuck.qml"));
        QVERIFY(stuck.open(QIODevice::WriteOnly));
        // Qt.callLater runs after loading is complete, so the warning reaches the output before
        // the endless loop blocks the GUI thread.
        stuck.write("import QtQuick\nItem { Component.onCompleted: Qt.callLater(function() {\n"
                    "    console.warn('steht'); for (;;) {} }) }\n");
        stuck.close();
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(qEnvironmentVariable("LAVORIX_PROBE"), {"main", stuck.fileName()});
        QString output;
        // Output is collected piece by piece because each readAll drains what was read so far.
        QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromLocal8Bit(process.readAll())).contains("steht"), 60000);
        // Sends signal 15; only the program's own timeout can end it now, which is expected to
        // give a normal exit with code 0.
        process.terminate();
        QVERIFY(process.waitForFinished(60000));
        output += QString::fromLocal8Bit(process.readAll());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(output.contains("Programm 15 s nach dem Signal 15 nicht beendet: der GUI-Thread kommt nicht zurück. "
                                 "Es endet jetzt."),
                 qPrintable(output));
    }

    void brokenMainDocumentEndsWith255()
    {
        QTemporaryDir dir;
        QFile broken(dir.filePath("Broken.qml"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // An unknown property makes the document fail to load.
        broken.write("import QtQuick\nItem { noSuchProperty: 1 }\n");
        broken.close();
        const Outcome outcome = run(qEnvironmentVariable("LAVORIX_PROBE"), {"main", broken.fileName()});
        QCOMPARE(outcome.status, QProcess::NormalExit);
        QCOMPARE(outcome.exitCode, 255);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
