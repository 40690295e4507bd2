#pragma once

#include "core/backend.h"
#include "core/elementlist.h"
#include "core/shownlist.h"
#include "tavrik/shell/changelogentry.h"
#include "tavrik/shell/consolehistory.h"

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
    // Fixed to int: Python may make one of any number.
    enum ShellAction : int { Update = 0, Upgrade, Changelog, LocalChangelog, ClearCache, TestConsole, ToggleTesting };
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
    Q_PROPERTY(QList<QVariantMap> installed READ installed NOTIFY installedChanged)
    // One map per package with an update: name, versionNew, versionOld,
    // urgency, lastChange, changelogAvailable.
    Q_PROPERTY(QList<QVariantMap> upgradables READ upgradables NOTIFY upgradablesChanged)
    // Read-only for QML: copies of the entries, one per position and list,
    // owned by the Shell (core/shownlist.h).
    Q_PROPERTY(QQmlListProperty<ChangelogEntry> changelogs READ changelogs NOTIFY changelogsChanged)
    // What the package tables read of installed and upgradables, and how
    // many rows each has (tavrik/shell/shownpackages.h): each read of a list
    // converts it whole to JavaScript on the GUI thread.
    Q_PROPERTY(QList<QVariantMap> installedShown READ installedShown NOTIFY installedChanged)
    Q_PROPERTY(int installedCount READ installedCount NOTIFY installedChanged)
    Q_PROPERTY(QList<QVariantMap> upgradablesShown READ upgradablesShown NOTIFY upgradablesChanged)
    Q_PROPERTY(int upgradablesCount READ upgradablesCount NOTIFY upgradablesChanged)

public:
    // Texts, also inside the rows, are stored as the pages show them
    // (tavrik::boundedForShow).
    QList<QVariantMap> installed() const { return tavrik::lockedRead(m_mutex, m_installed.rows); }
    bool setInstalled(const QList<QVariantMap>& rows) { return setPackages(m_installed, rows, &Shell::installedChanged); }
    QList<QVariantMap> installedShown() const { return tavrik::lockedRead(m_mutex, m_installed.shown); }
    int installedCount() const { return int(installed().size()); }
    QList<QVariantMap> upgradables() const { return tavrik::lockedRead(m_mutex, m_upgradables.rows); }
    bool setUpgradables(const QList<QVariantMap>& rows)
    {
        return setPackages(m_upgradables, rows, &Shell::upgradablesChanged);
    }
    QList<QVariantMap> upgradablesShown() const { return tavrik::lockedRead(m_mutex, m_upgradables.shown); }
    int upgradablesCount() const { return int(upgradables().size()); }

    QQmlListProperty<ChangelogEntry> changelogs();
    // For Python: a copy of the stored entries, each made when first read
    // (coloured with the colours then).
    ChangelogEntryList changelogList() const;
    // Takes the texts over when any field of any entry differs.
    bool setChangelogs(const ChangelogEntryList& entries);

    // Exact and case-sensitive: "low", "medium", "high"; anything else is "other".
    Q_INVOKABLE QColor getUrgencyColor(const QString& urgency) const;
    // A map of the row's value under `key` alone, as the controller wrote it,
    // whole (none where the row has no such key): an operator's request hands
    // the controller's own value back.
    Q_INVOKABLE QVariantMap installedEntry(int row, const QString& key) const { return entry(m_installed, row, key); }
    Q_INVOKABLE QVariantMap upgradableEntry(int row, const QString& key) const
    {
        return entry(m_upgradables, row, key);
    }

    // Console output: one paragraph per call, kept in the console's history.
    void pyAppendStdout(const QString& text) { appendConsole(text, false); }
    void pyAppendStderr(const QString& text) { appendConsole(text, true); }
    // What the console shows, also before the console exists.
    const ConsoleHistory& console() const { return m_console; }

    // The stored entries' texts.
    QList<ChangelogEntryData> changelogData() const { return tavrik::lockedRead(m_mutex, m_changelogs); }

Q_SIGNALS:
    void installedChanged();
    void upgradablesChanged();
    void changelogsChanged();
    // Console output of the controller, one paragraph per signal, on the
    // Shell's thread, after the text is in the console's history. Texts
    // written from another thread are signalled together in one hand-over;
    // one that left the history before it ran is not signalled.
    void appendStdout(const QString& text);
    void appendStderr(const QString& text);
    // An operator action for the controller.
    void toPy(Shell::ShellAction action, const QJSValue& value);

private:
    Shell();

    // A package list as written (whole: what a request hands back), as read
    // back (each text bounded), and as the tables read it.
    struct Packages
    {
        QList<QVariantMap> written;
        QList<QVariantMap> rows;
        QList<QVariantMap> shown;
        QStringList keys;
    };
    bool setPackages(Packages& packages, const QList<QVariantMap>& rows, void (Shell::*changed)());
    QVariantMap entry(const Packages& packages, int row, const QString& key) const;

    // Takes the stored list as the one the views read, right before changelogsChanged.
    void showStoredChangelogs();
    void appendConsole(const QString& text, bool isError);
    // appendStdout and appendStderr for the paragraphs not signalled yet.
    void signalNewParagraphs();

    Packages m_installed;
    Packages m_upgradables;
    // Plain texts: nothing stored here is shared with Python or QML.
    QList<ChangelogEntryData> m_changelogs;
    // The version the views read, and the copies they were given.
    tavrik::ShownList<ChangelogEntry, ChangelogEntryData> m_shown;
    ConsoleHistory m_console;
    // On the Shell's thread only.
    qint64 m_signalledParagraphs = 0;
    // One hand-over signals every text that came before it runs.
    tavrik::BurstDelivery m_consoleAdded{this, [this] { signalNewParagraphs(); }};
};

QDebug operator<<(QDebug debug, const Shell& shell);
