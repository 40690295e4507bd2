/*
 * Derives the status icon's quality level and keeps a copy of the last scan. A change of the
 * percentage recomputes the level from state and percentage and announces it only if it differs. A
 * change of state forces one announcement by first invalidating the stored level. Scan results
 * from the controller are stored both as the scanResults property and, under the mutex, as the map
 * for pages created later, before the scan-done signal goes out.
 */
#include "tavrik/wifi/wifi.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>

Wifi::Wifi()
{
    // Registered under its qualified name so that queued signals and QVariants carrying a
    // WifiAction can be handled by the meta-type system.
    qRegisterMetaType<Wifi::WifiAction>("Wifi::WifiAction");
    // The change signals are emitted on this object's thread (core/handover.h).
    connect(this, &Wifi::qualityPercentageChanged, this, &Wifi::_setQualityLevel);
    // A state change goes through the reset rather than _setQualityLevel directly. For example,
    // Disconnected to Aborted keeps level 0, yet it still emits qualityLevelChanged.
    connect(this, &Wifi::stateChanged, this, &Wifi::_resetQualityLevel);
}

void Wifi::pySetScanResults(const QVariantMap& results)
{
    setScanResults(results);
    {
        QMutexLocker lock(&m_mutex);
        // Stored before the signal is delivered, so a handler of gotScanResults that calls
        // lastScanResults already reads this map.
        m_lastScanResults = results;
    }
    tavrik::deliverTo(this, [this] { Q_EMIT gotScanResults(); });
}

QVariant Wifi::lastScanResults() const { return tavrik::lockedRead(m_mutex, m_lastScanResults); }

namespace {

bool isScalar(const QVariant& value)
{
    // Only strings, booleans, integers and floating types pass. Lists, maps, objects and an
    // invalid QVariant fall to default and are left out of the rows.
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariantList Wifi::shownInterfaces(int limit) const
{
    static const std::pair<QString, QString> keys[] = {
        {QStringLiteral("ip4"), QStringLiteral("ip")},
        {QStringLiteral("name"), QStringLiteral("name")},
        {QStringLiteral("type_"), QStringLiteral("type")},
        {QStringLiteral("is_wg"), QStringLiteral("isWireguard")},
    };
    // Read once into a local list, so every row below comes from the same list.
    const QList<QVariantMap> entries = ipMapList();
    QVariantList shown;
    // Clamps the request to the list. With 3 interfaces, a limit of 5 gives 3 rows and a negative
    // limit gives none.
    const qsizetype count = std::clamp<qsizetype>(limit, 0, entries.size());
    shown.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        const QVariantMap& entry = entries[index];
        QVariantMap row;
        for (const auto& [key, property] : keys) {
            const auto found = entry.constFind(key);
            // A missing key or a non-scalar value leaves that property out. The row is still
            // appended, possibly empty, so row indices keep matching the interfaces.
            if (found != entry.cend() && isScalar(*found))
                row.insert(property, *found);
        }
        shown.append(row);
    }
    return shown;
}

int Wifi::levelFor(WifiState state, int percentage)
{
    // For example, Connected at 50 % gives 2, Connecting at 90 % gives 0, and Connected at 10 %
    // gives 1.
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
    // No signal when the derived level is unchanged.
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
    // -1 lies outside 0 to 3, so the comparison in _setQualityLevel never matches here.
    m_qualityLevel = -1;
    _setQualityLevel();
}
