/*
 * Tests the offline network access manager factory. A manager it creates answers every request
 * with ContentAccessDenied and no data. A QML engine that uses the factory fails a network Image
 * without opening a connection to the local TCP server, which counts every connection it accepts.
 */
#include "app/networkguard.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

class TestNetworkGuard : public QObject
{
    Q_OBJECT

    QTcpServer server;
    // Must stay zero, since refused requests never reach the server.
    int connections = 0;

    QUrl serverUrl(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [this] {
            ++connections;
            // Each accepted connection is closed at once; only the count matters.
            delete server.nextPendingConnection();
        });
    }

    void managerRefusesEveryRequest()
    {
        OfflineNetworkAccessManagerFactory factory;
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        // The reply is declared after the manager, so it is destroyed first.
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(serverUrl("x.png"))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait());
        QCOMPARE(reply->error(), QNetworkReply::ContentAccessDenied);
        QVERIFY(reply->readAll().isEmpty());
    }

    void qmlImageFromTheNetworkFails()
    {
        OfflineNetworkAccessManagerFactory factory; // not owned by the engine
        QQmlEngine engine;
        engine.setNetworkAccessManagerFactory(&factory);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nImage { source: \"%1\" }").arg(serverUrl("a.png").toString()).toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        // Polls because the image fails asynchronously.
        QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
        QCOMPARE(connections, 0);
    }
};

QTEST_MAIN(TestNetworkGuard)
#include "tst_networkguard.moc"
