#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

namespace tavrik {

// Hands rich text the pictures that TextImages admitted, decoded at the size
// their URL names on the image reader's thread, never on the GUI thread.
class TextImageProvider : public QQuickImageProvider
{
public:
    TextImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Gives `engine` the provider (the engine owns it) and, from the GUI
    // thread, the image reader that every picture of the engine goes through.
    static void install(QQmlEngine* engine);
};

} // namespace tavrik
