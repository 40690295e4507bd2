/*
 * Registers the GPIO consumer prefix; it is a QByteArray, which differentValue has no rule for, so
 * both values are given.
 */
#include "propertyrows.h"

#include "tavrik/gpio/gpio.h"

TAVRIK_PROPERTY_ROWS(gpioRows)
{
    GPIO* g = GPIO::instance();
    BackendRows rows;
    rows.properties.append({g, "GPIO", "consumerPrefix", "tavrik.gpio.GPIO", "consumer_prefix",
                            QByteArrayLiteral("tavrik_"), QByteArrayLiteral("lavorix_"),
                            writer(g, &GPIO::setConsumerPrefix)});
    return rows;
}
