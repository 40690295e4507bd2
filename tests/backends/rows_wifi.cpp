/*
 * Registers the Wifi rows, with explicit second values for the enum state, the interface list and
 * the scan-result map, which differentValue cannot derive.
 */
#include "propertyrows.h"

#include "tavrik/wifi/wifi.h"

TAVRIK_PROPERTY_ROWS(wifiRows)
{
    Wifi* w = Wifi::instance();
    BackendRows rows;
    const auto add = [&](const char* property, const char* pythonName, const QVariant& initial, Writer write,
                         QVariant other = QVariant()) {
        rows.properties.append({w, "Wifi", property, "tavrik.wifi.Wifi", pythonName, initial,
                                other.isValid() ? other : differentValue(initial), std::move(write)});
    };
    add("state", "state", QVariant::fromValue(Wifi::Disconnected), writer(w, &Wifi::setState),
        QVariant::fromValue(Wifi::Connected));
    // A state change also signals the level.
    rows.properties.last().alsoEmits = {"qualityLevelChanged"};
    // The SSID starts as an empty QString, and differentValue makes it "x".
    add("ssid", "ssid", QString(), writer(w, &Wifi::setSsid));
    // No range check: 150 is stored as it is.
    add("qualityPercentage", "quality_percantage", 0, writer(w, &Wifi::setQualityPercentage), 150);
    add("is5GHz", "is_5_ghz", false, writer(w, &Wifi::setIs5GHz));
    // A single sample interface; its only purpose is to differ from the empty list.
    const QList<QVariantMap> interfaces{{{"name", "wg0"}, {"ip4", "10.20.0.7"}, {"type_", "wireguard"}, {"is_wg", true}}};
    add("ipMapList", "ip_map_list", QVariant::fromValue(QList<QVariantMap>()), writer(w, &Wifi::setIpMapList),
        QVariant::fromValue(interfaces));
    // Maps each network name to its own map of quality and band.
    const QVariantMap networks{{"Gaststube", QVariantMap{{"quality", 41}, {"is5GHz", false}}}};
    add("scanResults", "scan_results", QVariantMap(), writer(w, &Wifi::setScanResults), networks);
    // qualityLevel is covered by a test of its own and needs no row here.
    rows.ownTests = {{w, "qualityLevel"}};
    return rows;
}
