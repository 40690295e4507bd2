#include "core/firstframe.h"

#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace tavrik {

void afterFirstFrame(QQuickWindow* window, QObject* context, std::function<void()> then)
{
    if (!window) {
        then();
        return;
    }
    constexpr int fallbackMs = 1000;
    struct Wait
    {
        bool done = false;
        QMetaObject::Connection frames;
    };
    auto wait = std::make_shared<Wait>();
    const auto once = [wait, then = std::move(then)] {
        if (wait->done)
            return;
        wait->done = true;
        QObject::disconnect(wait->frames);
        then();
    };
    // Emitted on the render thread where there is one: queued to the context's thread.
    wait->frames = QObject::connect(window, &QQuickWindow::frameSwapped, context, once, Qt::QueuedConnection);
    QTimer::singleShot(fallbackMs, context, once);
}

} // namespace tavrik
