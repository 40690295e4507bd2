/*
 * Gives QML an access manager whose every request, whatever the operation, returns a reply that is
 * already finished with ContentAccessDenied and carries no data.
 */
#include "app/networkguard.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly);
        setError(ContentAccessDenied, QStringLiteral("Netzwerkzugriffe sind gesperrt"));
        setFinished(true);
        // The signals are queued for the next pass of the event loop, so a caller that connects to
        // the reply after the request call returns still receives them.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(error());
            Q_EMIT finished();
        });
    }

    void abort() override {}

protected:
    // No data can ever be read from the reply.
    qint64 readData(char*, qint64) override { return -1; }
};

class OfflineNetworkAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override
    {
        return new RefusedReply(operation, request, this);
    }
};

} // namespace

QNetworkAccessManager* OfflineNetworkAccessManagerFactory::create(QObject* parent)
{
    return new OfflineNetworkAccessManager(parent);
}
