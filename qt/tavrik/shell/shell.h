#pragma once

#include "core/backend.h"
#include "core/elementlist.h"
#include "core/shownlist.h"
#include "tavrik/shell/changelogentry.h"

#include <QColor>
#include <QDebug>
#include <QJSValue>
#include <QList>
#include <QPointer>
#include <QQmlListProperty>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

using ChangelogEntryList = tavrik::ElementList<ChangelogEntry>;

// Software updates: packages, changelogs and the update console, as the
// controller writes them. Shell itself starts no process and opens no file:
// the controller does the update work.
class Shell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Shell)

public:
    enum ShellAction { Update = 0, Upgrade, Changelog, LocalChangelog, ClearCache, TestConsole, ToggleTesting };
    Q_ENUM(ShellAction)

    // Colours of the urgency texts; invalid until the controller sets them.
    TAVRIK_PROPERTY(QColor, colorUrgencyLow, setColorUrgencyLow, QColor())
    TAVRIK_PROPERTY(QColor, colorUrgencyMedium, setColorUrgencyMedium, QColor())
    TAVRIK_PROPERTY(QColor, colorUrgencyHigh, setColorUrgencyHigh, QColor())
    TAVRIK_PROPERTY(QColor, colorUrgencyOther, setColorUrgencyOther, QColor())
    // The "testing" component of the package repository is switched on.
    TAVRIK_PROPERTY(bool, testingRepoEnabled, setTestingRepoEnabled, false)
    // The controller is busy with an update action.
    TAVRIK_PROPERTY(bool, locked, setLocked, false)
    TAVRIK_PROPERTY(bool, upgradeInProgressOrFinished, setUpgradeInProgressOrFinished, false)
    // One map per installed package: name, version, arch, description, name2.
    TAVRIK_PROPERTY(QList<QVariantMap>, installed, setInstalled, {})
    // One map per package with an update: name, versionNew, versionOld,
    // urgency, lastChange, changelogAvailable.
    TAVRIK_PROPERTY(QList<QVariantMap>, upgradables, setUpgradables, {})
    // Read-only for QML: copies of the entries, one per position and list,
    // owned by the Shell (core/shownlist.h).
    Q_PROPERTY(QQmlListProperty<ChangelogEntry> changelogs READ changelogs NOTIFY changelogsChanged)

public:
    QQmlListProperty<ChangelogEntry> changelogs();
    // For Python: new entries, coloured with the current colours.
    ChangelogEntryList changelogList() const;
    // Takes the texts over when any field of any entry differs.
    bool setChangelogs(const ChangelogEntryList& entries);

    // Exact and case-sensitive: "low", "medium", "high"; anything else is "other".
    Q_INVOKABLE QColor getUrgencyColor(const QString& urgency) const;

    // One signal per call, in the order of the calls.
    void pyAppendStdout(const QString& text)
    {
        tavrik::deliverTo(this, [this, text] { Q_EMIT appendStdout(text); });
    }
    void pyAppendStderr(const QString& text)
    {
        tavrik::deliverTo(this, [this, text] { Q_EMIT appendStderr(text); });
    }

    // The stored entries' texts.
    QList<ChangelogEntryData> changelogData() const { return tavrik::lockedRead(m_mutex, m_changelogs); }

Q_SIGNALS:
    void changelogsChanged();
    // Console output of the controller, one paragraph per signal.
    void appendStdout(const QString& text);
    void appendStderr(const QString& text);
    // An operator action for the controller.
    void toPy(Shell::ShellAction action, const QJSValue& value);

private:
    Shell();

    static qsizetype changelogsCount(QQmlListProperty<ChangelogEntry>* list);
    static ChangelogEntry* changelogsAt(QQmlListProperty<ChangelogEntry>* list, qsizetype index);

    // Takes the stored list as the one the views read, right before changelogsChanged.
    void showStoredChangelogs();

    // Plain texts: nothing stored here is shared with Python or QML.
    QList<ChangelogEntryData> m_changelogs;
    // The version the views read, and the copies they were given.
    tavrik::ShownList<ChangelogEntry, ChangelogEntryData> m_shown;
};

QDebug operator<<(QDebug debug, const Shell& shell);
