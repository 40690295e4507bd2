/*
 * Tests activateRunningInstance, which first tries to reach a running instance over a local socket
 * and, failing that, asks wmctrl for the window list and raises the panel window. A message
 * handler sorts log lines into info and other lines. Before each test, init resets both lists, the
 * fake log and the fake wmctrl variables. The window-list rows set what the fake lists and its
 * exit code, then check the commands it recorded, the return value and the number of info lines.
 */
#include "app/singleinstance.h"
#include "core/log.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Filled by capture; info lines are the expected messages, and any other line fails windowList.
QStringList infoLines;
QStringList otherLines;

void capture(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    (type == QtInfoMsg ? infoLines : otherLines) << text;
}

} // namespace

// Serialised with every test that starts the program (CTest resource lock on the socket).
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QString fakeLog() const
    {
        QFile log(qEnvironmentVariable("LAVORIX_FAKE_LOG"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

private Q_SLOTS:
    // Installed for the whole run, so every test's messages go to the two lists.
    void initTestCase() { qInstallMessageHandler(capture); }

    void init()
    {
        infoLines.clear();
        otherLines.clear();
        QFile::remove(qEnvironmentVariable("LAVORIX_FAKE_LOG"));
        qunsetenv("LAVORIX_FAKE_WINDOWS");
        qunsetenv("LAVORIX_FAKE_EXIT_WMCTRL");
    }

    void listenerReceivesTheMessage()
    {
        // Removes a stale socket file left by an earlier run so that listen can succeed.
        QLocalServer::removeServer(runningInstanceSocket);
        QLocalServer server;
        QVERIFY(server.listen(runningInstanceSocket));
        QVERIFY(activateRunningInstance());

        QVERIFY(server.waitForNewConnection(5000));
        QLocalSocket* peer = server.nextPendingConnection();
        QByteArray received;
        // Reads until the client has disconnected and nothing is buffered, so a message sent in
        // several chunks arrives whole.
        while (peer->state() == QLocalSocket::ConnectedState || peer->bytesAvailable() > 0) {
            received += peer->readAll();
            if (!peer->waitForReadyRead(1000))
                break;
        }
        received += peer->readAll();
        QCOMPARE(received, QByteArray("fullscreen 1"));
        QCOMPARE(infoLines, QStringList{QStringLiteral("Anscheinend läuft das Programm bereits. Es wird versucht das "
                                                       "Fenster nach vorne zu bringen (socket)")});
        QCOMPARE(fakeLog(), QString()); // wmctrl not asked
    }

    void withoutListenerOrWmctrl()
    {
        QTemporaryDir emptyPath;
        const QByteArray path = qgetenv("PATH");
        // An empty directory as PATH hides wmctrl, so with no listener either the call must fail.
        qputenv("PATH", emptyPath.path().toLocal8Bit());
        const bool found = activateRunningInstance();
        // PATH is restored before any check, so a failing check cannot leave it empty.
        qputenv("PATH", path);
        QVERIFY(!found);
        QCOMPARE(infoLines, QStringList{QStringLiteral("Das Programm 'wmctrl' ist anscheinend nicht installiert.")});
    }

    void windowList_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("exitCode");
        QTest::addColumn<bool>("found");
        QTest::newRow("panel listed") << "0x01 0 host Tavrik Lavorix" << "0" << true;
        // A listed window counts even when the list command exits with an error.
        QTest::newRow("panel listed, list fails") << "0x01 0 host Tavrik Lavorix" << "3" << true;
        QTest::newRow("other windows") << "0x01 0 host Terminal" << "0" << false;
        // The title match is case-sensitive.
        QTest::newRow("letter case differs") << "0x01 0 host tavrik lavorix" << "0" << false;
        QTest::newRow("no output, failing") << "" << "1" << false;
    }

    void windowList()
    {
        QFETCH(QString, windows);
        QFETCH(QString, exitCode);
        QFETCH(bool, found);
        qputenv("LAVORIX_FAKE_WINDOWS", windows.toLocal8Bit());
        qputenv("LAVORIX_FAKE_EXIT_WMCTRL", exitCode.toLocal8Bit());
        QCOMPARE(activateRunningInstance(), found);
        QCOMPARE(fakeLog(), found ? QStringLiteral("wmctrl -l\nwmctrl -a Tavrik Lavorix\n") : QStringLiteral("wmctrl -l\n"));
        QCOMPARE(infoLines.size(), found ? 1 : 0);
        QCOMPARE(otherLines, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
