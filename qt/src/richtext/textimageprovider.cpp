#include "richtext/textimageprovider.h"

#include "richtext/textimages.h"

namespace tavrik {

TextImageProvider::TextImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading)
{
}

QImage TextImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image = TextImages::instance().decode(id);
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}

} // namespace tavrik
