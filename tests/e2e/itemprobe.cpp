#include "itemprobe.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define LAVORIX_PROBE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAVORIX_PROBE_ASAN 1
#endif
#endif
#ifdef LAVORIX_PROBE_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

QList<QQuickWindow*> quickWindows()
{
    QList<QQuickWindow*> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            windows.append(quick);
    }
    return windows;
}

QQuickItem* rootItem(QQuickWindow* window)
{
    QQuickItem* item = window->contentItem();
    while (item->parentItem())
        item = item->parentItem();
    return item;
}

// A password field shows its masked text.
QString ownText(const QQuickItem* item)
{
    const QVariant echoMode = item->property("echoMode");
    if (echoMode.isValid() && echoMode.toInt() != 0)
        return item->property("displayText").toString();
    const QVariant text = item->property("text");
    return text.isValid() ? text.toString() : QString();
}

// Repeater rows have no QObject parent: the walk follows the visual tree.
void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& wanted, QList<QQuickItem*>& found)
{
    if (wanted(item))
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, wanted, found);
}

// "popup.visible", "axes.axisTime.max": a property reached through objects
// and JavaScript maps on the way.
QVariant resolve(QObject* object, const QString& path)
{
    QVariant value = QVariant::fromValue(object);
    for (const QString& step : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
            value = value.toMap().value(step);
        } else if (value.metaType() == QMetaType::fromType<QJSValue>()) {
            const QJSValue map = value.value<QJSValue>().property(step);
            value = map.isQObject() ? QVariant::fromValue(map.toQObject()) : map.toVariant();
        } else if (auto* owner = value.value<QObject*>()) {
            value = owner->property(step.toUtf8().constData());
        } else {
            return {};
        }
    }
    return value;
}

// "spinBox.up.indicator": the item reached through those properties.
QQuickItem* part(QQuickItem* item, const QString& path)
{
    return qobject_cast<QQuickItem*>(resolve(item, path).value<QObject*>());
}

bool inPopup(const QQuickItem* item)
{
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (qstrcmp(up->metaObject()->className(), "QQuickOverlay") == 0)
            return true;
    }
    return false;
}

// Whether the item draws its text as markup: rich or styled text, an
// automatic format that takes the text for markup, or a button label that
// takes '&' for a shortcut mark.
bool drawsMarkup(const QQuickItem* item, const QString& text)
{
    if (item->inherits("QQuickMnemonicLabel"))
        return text.contains(QLatin1Char('&')) || Qt::mightBeRichText(text);
    const QVariant format = item->property("textFormat");
    if (!format.isValid())
        return false;
    // Text: Plain 0, Rich 1, Auto 2, Styled 3, Markdown 4; TextEdit: Plain 0, Rich 1, Auto 2, Markdown 3.
    const int value = format.toInt();
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
        return value == 1 || value == 3 || value == 4 || (value == 2 && Qt::mightBeRichText(text));
    return false;
}

// A chart view draws its title, axis titles, axis labels and legend as
// rich-text items of a graphics scene of its own, a child object of the view.
QList<const QGraphicsTextItem*> sceneTexts(const QQuickItem* item)
{
    QList<const QGraphicsTextItem*> shown;
    for (const QGraphicsScene* scene : item->findChildren<QGraphicsScene*>(Qt::FindDirectChildrenOnly)) {
        for (QGraphicsItem* graphic : scene->items(Qt::AscendingOrder)) {
            const auto* text = qobject_cast<const QGraphicsTextItem*>(graphic->toGraphicsObject());
            if (text && text->isVisible() && text->opacity() > 0 && !text->document()->isEmpty())
                shown.append(text);
        }
    }
    return shown;
}

// What a scene text shows: images as U+FFFC, line breaks as '\n'.
QString sceneText(const QGraphicsTextItem* text)
{
    return text->document()->toPlainText();
}

// Whether markup shaped a scene text: a character or paragraph format of its
// own (bold, a colour, a link, an image), a second paragraph or a line break.
// Escaped text has none of them.
bool sceneTextDrawsMarkup(const QGraphicsTextItem* text)
{
    const QTextDocument* document = text->document();
    if (document->blockCount() > 1 || document->toRawText().contains(QChar::LineSeparator))
        return true;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().properties().isEmpty())
            return true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().properties().isEmpty())
                return true;
        }
    }
    return false;
}

void shownTexts(const QQuickItem* item, QJsonArray& texts, QJsonArray* markup = nullptr)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    const QString text = ownText(item);
    if (!text.isEmpty()) {
        texts.append(text);
        if (markup && drawsMarkup(item, text))
            markup->append(text);
    }
    for (const QGraphicsTextItem* sceneItem : sceneTexts(item)) {
        texts.append(sceneText(sceneItem));
        if (markup && sceneTextDrawsMarkup(sceneItem))
            markup->append(sceneText(sceneItem));
    }
    for (const QQuickItem* child : item->childItems())
        shownTexts(child, texts, markup);
}

