#pragma once

// The main window on the real interpreter host with the demo controller of
// `make run`, for tests that touch the whole panel. A test class derives from
// DemoPanelTest, opens the panel in initTestCase and closes it in
// cleanupTestCase.

#include "host/bridgefixture.h"
#include "main/mainwindowfixture.h"

#include <QJSValue>

namespace mainwindowtest {

class DemoPanelTest : public QObject
{
protected:
    enum OpenOption {
        Exposed = 0x0,
        ScreenSize = 0x1, // the panel screen's size instead of the stored geometry's defaults
        Active = 0x2,     // keyboard focus for typed input
    };

    std::unique_ptr<Bridge> bridge;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;

    // False (with the failure recorded) when the window did not come up as asked.
    bool openPanel(int options = ScreenSize)
    {
        bridgetest::prepareProcess();
        bridge = bridgetest::startBridge();
        window = loadMainWindow(engine);
        if (!window) {
            QTest::qFail("the main window did not load", __FILE__, __LINE__);
            return false;
        }
        if (!QTest::qWaitForWindowExposed(window, startUpMs)) {
            QTest::qFail("the main window was not shown", __FILE__, __LINE__);
            return false;
        }
        if (!waitForPages(window)) {
            QTest::qFail("the main window's pages were not all created", __FILE__, __LINE__);
            return false;
        }
        if ((options & ScreenSize) && !fillPanelScreen(window)) {
            QTest::qFail("the main window was not shown at its size", __FILE__, __LINE__);
            return false;
        }
        if (options & Active) {
            window->requestActivate();
            if (!QTest::qWaitForWindowActive(window)) {
                QTest::qFail("the main window did not become active", __FILE__, __LINE__);
                return false;
            }
        }
        return true;
    }

    void closePanel()
    {
        engine.reset();
        bridge.reset();
    }

    QQuickItem* item(const QString& name) const { return findItem(window->contentItem(), name); }

    // A series or axis of the chart page's view by its name in the view's map
    // ("series", "axes").
    template <typename T>
    T* part(const char* map, const char* name) const
    {
        const QJSValue parts = item(QStringLiteral("chartView"))->property(map).value<QJSValue>();
        return qobject_cast<T*>(parts.property(QString::fromUtf8(name)).toQObject());
    }

    // The tab bar's button at `index` (0 "Automatik", 1 "Chart", 2 "Settings").
    QQuickItem* tab(int index) const
    {
        QQuickItem* button = nullptr;
        QMetaObject::invokeMethod(item(QStringLiteral("tabBar")), "itemAt", Q_RETURN_ARG(QQuickItem*, button),
                                  Q_ARG(int, index));
        return button;
    }

    void touch(QQuickItem* target)
    {
        QVERIFY(target && target->isVisible() && target->isEnabled());
        mainwindowtest::touch(window, target);
    }
};

} // namespace mainwindowtest
