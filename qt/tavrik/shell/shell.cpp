/*
 * Keeps what the controller writes for the page "Updates" behind one mutex and hands QML and
 * Python copies. Package lists are held as written, bounded for showing and cut to the table part,
 * with the slow cutting done outside the lock. Changelogs are stored as plain entry data and
 * become ChangelogEntry objects only when read. Console text goes into a ConsoleHistory with its
 * own lock, and its new paragraphs are signalled later on the Shell's thread.
 */
#include "tavrik/shell/shell.h"

#include "core/shownlistproperty.h"
#include "tavrik/shell/shownpackages.h"

#include <QMutexLocker>

Shell::Shell()
{
    // Registered by name so the enum can travel through queued connections of the toPy signal.
    qRegisterMetaType<Shell::ShellAction>("Shell::ShellAction");
    m_installed.keys = tavrik::shownpackages::installedKeys();
    m_upgradables.keys = tavrik::shownpackages::upgradableKeys();
}

// Returns true only when the bounded rows differ from those stored; `written` is replaced in every
// case, so entry() always returns the latest raw rows.
bool Shell::setPackages(Packages& packages, const QList<QVariantMap>& rows, void (Shell::*changed)())
{
    // The tables' part is taken here, on the writer's thread, not on the GUI thread.
    const QList<QVariantMap> stored = tavrik::boundedForShow(rows);
    {
        QMutexLocker lock(&m_mutex);
        if (packages.rows == stored) {
            // Shown as before; a request hands back what was written last.
            packages.written = rows;
            return false;
        }
    }
    QList<QVariantMap> shown = tavrik::shownpackages::shown(stored, packages.keys);
    QMutexLocker lock(&m_mutex);
    packages.written = rows;
    // Checked again under the second lock: another writer may have stored the same rows while
    // shown() ran unlocked.
    if (packages.rows == stored)
        return false;
    packages.rows = stored;
    packages.shown = std::move(shown);
    tavrik::notifyChanged(this, changed);
    return true;
}

QVariantMap Shell::entry(const Packages& packages, int row, const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    // A negative or out-of-range row gives an empty map, as does a missing key below.
    if (row < 0 || row >= packages.written.size())
        return {};
    const QVariantMap& values = packages.written.at(row);
    const auto found = values.constFind(key);
    return found == values.cend() ? QVariantMap() : QVariantMap{{key, found.value()}};
}

QQmlListProperty<ChangelogEntry> Shell::changelogs()
{
    return tavrik::shownListProperty<&Shell::m_shown>(this, m_mutex);
}

void Shell::showStoredChangelogs()
{
    QMutexLocker lock(&m_mutex);
    m_shown.show(m_changelogs);
}

ChangelogEntryList Shell::changelogList() const
{
    // The controller often reads one entry (Shell.changelogs[i]): each entry
    // is made when first read, from the texts stored now.
    const QList<ChangelogEntryData> stored = tavrik::lockedRead(m_mutex, m_changelogs);
    // The lambda holds its own copy of the data, so a later setChangelogs does not change a list
    // already handed out.
    return ChangelogEntryList(stored.size(), [this, stored](qsizetype index) {
        return std::make_shared<ChangelogEntry>(this, stored.at(index));
    });
}

bool Shell::setChangelogs(const ChangelogEntryList& entries)
{
    // The entries' texts first: no entry's lock is taken while the Shell's is held.
    QList<ChangelogEntryData> incoming;
    incoming.reserve(entries.size());
    for (const ChangelogEntryList::Element& entry : entries)
        incoming.append(entry->data());
    QMutexLocker lock(&m_mutex);
    if (incoming == m_changelogs)
        return false;
    m_changelogs = std::move(incoming);
    tavrik::notifyChanged(this, &Shell::changelogsChanged, [this] { showStoredChangelogs(); });
    return true;
}

void Shell::appendConsole(const QString& text, bool isError)
{
    // Appended outside the Shell's mutex; ConsoleHistory locks on its own.
    m_console.append(text, isError);
    m_consoleAdded.added();
}

void Shell::signalNewParagraphs()
{
    // Reading from m_signalledParagraphs and writing `next` back into it skips paragraphs that
    // left the history in between; paragraphLimit covers the whole history in one read.
    const QList<ConsoleHistory::Paragraph> paragraphs =
        m_console.read(m_signalledParagraphs, ConsoleHistory::paragraphLimit, &m_signalledParagraphs);
    for (const ConsoleHistory::Paragraph& paragraph : paragraphs) {
        if (paragraph.isError)
            Q_EMIT appendStderr(paragraph.text);
        else
            Q_EMIT appendStdout(paragraph.text);
    }
}

QColor Shell::getUrgencyColor(const QString& urgency) const
{
    QMutexLocker lock(&m_mutex);
    if (urgency == QLatin1String("low"))
        return m_colorUrgencyLow;
    if (urgency == QLatin1String("medium"))
        return m_colorUrgencyMedium;
    if (urgency == QLatin1String("high"))
        return m_colorUrgencyHigh;
    return m_colorUrgencyOther;
}

QDebug operator<<(QDebug debug, const Shell& shell)
{
    debug.nospace() << "Shell([";
    // changelogData copies under the lock, so the entries are printed without holding it.
    const QList<ChangelogEntryData> entries = shell.changelogData();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            debug << ", ";
        debug << QString::fromStdString(ChangelogEntry::repr(entries.at(i)));
    }
    debug << "])";
    return debug;
}
