#pragma once

// The panel's main window as the program loads it, for tests that run it
// with the real interpreter host (host/bridgefixture.h), and touches on it.

#include "app/startup.h"
#include "tavrik/gui/gui.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace mainwindowtest {

// Loads Main.qml into `engine`; as in the program, the window reports Ready
// and Gui releases what it queued once the first frame is shown. Returns the
// window, or nullptr when it did not load.
inline QQuickWindow* loadMainWindow(std::unique_ptr<QQmlApplicationEngine>& engine)
{
    // The window's settings file, named as the program names it.
    startup::setApplicationIdentity();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral(":/"));
    engine->load(QUrl(QStringLiteral("qrc:/main/main/Main.qml")));
    if (engine->rootObjects().size() != 1)
        return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
    if (!window)
        return nullptr;
    startup::reportReadyAfterFirstFrame(window);
    return window;
}

// How long the window may take to come up. The pages after the first frame
// take some 16 s under qemu-user alone, and several times that beside other
// tests; a wait ends as soon as they exist.
inline constexpr int startUpMs = 90000;

// Waits until every page of the window exists: those after the first frame are created in turn.
inline bool waitForPages(QQuickWindow* window)
{
    return QTest::qWaitFor([window] { return window->property("pagesCreated").toBool(); }, startUpMs);
}

// Gives the window the size of the panel's screen (the stored geometry's
// defaults are smaller); false when the window does not take it.
inline bool fillPanelScreen(QQuickWindow* window)
{
    window->resize(800, 1280);
    return QTest::qWaitFor([window] { return window->contentItem()->height() == 1280; });
}

// By object name in the item tree: a Repeater's items have no QObject parent.
inline QQuickItem* findItem(QQuickItem* parent, const QString& name)
{
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The visible button or list entry with this text, in the window's popups too.
inline QQuickItem* findButton(QQuickItem* parent, const QString& text)
{
    for (QQuickItem* child : parent->childItems()) {
        if (child->isVisible() && child->inherits("QQuickAbstractButton") && child->property("text").toString() == text)
            return child;
        if (QQuickItem* found = findButton(child, text))
            return found;
    }
    return nullptr;
}

// A click at the item's centre, which must lie inside the window.
inline void touch(QQuickWindow* window, QQuickItem* target)
{
    QVERIFY(target);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QVERIFY2(window->contentItem()->contains(centre), qPrintable(target->objectName()));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

} // namespace mainwindowtest
