#include "tavrik/shell/shell.h"

#include <QJSEngine>
#include <QMutexLocker>

Shell::Shell()
{
    qRegisterMetaType<Shell::ShellAction>("Shell::ShellAction");
    for (const auto signal : {&Shell::colorUrgencyLowChanged, &Shell::colorUrgencyMediumChanged,
                              &Shell::colorUrgencyHighChanged, &Shell::colorUrgencyOtherChanged})
        connect(this, signal, this, &Shell::recolourServedEntries);
}

QQmlListProperty<ChangelogEntry> Shell::changelogs()
{
    return QQmlListProperty<ChangelogEntry>(this, nullptr, &Shell::changelogsCount, &Shell::changelogsAt);
}

qsizetype Shell::changelogsCount(QQmlListProperty<ChangelogEntry>* list)
{
    auto* shell = static_cast<Shell*>(list->object);
    QMutexLocker lock(&shell->m_mutex);
    shell->forgetStaleServedEntries();
    return shell->m_changelogs.size();
}

// QML's views keep their elements only as C++ pointers, out of the garbage
// collector's sight: a copy QML owned would be freed under a view that still
// shows it. So the Shell owns one copy per position until the list changes;
// views rebuild on changelogsChanged, and the copies of the earlier list are
// deleted after that.
ChangelogEntry* Shell::changelogsAt(QQmlListProperty<ChangelogEntry>* list, qsizetype index)
{
    auto* shell = static_cast<Shell*>(list->object);
    QMutexLocker lock(&shell->m_mutex);
    shell->forgetStaleServedEntries();
    // The controller may have shortened the list since QML read the count.
    if (index < 0 || index >= shell->m_changelogs.size())
        return nullptr;
    if (shell->m_served.size() < shell->m_changelogs.size())
        shell->m_served.resize(shell->m_changelogs.size());
    QPointer<ChangelogEntry>& served = shell->m_served[index];
    if (!served) {
        served = new ChangelogEntry(shell, shell->m_changelogs.at(index));
        if (served->thread() == shell->thread())
            served->setParent(shell);
        QJSEngine::setObjectOwnership(served, QJSEngine::CppOwnership);
    }
    return served;
}

void Shell::forgetStaleServedEntries()
{
    if (m_servedGeneration == m_changelogsGeneration)
        return;
    // Later: the views still hold them until they have handled changelogsChanged.
    for (const QPointer<ChangelogEntry>& entry : std::as_const(m_served)) {
        if (entry)
            entry->deleteLater();
    }
    m_served.clear();
    m_servedGeneration = m_changelogsGeneration;
}

void Shell::recolourServedEntries()
{
    const QList<QPointer<ChangelogEntry>> served = tavrik::lockedRead(m_mutex, m_served);
    // Without the Shell's lock: an entry's lock comes first.
    for (const QPointer<ChangelogEntry>& entry : served) {
        if (entry)
            entry->_setColor();
    }
}

ChangelogEntryList Shell::changelogList() const
{
    QMutexLocker lock(&m_mutex);
    ChangelogEntryList entries;
    for (const ChangelogEntryData& data : m_changelogs)
        entries.append(std::make_shared<ChangelogEntry>(this, data));
    return entries;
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
    ++m_changelogsGeneration;
    Q_EMIT changelogsChanged();
    return true;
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
    const QList<ChangelogEntryData> entries = shell.changelogData();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            debug << ", ";
        debug << QString::fromStdString(ChangelogEntry::repr(entries.at(i)));
    }
    debug << "])";
    return debug;
}
