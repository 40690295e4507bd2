#include "richtext/textimageprovider.h"

#include "core/log.h"
#include "richtext/textimages.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace tavrik {

namespace {

QImage nothing()
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TextImageProvider::TextImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading)
{
}

QImage TextImageProvider::requestImage(const QString& id, QSize* size, const QSize& /*requestedSize*/)
{
    // The id names the size to decode at. A picture that cannot be given
    // draws nothing: a transparent pixel, which also spares the log Qt's own
    // line for each failed request (the refusal is logged, capped, instead).
    // The empty id is install's, unlogged.
    QImage image = id.isEmpty() ? QImage() : TextImages::instance().decode(id);
    if (image.isNull())
        image = nothing();
    if (size)
        *size = image.size();
    return image;
}

void TextImageProvider::install(QQmlEngine* engine)
{
    engine->addImageProvider(TextImages::providerId(), new TextImageProvider);
    // Qt Quick makes an engine's image reader, a thread whose parent is the
    // engine, when the engine's first picture is asked for. Rich text asks
    // for its pictures while the scene graph synchronises, which a threaded
    // render loop (xcb) does on its render thread: there the reader cannot
    // take the engine as its parent ("Cannot create children for a parent
    // that is in a different thread") and is never deleted with it. One
    // picture asked for here makes the reader on the GUI thread.
    QQmlComponent component(engine);
    component.setData(QByteArrayLiteral("import QtQuick\nImage { asynchronous: true; source: \"image://")
                          + TextImages::providerId().toLatin1() + QByteArrayLiteral("/\" }"),
                      QUrl());
    const std::unique_ptr<QObject> image(component.create());
    if (!image)
        logWarningStream().noquote() << "Bildleser nicht vorbereitet:" << component.errorString();
}

} // namespace tavrik
