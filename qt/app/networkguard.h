#pragma once

#include <QQmlNetworkAccessManagerFactory>

// The panel loads only qrc: and local files: every network request from QML
// (an image in rich text, an XMLHttpRequest) fails at once.
class OfflineNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager* create(QObject* parent) override;
};