// The texts of the item's own scene, each with where it stands on the screen.
QJsonArray describeSceneTexts(const QQuickItem* item)
{
    QJsonArray described;
    if (!item->isVisible())
        return described;
    for (const QGraphicsTextItem* text : sceneTexts(item)) {
        // The view draws its scene at its own top left, one to one.
        const QRectF inScene = text->sceneBoundingRect();
        const QPointF topLeft = item->mapToGlobal(inScene.topLeft());
        described.append(QJsonObject {{"text", sceneText(text)},
                                      {"markup", sceneTextDrawsMarkup(text)},
                                      {"x", qRound(topLeft.x())},
                                      {"y", qRound(topLeft.y())},
                                      {"width", inScene.width()},
                                      {"height", inScene.height()}});
    }
    return described;
}

// Shown: visible, inside its window and not cut off by a clipping ancestor
// (a Flickable's content scrolled away, a SwipeView's neighbour page).
bool shown(const QQuickItem* item, const QPointF& centre)
{
    if (!item->isVisible())
        return false;
    for (const QQuickItem* a = item; a; a = a->parentItem()) {
        if (a->opacity() == 0)
            return false;
        if (a->clip() && !a->contains(a->mapFromScene(centre)))
            return false;
    }
    const QQuickWindow* window = item->window();
    return window && window->isVisible() && QRectF(0, 0, window->width(), window->height()).contains(centre);
}

QJsonObject describe(QQuickItem* item, const QJsonArray& props)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF onScreen = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2));
    const QPointF topLeft = item->mapToGlobal(QPointF(0, 0));
    QJsonArray texts;
    QJsonArray markup;
    shownTexts(item, texts, &markup);
    QJsonObject found {{"shown", shown(item, centre)},
                       {"visible", item->isVisible()},
                       {"enabled", item->isEnabled()},
                       {"x", qRound(onScreen.x())},
                       {"y", qRound(onScreen.y())},
                       {"left", qRound(topLeft.x())},
                       {"top", qRound(topLeft.y())},
                       {"width", item->width()},
                       {"height", item->height()},
                       {"text", ownText(item)},
                       {"texts", texts},
                       {"markup", markup},
                       {"scene", describeSceneTexts(item)},
                       {"popup", inPopup(item)},
                       {"window", item->window() ? item->window()->title() : QString()}};
    QJsonObject values;
    for (const QJsonValue& prop : props)
        values.insert(prop.toString(), QJsonValue::fromVariant(resolve(item, prop.toString())));
    found.insert("props", values);
    return found;
}

// A running transition, or an animation that will end (an endless one,
// such as a busy indicator's, never comes to rest).
bool animating(const QObject* object)
{
    if (object->inherits("QQuickTransition"))
        return object->property("running").toBool();
    if (object->inherits("QQuickAbstractAnimation"))
        return object->property("running").toBool() && object->property("loops").toInt() >= 0;
    return false;
}

QString describeObject(const QObject* object)
{
    const QString name = object->objectName();
    return QString::fromLatin1(object->metaObject()->className()) + (name.isEmpty() ? QString() : " " + name);
}

// The objects that are no items (transitions, animations, states) hang below
// their item in the object tree; items are walked through the visual tree.
void collectAnimations(const QObject* object, QJsonArray& moving)
{
    for (const QObject* child : object->children()) {
        if (qobject_cast<const QQuickItem*>(child))
            continue;
        if (animating(child))
            moving.append(describeObject(child));
        collectAnimations(child, moving);
    }
}

// What moves in the shown part of the tree, and where its items stand.
void collectMotion(const QQuickItem* item, QJsonArray& moving, QByteArray& positions)
{
    if (!item->isVisible())
        return;
    if ((item->inherits("QQuickFlickable") && item->property("moving").toBool())
        || (item->inherits("QQuickStackView") && item->property("busy").toBool()))
        moving.append(describeObject(item));
    collectAnimations(item, moving);
    // A popup's item belongs to its popup, which holds the popup's transitions.
    if (item->parent() && !qobject_cast<const QQuickItem*>(item->parent()) && item->parent()->inherits("QQuickPopup"))
        collectAnimations(item->parent(), moving);
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    positions += QByteArray::number(rect.x()) + ',' + QByteArray::number(rect.y()) + ','
        + QByteArray::number(rect.width()) + ',' + QByteArray::number(rect.height()) + ','
        + QByteArray::number(item->opacity()) + ';';
    for (const QQuickItem* child : item->childItems())
        collectMotion(child, moving, positions);
}

} // namespace

ItemProbe::ItemProbe(const QString& socketPath, QObject* parent)
    : QObject(parent)
{
    QLocalServer::removeServer(socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socketPath))
        qFatal("item probe: cannot listen on %s", qPrintable(socketPath));
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server.nextPendingConnection())
            serve(peer);
    });
}

