#pragma once

#include <QQuickImageProvider>

namespace tavrik {

// Hands rich text the pictures that TextImages admitted, decoded on the
// image reader's thread, never on the GUI thread.
class TextImageProvider : public QQuickImageProvider
{
public:
    TextImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace tavrik
