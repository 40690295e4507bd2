/*
 * Looks up the 15 chart curves and keeps the catalogue of stored charts. A compile-time table
 * built from TAVRIK_CHART_LINES maps an actuator output to its curve, and LineEnum maps to the
 * same curve order. Every catalogue method takes m_mutex. Each change, sort or explicit emit ends
 * in announceMetaDataListChange, which sends metaDataListChanged with showCatalogue refreshing
 * m_shown. QML reads m_shown, not the list that Python edits in place.
 */
#include "tavrik/chart/chart.h"

#include "core/shownlistproperty.h"

#include <QMutexLocker>

namespace {

// Curve index (LineEnum - 1) of each output, -1 where an output has no curve.
constexpr std::array<int, ActuatorEnums::outputCount> curveOfOutput()
{
    // The array starts zeroed and every entry is then set to -1, so an output that no curve names
    // maps to -1.
    std::array<int, ActuatorEnums::outputCount> curves{};
    for (int& curve : curves)
        curve = -1;
    // index counts every line, including those without an output, so it stays equal to the curve's
    // position in the list.
    int index = 0;
// Only entries with an output of 0 or more write to the table. For example, pumpe is the 11th
// entry, so curves[ActuatorEnums::Pumpe] becomes 10, while lw, p and step are counted but write
// nothing.
#define TAVRIK_CHART_LINE_OUTPUT(property, pythonName, enumName, output)                               \
    if (int(output) >= 0)                                                                              \
        curves[int(output)] = index;                                                                   \
    ++index;
    TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_OUTPUT)
#undef TAVRIK_CHART_LINE_OUTPUT
    return curves;
}

// The table is computed once at compile time; the lookups below only index into it.
constexpr std::array<int, ActuatorEnums::outputCount> curveOfOutputs = curveOfOutput();

} // namespace

// m_lines takes the addresses of the 15 member curves in the same X order, so m_lines[i] is curve
// i for both lookups.
Chart::Chart()
    : m_lines{
#define TAVRIK_CHART_LINE_ADDRESS(property, pythonName, enumName, output) &m_##property,
          TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_ADDRESS)
#undef TAVRIK_CHART_LINE_ADDRESS
      }
{
    // Registering the enum by name lets the meta-type system carry it as a signal argument, for
    // example across a queued connection.
    qRegisterMetaType<Chart::ChartEnum>("Chart::ChartEnum");
}

void Chart::setShownSecs(double secs) { m_shownSecs = secs; }

ChartLine* Chart::lineFromActuatorEnum(ActuatorEnums::ActuatorEnum output) const
{
    const int id = int(output);
    // Negative ids, ids past the table and outputs without a curve all return null before any
    // indexing happens.
    if (id < 0 || id >= ActuatorEnums::outputCount || curveOfOutputs[id] < 0)
        return nullptr;
    return m_lines[curveOfOutputs[id]];
}

ChartLine* Chart::lineFromLineEnum(LineEnum line) const
{
    const int id = int(line);
    // LineCo2 is 1 and LineStep is 15, so subtracting LineCo2 gives indices 0 to 14. For example,
    // LineP (10) gives m_lines[9], which is &m_p.
    if (id < LineCo2 || id > LineStep)
        return nullptr;
    return m_lines[id - LineCo2];
}

void Chart::clear()
{
    for (ChartLine* line : m_lines)
        line->clear();
}

bool Chart::setMetaDataList(const ChartMetaDataList& list)
{
    QMutexLocker lock(&m_mutex);
    // Passing the stored list itself, or a list equal to it, changes nothing and sends no signal.
    // The return value tells the caller whether a signal went out.
    if (&list == &m_metaDataList || list == m_metaDataList)
        return false;
    m_metaDataList = list;
    announceMetaDataListChange();
    return true;
}

std::shared_ptr<ChartMetaData> Chart::findMetaDataByName(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    // A linear search in list order: when names repeat, the first match wins. The returned shared
    // pointer is the stored element itself, so edits made through it change the catalogue.
    for (const ChartMetaDataList::Element& element : m_metaDataList) {
        if (element->name() == name)
            return element;
    }
    return nullptr;
}

void Chart::emitMetaDataListChanged()
{
    QMutexLocker lock(&m_mutex);
    announceMetaDataListChange();
}

void Chart::sortAndEmitMetaDataListChanged()
{
    QMutexLocker lock(&m_mutex);
    // Names that differ only in case compare equal here.
    m_metaDataList.sort([](const ChartMetaData& a, const ChartMetaData& b) {
        return QString::compare(a.name(), b.name(), Qt::CaseInsensitive) < 0;
    });
    announceMetaDataListChange();
}

QList<ChartMetaDataFields> Chart::metaDataFields() const
{
    QMutexLocker lock(&m_mutex);
    QList<ChartMetaDataFields> fields;
    // Copies every element's fields in a single pass under the lock, so the result reflects one
    // consistent state of the list.
    fields.reserve(m_metaDataList.size());
    for (const ChartMetaDataList::Element& element : m_metaDataList)
        fields.append(element->fields());
    return fields;
}

void Chart::announceMetaDataListChange()
{
    // The views' copy in m_shown is refreshed through showCatalogue as part of each notification,
    // so QML never reads a catalogue older than the last signal.
    tavrik::notifyChanged(this, &Chart::metaDataListChanged, [this] { showCatalogue(); });
}

void Chart::showCatalogue()
{
    QMutexLocker lock(&m_mutex);
    // The lock is taken again here, and metaDataFields takes it once more while collecting the
    // values.
    m_shown.show(metaDataFields());
}

QQmlListProperty<ChartMetaData> Chart::metaDataListQml()
{
    // QML gets a list over m_shown under the same mutex. Edits Python makes in place stay
    // invisible to QML until the next announce.
    return tavrik::shownListProperty<&Chart::m_shown>(this, m_mutex);
}
