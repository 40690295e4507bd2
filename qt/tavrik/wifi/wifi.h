#pragma once

#include "core/backend.h"

#include <QJSValue>
#include <QtQml/qqmlregistration.h>

// The WLAN connection.
class Wifi : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Wifi)

public:
    enum WifiAction { Scan = 0, IPData, Connect, Disconnect, Login, RestartWireguard };
    Q_ENUM(WifiAction)

Q_SIGNALS:
    // An operator action for the controller.
    void toPy(Wifi::WifiAction action, const QJSValue& value);

private:
    Wifi() { qRegisterMetaType<Wifi::WifiAction>("Wifi::WifiAction"); }
};
