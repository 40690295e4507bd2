#include "propertyrows.h"

#include "tavrik/chart/chart.h"

// Builds the rows for the Chart singleton: its flags, its current name and three name lists
// written from Python. For each curve that TAVRIK_CHART_LINES expands, it adds the ChartLine as a
// constant plus its writable name and data. String lists get explicit second values because
// differentValue has no rule for them. Four properties are left to tests of their own through
// ownTests.
TAVRIK_PROPERTY_ROWS(chartRows)
{
    Chart* c = Chart::instance();
    BackendRows rows;
    const auto add = [&](const char* property, const char* pythonName, const QVariant& initial, Writer write,
                         QVariant other = QVariant()) {
        rows.properties.append({c, "Chart", property, "tavrik.chart.Chart", pythonName, initial,
                                other.isValid() ? other : differentValue(initial), std::move(write)});
    };
    add("active", "active", false, writer(c, &Chart::setActive));
    add("savable", "savable", false, writer(c, &Chart::setSavable));
    // The starting text must equal exactly what the Chart holds before anything is written.
    add("currentName", "current_name", QStringLiteral("Kein Chart geladen"), writer(c, &Chart::setCurrentName));
    add("assignedNames", "assigned_names", QStringList(), writer(c, &Chart::setAssignedNames),
        QStringList{"Reinigung Fass 0815", "Abbruch"});
    add("stepNames", "step_names", QStringList(), writer(c, &Chart::setStepNames),
        QStringList{"Dichtheitsprüfung", "Lauge"});
    add("actuatorNames", "actuator_names", QStringList(), writer(c, &Chart::setActuatorNames),
        QStringList{"Lauge IN", "Säure IN"});
    // everyPropertyHasARow counts these as covered without any row here.
    rows.ownTests = {{c, "shownSecs"}, {c, "prevXMin"}, {c, "prevXMax"}, {c, "metaDataList"}};

    // Each curve: a constant of the Chart with its own name and points.
#define TAVRIK_CHART_LINE_ROWS(property, pythonName, enumName, output)                                 \
    {                                                                                                  \
        ChartLine* line = c->property();                                                               \
        rows.constants.append({c, "Chart", #property, QVariant::fromValue(line)});                     \
        const QByteArray label = "Chart." #property;                                                   \
        const QByteArray path = "tavrik.chart.Chart." #pythonName;                                     \
        rows.properties.append({line, label, "name", path, "name", QString(), QStringLiteral(#property), \
                                writer(line, &ChartLine::setName)});                                   \
        rows.properties.append({line, label, "data", path, "data", QVariant::fromValue(QList<QPointF>()), \
                                QVariant::fromValue(QList<QPointF>{{0.25, 1.5}, {0.5, 2.0}}),          \
                                writer(line, &ChartLine::setData)});                                   \
    }
    // Expands the line macro once per curve. Only the getter name and the Python name are used. A
    // line's name starts empty and is changed to its own property name, so the curve read through
    // foo would get the name "foo". Its data goes from an empty list to two points.
    TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_ROWS)
#undef TAVRIK_CHART_LINE_ROWS
    return rows;
}