void ItemProbe::serve(QLocalSocket* peer)
{
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        while (peer->canReadLine()) {
            const QJsonObject request = QJsonDocument::fromJson(peer->readLine()).object();
            QJsonObject reply = answer(request);
            // The request's number comes back: a driver that gave up on a
            // late answer does not take it for the next one's.
            if (request.contains("serial"))
                reply.insert("serial", request.value("serial"));
            peer->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
            peer->flush();
        }
    });
}

quint64 ItemProbe::countFrames()
{
    quint64 mainFrames = 0;
    for (QQuickWindow* window : quickWindows()) {
        auto counted = m_frames.find(window);
        if (counted == m_frames.end()) {
            counted = m_frames.insert(window, std::make_shared<std::atomic<quint64>>(0));
            connect(
                window, &QQuickWindow::frameSwapped, this, [frames = counted.value()] { ++*frames; },
                Qt::DirectConnection);
            connect(window, &QObject::destroyed, this, [this, window] { m_frames.remove(window); });
        }
        if (window->title() != QLatin1String("Simulator"))
            mainFrames += counted.value()->load();
    }
    return mainFrames;
}

QJsonObject ItemProbe::answer(const QJsonObject& request)
{
    if (request.contains("find") || request.contains("text")) {
        const QString name = request.value("find").toString();
        const QString text = request.value("text").toString();
        const auto wanted = [&](QQuickItem* item) {
            return request.contains("find") ? item->objectName() == name : ownText(item) == text;
        };
        QList<QQuickItem*> found;
        for (QQuickWindow* window : quickWindows())
            collect(rootItem(window), wanted, found);
        QJsonArray items;
        for (QQuickItem* item : found) {
            if (QQuickItem* target = part(item, request.value("part").toString()))
                items.append(describe(target, request.value("props").toArray()));
        }
        return {{"items", items}};
    }
    if (request.contains("shot")) {
        for (QQuickWindow* window : quickWindows()) {
            if (window->isVisible() && window->title() != QLatin1String("Simulator"))
                return {{"saved", window->grabWindow().save(request.value("shot").toString())}};
        }
        return {{"saved", false}};
    }
    if (request.contains("overlay")) {
        // What covers the windows: dialogs, drop-down lists and toasts, also while they close.
        QJsonArray shownNow;
        for (QQuickWindow* window : quickWindows()) {
            QList<QQuickItem*> overlays;
            collect(
                rootItem(window),
                [](QQuickItem* item) { return qstrcmp(item->metaObject()->className(), "QQuickOverlay") == 0; },
                overlays);
            for (QQuickItem* overlay : std::as_const(overlays)) {
                for (QQuickItem* child : overlay->childItems()) {
                    // A popup's item belongs to its popup, which names its kind;
                    // an item the overlay holds for no popup names its own.
                    const QObject* owner = child->parent() && child->parent() != overlay ? child->parent() : child;
                    if (child->isVisible())
                        shownNow.append(QString::fromLatin1(owner->metaObject()->className()));
                }
            }
        }
        return {{"overlay", shownNow}};
    }
    if (request.contains("rest")) {
        const quint64 frames = countFrames();
        QJsonArray moving;
        QByteArray positions;
        for (QQuickWindow* window : quickWindows()) {
            if (window->isVisible())
                collectMotion(rootItem(window), moving, positions);
        }
        return {{"moving", moving},
                {"signature", QString::number(qHash(positions))},
                {"frames", QString::number(frames)}};
    }
    if (request.contains("markup")) {
        QJsonArray texts;
        QJsonArray markup;
        for (QQuickWindow* window : quickWindows()) {
            if (window->isVisible())
                shownTexts(rootItem(window), texts, &markup);
        }
        return {{"markup", markup}};
    }
    if (request.contains("windows")) {
        QJsonArray windows;
        for (QQuickWindow* window : quickWindows()) {
            if (window->isVisible())
                windows.append(QJsonObject {{"title", window->title()},
                                            {"x", window->x()},
                                            {"y", window->y()},
                                            {"width", window->width()},
                                            {"height", window->height()}});
        }
        return {{"windows", windows}};
    }
    if (request.contains("heap")) {
        // Under AddressSanitizer the resident memory holds the freed blocks
        // it keeps in quarantine: the heap in use is what the program holds.
#ifdef LAVORIX_PROBE_ASAN
        return {{"heap", static_cast<double>(__sanitizer_get_current_allocated_bytes())}};
#else
        return {{"heap", QJsonValue()}};
#endif
    }
    if (request.contains("close")) {
        // As the window manager's close button does; after the answer has left.
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (QQuickWindow* window : quickWindows()) {
                    if (window->isVisible() && window->title() != QLatin1String("Simulator"))
                        window->close();
                }
            },
            Qt::QueuedConnection);
        return {{"closing", true}};
    }
    return {{"error", "unknown request"}};
}
