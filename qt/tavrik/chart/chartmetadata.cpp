/*
 * Gives ChartMetaData its value semantics: the constructors pass every text through
 * tavrik::cutText, and copying, assignment and comparison all go through fields(), which reads the
 * five values under the object's own lock as one consistent snapshot. A process-wide atomic
 * counter tracks how many objects are alive.
 */
#include "tavrik/chart/chartmetadata.h"

#include <QMutexLocker>

#include <atomic>

namespace {

// Each object adds one exactly once, because every constructor either counts or delegates to one
// that does. The destructor takes one off.
std::atomic<int> liveObjects{0};

} // namespace

bool ChartMetaDataFields::operator==(const ChartMetaDataFields& other) const
{
    return name == other.name && result == other.result && status == other.status
           && dateTimeStr == other.dateTimeStr && duration == other.duration;
}

ChartMetaData::ChartMetaData() { ++liveObjects; }

ChartMetaData::ChartMetaData(const QString& name, const QString& result, const QString& status,
                             const QString& dateTimeStr, int duration)
    // Stored as the list shows them, as the setters store them.
    : m_name(tavrik::cutText(name)), m_result(tavrik::cutText(result)), m_status(tavrik::cutText(status)),
      m_dateTimeStr(tavrik::cutText(dateTimeStr)), m_duration(duration)
{
    ++liveObjects;
}

ChartMetaData::ChartMetaData(const ChartMetaDataFields& fields)
    : ChartMetaData(fields.name, fields.result, fields.status, fields.dateTimeStr, fields.duration)
{
}

// Delegates through the fields constructor, so the copy is counted once and its texts pass cutText
// again.
ChartMetaData::ChartMetaData(const ChartMetaData& other) : ChartMetaData(other.fields()) {}

ChartMetaData& ChartMetaData::operator=(const ChartMetaData& other)
{
    if (this == &other)
        return *this;
    // The source's lock first and alone: never two elements' locks at once.
    const ChartMetaDataFields source = other.fields();
    QMutexLocker lock(&m_mutex);
    m_name = source.name;
    m_result = source.result;
    m_status = source.status;
    m_dateTimeStr = source.dateTimeStr;
    m_duration = source.duration;
    return *this;
}

ChartMetaData::~ChartMetaData() { --liveObjects; }

bool ChartMetaData::operator==(const ChartMetaData& other) const
{
    if (this == &other)
        return true;
    // The other object's snapshot is taken before our own, so the two locks are never held
    // together.
    const ChartMetaDataFields theirs = other.fields();
    return fields() == theirs;
}

ChartMetaDataFields ChartMetaData::fields() const
{
    QMutexLocker lock(&m_mutex);
    return {m_name, m_result, m_status, m_dateTimeStr, m_duration};
}

int ChartMetaData::liveInstances() { return liveObjects.load(); }
