/*
 * Holds one changelog entry's texts behind a recursive mutex and takes its colour from its Shell's
 * colour for its urgency. Each getter copies its field under the lock, and each setter passes its
 * text through boundedForShow to lockedWrite together with that field's change signal. A direct
 * connection, made at construction and again after assignment, sends urgencyStrChanged to
 * _setColor, so the colour is recomputed on the writer's thread. A process-wide atomic counts live
 * entries, and toString and repr format a snapshot from data(), so formatting runs with no lock
 * held.
 */
#include "tavrik/shell/changelogentry.h"

#include "core/backend.h"
#include "tavrik/shell/shell.h"

#include <QMutexLocker>

#include <atomic>

namespace {

// Each object adds exactly one here, because every constructor is, or delegates to, one of the two
// that increment; the destructor subtracts it again.
std::atomic<int> liveEntries{0};

} // namespace

bool ChangelogEntryData::operator==(const ChangelogEntryData& other) const
{
    return name == other.name && date == other.date && distribution == other.distribution
           && version == other.version && urgencyStr == other.urgencyStr && changes == other.changes;
}

ChangelogEntry::ChangelogEntry() : ChangelogEntry(Shell::instance()) {}

// An entry always has its Shell: a null one means the process's.
ChangelogEntry::ChangelogEntry(const Shell* shell) : m_shell(shell ? shell : Shell::instance())
{
    ++liveEntries;
    connectRecolouring();
}

// m_color may read m_shell in this list only because m_shell is declared before m_color;
// reordering those fields would read an uninitialised pointer.
ChangelogEntry::ChangelogEntry(const Shell* shell, const ChangelogEntryData& data)
    : m_data(data), m_shell(shell ? shell : Shell::instance()), m_color(m_shell->getUrgencyColor(data.urgencyStr))
{
    ++liveEntries;
    connectRecolouring();
}

// The source is read without its lock: stored entries never change, and an
// entry of Python's is only touched on the interpreter's thread.
ChangelogEntry::ChangelogEntry(const ChangelogEntry& other) : ChangelogEntry(other.m_shell, other.m_data) {}

ChangelogEntry& ChangelogEntry::operator=(const ChangelogEntry& other)
{
    if (this == &other)
        return *this;
    QMutexLocker lock(&m_mutex);
    // Dropping the old recolouring connection first matters: connectRecolouring below does not ask
    // for a unique connection, so _setColor would otherwise run twice per urgency change.
    disconnect(this, nullptr, nullptr, nullptr);
    m_data = other.m_data;
    m_shell = other.m_shell;
    // The mutex is recursive, so _setColor can lock it again while this lock is held; it emits
    // colorChanged only if the source's Shell gives a different colour.
    _setColor();
    connectRecolouring();
    return *this;
}

ChangelogEntry::~ChangelogEntry() { --liveEntries; }

int ChangelogEntry::liveInstances() { return liveEntries.load(); }

void ChangelogEntry::connectRecolouring()
{
    // Direct: the recolouring runs inside setUrgencyStr, on the caller's thread.
    connect(this, &ChangelogEntry::urgencyStrChanged, this, &ChangelogEntry::_setColor, Qt::DirectConnection);
}

bool ChangelogEntry::operator==(const ChangelogEntry& other) const
{
    // One entry's lock at a time.
    const ChangelogEntryData mine = data();
    // The first copy's lock is released before this one is taken; holding both could leave two
    // threads comparing a with b and b with a each waiting on the other.
    const ChangelogEntryData theirs = other.data();
    return mine.name == theirs.name && mine.date == theirs.date && mine.distribution == theirs.distribution
           && mine.version == theirs.version && mine.urgencyStr == theirs.urgencyStr;
}

// Every getter returns a copy made under the lock, so a reader on another thread never sees a
// field halfway through a write.
QColor ChangelogEntry::color() const { return tavrik::lockedRead(m_mutex, m_color); }
QString ChangelogEntry::name() const { return tavrik::lockedRead(m_mutex, m_data.name); }
QString ChangelogEntry::date() const { return tavrik::lockedRead(m_mutex, m_data.date); }
QString ChangelogEntry::distribution() const { return tavrik::lockedRead(m_mutex, m_data.distribution); }
QString ChangelogEntry::version() const { return tavrik::lockedRead(m_mutex, m_data.version); }
QString ChangelogEntry::urgencyStr() const { return tavrik::lockedRead(m_mutex, m_data.urgencyStr); }
QStringList ChangelogEntry::changes() const { return tavrik::lockedRead(m_mutex, m_data.changes); }
ChangelogEntryData ChangelogEntry::data() const { return tavrik::lockedRead(m_mutex, m_data); }

bool ChangelogEntry::setName(const QString& name)
{
    return tavrik::lockedWrite(this, m_mutex, m_data.name, tavrik::boundedForShow(name), &ChangelogEntry::nameChanged);
}

bool ChangelogEntry::setDate(const QString& date)
{
    return tavrik::lockedWrite(this, m_mutex, m_data.date, tavrik::boundedForShow(date), &ChangelogEntry::dateChanged);
}

bool ChangelogEntry::setDistribution(const QString& distribution)
{
    return tavrik::lockedWrite(this, m_mutex, m_data.distribution, tavrik::boundedForShow(distribution),
                               &ChangelogEntry::distributionChanged);
}

bool ChangelogEntry::setVersion(const QString& version)
{
    return tavrik::lockedWrite(this, m_mutex, m_data.version, tavrik::boundedForShow(version),
                               &ChangelogEntry::versionChanged);
}

bool ChangelogEntry::setUrgencyStr(const QString& urgencyStr)
{
    // When lockedWrite emits urgencyStrChanged, the direct connection runs _setColor before this
    // setter returns, so color() already matches the new urgency.
    return tavrik::lockedWrite(this, m_mutex, m_data.urgencyStr, tavrik::boundedForShow(urgencyStr),
                               &ChangelogEntry::urgencyStrChanged);
}

bool ChangelogEntry::setChanges(const QStringList& changes)
{
    return tavrik::lockedWrite(this, m_mutex, m_data.changes, tavrik::boundedForShow(changes),
                               &ChangelogEntry::changesChanged);
}

void ChangelogEntry::_setColor()
{
    // Lock order: the entry's, then the Shell's.
    QMutexLocker lock(&m_mutex);
    const QColor color = m_shell->getUrgencyColor(m_data.urgencyStr);
    // An urgency change that keeps the same colour emits no colorChanged.
    if (color == m_color)
        return;
    m_color = color;
    tavrik::notifyChanged(this, &ChangelogEntry::colorChanged);
}

namespace {

std::string textOf(const ChangelogEntryData& fields)
{
    // One pass: a "%2" inside a value stays as it is.
    const QString text = QStringLiteral("name=%1, date=%2, distribution=%3, version=%4, urgency=%5, changes=[")
                             .arg(fields.name, fields.date, fields.distribution, fields.version, fields.urgencyStr)
                         + fields.changes.join(QStringLiteral(", ")) + QLatin1Char(']');
    return text.toStdString();
}

} // namespace

std::string ChangelogEntry::toString() const { return textOf(data()); }

std::string ChangelogEntry::repr() const { return repr(data()); }

// Static, so stored data can be shown without building an entry and its connection.
std::string ChangelogEntry::repr(const ChangelogEntryData& data) { return "ChangelogEntry(" + textOf(data) + ")"; }

// The stream stays in no-space mode: nothing follows the quoted text.
QDebug operator<<(QDebug debug, const ChangelogEntry& entry)
{
    debug.nospace() << QString::fromStdString(entry.repr());
    return debug;
}
