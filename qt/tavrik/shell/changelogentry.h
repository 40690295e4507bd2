#pragma once

#include <QColor>
#include <QDebug>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <string>

class Shell;

// The texts of one changelog entry, as the controller writes them.
struct ChangelogEntryData
{
    QString name;
    QString date;
    QString distribution;
    QString version;
    QString urgencyStr;
    QStringList changes;

    // Every field, the change texts included.
    bool operator==(const ChangelogEntryData& other) const;
    bool operator!=(const ChangelogEntryData& other) const { return !(*this == other); }
};

// One entry of a package changelog: a value object that the controller builds
// in Python and the pages read as copies. Its colour is the one its Shell
// gives for its urgency, taken when the entry is copied, assigned or its
// urgency changes.
class ChangelogEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color NOTIFY colorChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString date READ date NOTIFY dateChanged)
    Q_PROPERTY(QString distribution READ distribution NOTIFY distributionChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString urgencyStr READ urgencyStr NOTIFY urgencyStrChanged)
    Q_PROPERTY(QStringList changes READ changes NOTIFY changesChanged)

public:
    // Recoloured inside setUrgencyStr, on the writer's thread.
    static constexpr bool notifiesOnWritersThread = true;

    enum Urgency { Low = 0, Medium, High, Other };
    Q_ENUM(Urgency)

    // Coloured by Shell::instance() (QML creates entries this way).
    ChangelogEntry();
    explicit ChangelogEntry(const Shell* shell);
    // A stored entry served afresh: coloured by `shell` now.
    ChangelogEntry(const Shell* shell, const ChangelogEntryData& data);
    ChangelogEntry(const ChangelogEntry& other);
    // Drops every connection of the entry's signals, takes the source's texts
    // and Shell, recolours (colorChanged only) and connects its recolouring again.
    ChangelogEntry& operator=(const ChangelogEntry& other);
    ~ChangelogEntry() override;

    // Name, date, distribution, version and urgency; the change texts take no part.
    bool operator==(const ChangelogEntry& other) const;
    bool operator!=(const ChangelogEntry& other) const { return !(*this == other); }

    QColor color() const;
    QString name() const;
    QString date() const;
    QString distribution() const;
    QString version() const;
    QString urgencyStr() const;
    QStringList changes() const;
    ChangelogEntryData data() const;

    bool setName(const QString& name);
    bool setDate(const QString& date);
    bool setDistribution(const QString& distribution);
    bool setVersion(const QString& version);
    bool setUrgencyStr(const QString& urgencyStr);
    bool setChanges(const QStringList& changes);

    // "name=…, date=…, distribution=…, version=…, urgency=…, changes=[a, b]" (UTF-8).
    std::string toString() const;
    // "ChangelogEntry(" + toString() + ")".
    std::string repr() const;
    static std::string repr(const ChangelogEntryData& data);

    // Entries alive in this process.
    static int liveInstances();

Q_SIGNALS:
    void nameChanged();
    void dateChanged();
    void distributionChanged();
    void versionChanged();
    void urgencyStrChanged();
    void changesChanged();
    void colorChanged();

private Q_SLOTS:
    void _setColor();

private:
    void connectRecolouring();

    ChangelogEntryData m_data;
    mutable QRecursiveMutex m_mutex;
    const Shell* m_shell;
    QColor m_color;
};

Q_DECLARE_METATYPE(ChangelogEntry)

QDebug operator<<(QDebug debug, const ChangelogEntry& entry);
