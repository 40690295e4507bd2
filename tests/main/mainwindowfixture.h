#pragma once

// The main window in a C++ test, loaded as start-up loads it, and touches on it.

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtTest>

namespace mainwindowtest {

// Null when the window could not be created.
inline QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    engine.addImportPath(QStringLiteral(":/"));
    engine.load(QUrl(QStringLiteral("qrc:/main/main/Main.qml")));
    return engine.rootObjects().size() == 1 ? qobject_cast<QQuickWindow*>(engine.rootObjects().first()) : nullptr;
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
