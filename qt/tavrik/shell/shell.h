#pragma once

#include "core/backend.h"

#include <QJSValue>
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

Q_SIGNALS:
    // An operator action for the controller.
    void toPy(Shell::ShellAction action, const QJSValue& value);

private:
    Shell() { qRegisterMetaType<Shell::ShellAction>("Shell::ShellAction"); }
};
