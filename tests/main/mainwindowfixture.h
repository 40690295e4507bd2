#pragma once

// The panel's main window as the program loads it, for tests that run it
// with the real interpreter host (bridge/bridgefixture.h).

#include "tavrik/gui/gui.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <memory>

namespace mainwindowtest {

// Loads Main.qml into `engine` and releases what Gui queued for the window.
// Returns the window, or nullptr when it did not load.
inline QQuickWindow* loadMainWindow(std::unique_ptr<QQmlApplicationEngine>& engine)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral(":/"));
    engine->load(QUrl(QStringLiteral("qrc:/main/main/Main.qml")));
    if (engine->rootObjects().size() != 1)
        return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
    if (window)
        Gui::instance()->setReady();
    return window;
}

} // namespace mainwindowtest
