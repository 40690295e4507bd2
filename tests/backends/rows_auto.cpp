/*
 * Lists every Auto property that Python writes, with its Python name, starting value and C++
 * setter. The add lambda fills in the shared object, label and path. It uses an explicit second
 * value only where one is passed; otherwise differentValue derives it from the starting value.
 */
#include "propertyrows.h"

#include "tavrik/auto/auto.h"

TAVRIK_PROPERTY_ROWS(autoRows)
{
    Auto* a = Auto::instance();
    BackendRows rows;
    const auto add = [&](const char* property, const char* pythonName, const QVariant& initial, Writer write,
                         QVariant other = QVariant()) {
        // An invalid `other` means none was passed, so differentValue derives one, e.g. 0.0
        // becomes 0.5 and false becomes true.
        rows.properties.append({a, "Auto", property, "tavrik.auto.Auto", pythonName, initial,
                                other.isValid() ? other : differentValue(initial), std::move(write)});
    };
    add("active", "active", false, writer(a, &Auto::setActive));
    add("lwSaureActive", "lw_saure_active", false, writer(a, &Auto::setLwSaureActive));
    add("lwLaugeActive", "lw_lauge_active", false, writer(a, &Auto::setLwLaugeActive));
    add("lwSaureTooLow", "lw_saure_too_low", false, writer(a, &Auto::setLwSaureTooLow));
    add("lwLaugeTooLow", "lw_lauge_too_low", false, writer(a, &Auto::setLwLaugeTooLow));
    add("lwSpReached", "lw_sp_reached", false, writer(a, &Auto::setLwSpReached));
    // The literal's type picks differentValue's rule: 0.0 gets +0.5, while an int 0 such as
    // lwSaureMin gets +1.
    add("lwSaureMax", "lw_saure_max", 0.0, writer(a, &Auto::setLwSaureMax));
    add("lwSaureMin", "lw_saure_min", 0, writer(a, &Auto::setLwSaureMin));
    add("lwSaureSp", "lw_saure_sp", 0, writer(a, &Auto::setLwSaureSp));
    add("lwLaugeMax", "lw_lauge_max", 0.0, writer(a, &Auto::setLwLaugeMax));
    add("lwLaugeMin", "lw_lauge_min", 0, writer(a, &Auto::setLwLaugeMin));
    add("lwLaugeSp", "lw_lauge_sp", 0, writer(a, &Auto::setLwLaugeSp));
    add("intenseFactor", "intense_factor", 0.0, writer(a, &Auto::setIntenseFactor));
    add("intenseCleaning", "intense_cleaning", false, writer(a, &Auto::setIntenseCleaning));
    // No limits: a negative progress is stored as it is.
    add("progress", "progress", 0, writer(a, &Auto::setProgress), -5);
    add("progressStr", "progress_str", QStringLiteral("0 %"), writer(a, &Auto::setProgressStr));
    // differentValue has no rule for enums, so the colour row names Error as its second value.
    add("progressColor", "progress_color", QVariant::fromValue(Auto::ProgressNormal),
        writer(a, &Auto::setProgressColor), QVariant::fromValue(Auto::ProgressError));
    return rows;
}
