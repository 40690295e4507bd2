#pragma once

// The main window loaded as the program loads it, for tests that drive the
// whole panel.

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <memory>

// Returns the engine; `window` is the main window, or null when it did not load.
inline std::unique_ptr<QQmlApplicationEngine> loadMainWindow(QQuickWindow*& window)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral(":/"));
    engine->load(QUrl(QStringLiteral("qrc:/main/main/Main.qml")));
    const QList<QObject*> roots = engine->rootObjects();
    window = roots.size() == 1 ? qobject_cast<QQuickWindow*>(roots.first()) : nullptr;
    return engine;
}
