#pragma once

#include "core/backend.h"

#include <QColor>
#include <QJSValue>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Software updates: packages, changelogs and the update console.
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
    // One map per package with an update, in the controller's order.
    TAVRIK_PROPERTY(QList<QVariantMap>, upgradables, setUpgradables, {})

public:
    // Exact and case-sensitive: "low", "medium", "high"; anything else is "other".
    Q_INVOKABLE QColor getUrgencyColor(const QString& urgency) const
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

Q_SIGNALS:
    // An operator action for the controller.
    void toPy(Shell::ShellAction action, const QJSValue& value);

private:
    Shell() { qRegisterMetaType<Shell::ShellAction>("Shell::ShellAction"); }
};
