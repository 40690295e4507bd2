#include "propertyrows.h"

#include "tavrik/simulator/simulator.h"

// Registers the Simulator rows. The add lambda's last flag marks rows with a default twin that has
// a Python _default name; it is set for the enabled switch, both analog values and the scale
// factor.
TAVRIK_PROPERTY_ROWS(simulatorRows)
{
    Simulator* s = Simulator::instance();
    BackendRows rows;
    const auto add = [&](const char* property, const char* pythonName, const QVariant& initial, Writer write,
                         bool hasDefault = false) {
        rows.properties.append({s, "Simulator", property, "tavrik.simulator.Simulator", pythonName, initial,
                                differentValue(initial), std::move(write), hasDefault,
                                hasDefault ? QByteArray(pythonName) + "_default" : QByteArray()});
    };
    add("enabled", "enabled", false, writer(s, &Simulator::setEnabled), true);
    // Minimums start at 0 and maximums at 100; differentValue moves each up by one, so 100 becomes
    // 101, and the scale factor 1.0 becomes 1.5.
    add("simAIn0Min", "a_in_0_min", 0, writer(s, &Simulator::setSimAIn0Min));
    add("simAIn0Max", "a_in_0_max", 100, writer(s, &Simulator::setSimAIn0Max));
    add("simAIn0", "a_in_0", 0, writer(s, &Simulator::setSimAIn0), true);
    add("simAIn1Min", "a_in_1_min", 0, writer(s, &Simulator::setSimAIn1Min));
    add("simAIn1Max", "a_in_1_max", 100, writer(s, &Simulator::setSimAIn1Max));
    add("simAIn1", "a_in_1", 0, writer(s, &Simulator::setSimAIn1), true);
    add("simScaleFactor", "scale_factor", 1.0, writer(s, &Simulator::setSimScaleFactor), true);
    // Python's rates go through the same methods as the window's.
    add("pIncRate", "p_inc_rate", 0.05, [s](const QVariant& v) { s->changePIncRate(v.toDouble()); });
    // These rows wrap the change methods in their own lambdas instead of writer, converting the
    // QVariant to double themselves.
    add("pDecRate", "p_dec_rate", 0.1, [s](const QVariant& v) { s->changePDecRate(v.toDouble()); });
    return rows;
}
