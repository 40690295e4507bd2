#include "tavrik/chart/chart.h"

#include <QJSEngine>
#include <QMutexLocker>

namespace {

// Curve index (LineEnum - 1) of each output, -1 where an output has no curve.
constexpr std::array<int, ActuatorEnums::outputCount> curveOfOutput()
{
    std::array<int, ActuatorEnums::outputCount> curves{};
    for (int& curve : curves)
        curve = -1;
    int index = 0;
#define TAVRIK_CHART_LINE_OUTPUT(property, pythonName, enumName, output)                               \
    if (int(output) >= 0)                                                                              \
        curves[int(output)] = index;                                                                   \
    ++index;
    TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_OUTPUT)
#undef TAVRIK_CHART_LINE_OUTPUT
    return curves;
}

constexpr std::array<int, ActuatorEnums::outputCount> curveOfOutputs = curveOfOutput();

} // namespace

Chart::Chart()
    : m_lines{
#define TAVRIK_CHART_LINE_ADDRESS(property, pythonName, enumName, output) &m_##property,
          TAVRIK_CHART_LINES(TAVRIK_CHART_LINE_ADDRESS)
#undef TAVRIK_CHART_LINE_ADDRESS
      }
{
    qRegisterMetaType<Chart::ChartEnum>("Chart::ChartEnum");
}

void Chart::setShownSecs(double secs)
{
    if (secs != m_shownSecs)
        m_shownSecs = secs;
}

ChartLine* Chart::lineFromActuatorEnum(ActuatorEnums::ActuatorEnum output) const
{
    const int id = int(output);
    if (id < 0 || id >= ActuatorEnums::outputCount || curveOfOutputs[id] < 0)
        return nullptr;
    return m_lines[curveOfOutputs[id]];
}

ChartLine* Chart::lineFromLineEnum(LineEnum line) const
{
    const int id = int(line);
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
    if (&list == &m_metaDataList || list == m_metaDataList)
        return false;
    m_metaDataList = list;
    announceMetaDataListChange();
    return true;
}

std::shared_ptr<ChartMetaData> Chart::findMetaDataByName(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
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
    m_metaDataList.sort([](const ChartMetaData& a, const ChartMetaData& b) {
        return QString::compare(a.name(), b.name(), Qt::CaseInsensitive) < 0;
    });
    announceMetaDataListChange();
}

QList<ChartMetaDataFields> Chart::metaDataFields() const
{
    QMutexLocker lock(&m_mutex);
    QList<ChartMetaDataFields> fields;
    fields.reserve(m_metaDataList.size());
    for (const ChartMetaDataList::Element& element : m_metaDataList)
        fields.append(element->fields());
    return fields;
}

void Chart::announceMetaDataListChange()
{
    ++m_metaDataGeneration;
    Q_EMIT metaDataListChanged();
}

QQmlListProperty<ChartMetaData> Chart::metaDataListQml()
{
    return QQmlListProperty<ChartMetaData>(this, nullptr, &Chart::metaDataListCount, &Chart::metaDataListAt);
}

qsizetype Chart::metaDataListCount(QQmlListProperty<ChartMetaData>* list)
{
    auto* chart = static_cast<Chart*>(list->object);
    QMutexLocker lock(&chart->m_mutex);
    chart->forgetStaleServedCopies();
    return chart->m_metaDataList.size();
}

// QML's views hold their elements only as C++ pointers, out of the garbage
// collector's sight: a copy QML owned would be freed under a view that still
// shows it. So the Chart owns one copy per position until the list is
// announced as changed; views rebuild on metaDataListChanged, and the copies
// of the earlier list are deleted after that.
ChartMetaData* Chart::metaDataListAt(QQmlListProperty<ChartMetaData>* list, qsizetype index)
{
    auto* chart = static_cast<Chart*>(list->object);
    QMutexLocker lock(&chart->m_mutex);
    chart->forgetStaleServedCopies();
    // The controller may have shortened the list since QML read the count.
    if (index < 0 || index >= chart->m_metaDataList.size())
        return nullptr;
    if (chart->m_served.size() < chart->m_metaDataList.size())
        chart->m_served.resize(chart->m_metaDataList.size());
    QPointer<ChartMetaData>& served = chart->m_served[index];
    if (!served) {
        served = new ChartMetaData(chart->m_metaDataList.at(index));
        if (served->thread() == chart->thread())
            served->setParent(chart);
        QJSEngine::setObjectOwnership(served, QJSEngine::CppOwnership);
    }
    return served;
}

void Chart::forgetStaleServedCopies()
{
    if (m_servedGeneration == m_metaDataGeneration)
        return;
    // Later: the views still hold them until they have handled metaDataListChanged.
    for (const QPointer<ChartMetaData>& copy : std::as_const(m_served)) {
        if (copy)
            copy->deleteLater();
    }
    m_served.clear();
    m_servedGeneration = m_metaDataGeneration;
}
