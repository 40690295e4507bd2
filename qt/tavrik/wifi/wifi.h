#pragma once

#include "core/backend.h"

#include <QJSValue>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The WLAN connection, the network interfaces and the last scan, as the
// controller writes them; the program itself scans, joins and leaves nothing.
class Wifi : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON_REMEMBERING_ENGINE(Wifi)

public:
    // Fixed to int: Python may make one of any number.
    enum WifiState : int { Connected = 0, Connecting, Disconnected, Aborted };
    Q_ENUM(WifiState)

    enum WifiAction : int { Scan = 0, IPData, Connect, Disconnect, Login, RestartWireguard };
    Q_ENUM(WifiAction)

    TAVRIK_PROPERTY(WifiState, state, setState, Disconnected)
    // The network connected to or being joined.
    TAVRIK_PROPERTY(QString, ssid, setSsid, QString())
    // As the controller reports it, unchecked.
    TAVRIK_PROPERTY(int, qualityPercentage, setQualityPercentage, 0)
    // The status icon's level 0 to 3, derived from state and percentage.
    Q_PROPERTY(int qualityLevel READ qualityLevel NOTIFY qualityLevelChanged)

public:
    int qualityLevel() const { return tavrik::lockedRead(m_mutex, m_qualityLevel); }
    Q_SIGNAL void qualityLevelChanged();

    TAVRIK_PROPERTY(bool, is5GHz, setIs5GHz, false)
    // One map per interface: ip4, name, type_, is_wg.
    TAVRIK_PROPERTY(QList<QVariantMap>, ipMapList, setIpMapList, {})
    // SSID -> {quality, is5GHz}.
    TAVRIK_PROPERTY(QVariantMap, scanResults, setScanResults, {})

public:
    // The first `limit` interfaces as their rows take them: maps of ip, name,
    // type and isWireguard (from ip4, name, type_, is_wg), holding only the
    // values that are texts, numbers or truth values. Every read of ipMapList
    // converts the whole list, each map with all its keys.
    Q_INVOKABLE QVariantList shownInterfaces(int limit) const;

    void pySetLoginData(const QString& ssid, const QString& psk)
    {
        // The name is shown; the passphrase goes back whole when the operator leaves it.
        tavrik::deliverTo(this, [this, ssid = tavrik::cutText(ssid), psk] { Q_EMIT gotLoginData(ssid, psk); });
    }
    void pyAbortWifiScan()
    {
        tavrik::deliverTo(this, [this] { Q_EMIT abortWifiScan(); });
    }
    // gotScanResults follows every call, also one with an unchanged map.
    void pySetScanResults(const QVariantMap& results);
    // The networks of the last scan the controller reported (set_scan_results),
    // for a page created after it; undefined before the first.
    Q_INVOKABLE QVariant lastScanResults() const;

    // 0 unless connected; then 1 up to 34 %, 2 from 35 %, 3 from 65 %.
    static int levelFor(WifiState state, int percentage);

Q_SIGNALS:
    // An operator action for the controller.
    void toPy(Wifi::WifiAction action, const QJSValue& value);
    // The password page opens with these; the passphrase is never logged.
    void gotLoginData(const QString& ssid, const QString& psk);
    void gotScanResults();
    void abortWifiScan();

private Q_SLOTS:
    void _setQualityLevel();
    void _resetQualityLevel();

private:
    Wifi();

    int m_qualityLevel = 0;
    QVariant m_lastScanResults;
};
