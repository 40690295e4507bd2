#pragma once

#include <functional>

class QObject;
class QQuickWindow;

namespace tavrik {

// Runs `then` once on the thread of `context`, after `window` has shown its
// next frame; a window that shows none within a second gets it all the same.
// Without a window `then` runs at once. Nothing runs once `context` is gone.
void afterFirstFrame(QQuickWindow* window, QObject* context, std::function<void()> then);

} // namespace tavrik
