#include "tavrik/wifi/wifi.h"

#include <QMutexLocker>

Wifi::Wifi()
{
    qRegisterMetaType<Wifi::WifiAction>("Wifi::WifiAction");
    // The change signals are emitted on this object's thread (core/handover.h).
    connect(this, &Wifi::qualityPercentageChanged, this, &Wifi::_setQualityLevel);
    connect(this, &Wifi::stateChanged, this, &Wifi::_resetQualityLevel);
}

void Wifi::pySetScanResults(const QVariantMap& results)
{
    setScanResults(results);
    {
        QMutexLocker lock(&m_mutex);
        m_lastScanResults = results;
    }
    tavrik::deliverTo(this, [this] { Q_EMIT gotScanResults(); });
}

QVariant Wifi::lastScanResults() const { return tavrik::lockedRead(m_mutex, m_lastScanResults); }

int Wifi::levelFor(WifiState state, int percentage)
{
    if (state != Connected)
        return 0;
    if (percentage >= 65)
        return 3;
    if (percentage >= 35)
        return 2;
    return 1;
}

void Wifi::_setQualityLevel()
{
    QMutexLocker lock(&m_mutex);
    const int level = levelFor(m_state, m_qualityPercentage);
    if (level == m_qualityLevel)
        return;
    m_qualityLevel = level;
    tavrik::notifyChanged(this, &Wifi::qualityLevelChanged);
}

// A state change always ends in one qualityLevelChanged, also for an unchanged
// level: the status icon stops following the level while connecting and
// needs it again afterwards.
void Wifi::_resetQualityLevel()
{
    QMutexLocker lock(&m_mutex);
    m_qualityLevel = -1;
    _setQualityLevel();
}
