#include "pageslot.h"

#include "core/firstframe.h"
#include "core/log.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QBasicTimer>
#include <QQmlIncubator>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

class PageIncubator : public QQmlIncubator
{
public:
    explicit PageIncubator(PageSlot* slot) : QQmlIncubator(Asynchronous), m_slot(slot) {}

protected:
    void setInitialState(QObject* object) override { m_slot->place(object); }

    void statusChanged(Status status) override
    {
        if (status == Ready) {
            m_slot->finish(qobject_cast<QQuickItem*>(object()));
        } else if (status == Error) {
            for (const QQmlError& error : errors())
                logCriticalStream() << "Seite konnte nicht erstellt werden:" << error.toString();
            m_slot->finish(nullptr);
        }
    }

private:
    PageSlot* m_slot;
};

namespace {

// Creates what is incubating in slices whenever the GUI thread has nothing
// else to do: a frame or a touch waits at most one slice. (The window's own
// controller, on a render loop that does not interleave, pauses after every
// slice, so creating the pages took half as long again.)
class SliceIncubationController : public QObject, public QQmlIncubationController
{
public:
    using QObject::QObject;

    // Drives the engine's incubation for as long as `window` exists.
    static void install(QQmlEngine* engine, QQuickWindow* window)
    {
        if (!engine || !window || dynamic_cast<SliceIncubationController*>(engine->incubationController()))
            return;
        engine->setIncubationController(new SliceIncubationController(window));
    }

protected:
    void incubatingObjectCountChanged(int count) override
    {
        if (count > 0 && !m_idle.isActive())
            m_idle.start(0, this);
    }

    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != m_idle.timerId())
            return QObject::timerEvent(event);
        constexpr int sliceMs = 8;
        incubateFor(sliceMs);
        if (incubatingObjectCount() == 0)
            m_idle.stop();
    }

private:
    // A zero timer: runs when no other event waits.
    QBasicTimer m_idle;
};

// The slots waiting for their pages, in the order of creation. One page is
// created at a time; the next one starts after the event loop has had its
// turn. A window's pages wait for its first frame (core/firstframe.h).
class PageQueue : public QObject
{
public:
    static PageQueue& instance()
    {
        static QPointer<PageQueue> queue;
        if (!queue)
            queue = new PageQueue(QCoreApplication::instance());
        return *queue;
    }

    void add(PageSlot* slot)
    {
        const auto later = std::find_if(m_waiting.begin(), m_waiting.end(), [slot](const QPointer<PageSlot>& other) {
            return other && other->order() > slot->order();
        });
        m_waiting.insert(later, slot);
        scheduleNext();
    }

    void remove(PageSlot* slot)
    {
        m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), slot), m_waiting.end());
    }

    void ended(PageSlot* slot)
    {
        if (m_creating == slot)
            m_creating = nullptr;
        scheduleNext();
    }

private:
    using QObject::QObject;

    void scheduleNext()
    {
        if (m_nextScheduled)
            return;
        m_nextScheduled = true;
        QMetaObject::invokeMethod(this, &PageQueue::next, Qt::QueuedConnection);
    }

    void next()
    {
        m_nextScheduled = false;
        if (m_creating && m_creating->creating())
            return;
        m_creating = nullptr;
        m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), nullptr), m_waiting.end());
        for (std::size_t i = 0; i < m_waiting.size(); ++i) {
            PageSlot* slot = m_waiting[i];
            QQuickWindow* window = slot->window();
            if (window && !hasShownFrame(window)) {
                watch(window);
                continue;
            }
            m_waiting.erase(m_waiting.begin() + std::ptrdiff_t(i));
            SliceIncubationController::install(qmlEngine(slot), window);
            if (slot->startCreation() && slot->creating()) {
                m_creating = slot;
                // The next document loads in the background meanwhile.
                if (i < m_waiting.size() && m_waiting[i])
                    m_waiting[i]->prepare();
            } else {
                scheduleNext();
            }
            return;
        }
    }

    bool hasShownFrame(QQuickWindow* window) const
    {
        return std::find(m_shown.begin(), m_shown.end(), window) != m_shown.end();
    }

    void shown(QQuickWindow* window)
    {
        if (!window || hasShownFrame(window))
            return;
        m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), nullptr), m_shown.end());
        m_shown.push_back(window);
        scheduleNext();
    }

    void watch(QQuickWindow* window)
    {
        if (std::find(m_watched.begin(), m_watched.end(), window) != m_watched.end())
            return;
        m_watched.erase(std::remove(m_watched.begin(), m_watched.end(), nullptr), m_watched.end());
        m_watched.push_back(window);
        const QPointer<QQuickWindow> watched(window);
        tavrik::afterFirstFrame(window, this, [this, watched] { shown(watched); });
    }

    std::vector<QPointer<PageSlot>> m_waiting;
    QPointer<PageSlot> m_creating;
    std::vector<QPointer<QQuickWindow>> m_watched;
    std::vector<QPointer<QQuickWindow>> m_shown;
    bool m_nextScheduled = false;
};

} // namespace

PageSlot::PageSlot(QQuickItem* parent) : QQuickItem(parent) {}

PageSlot::~PageSlot()
{
    PageQueue::instance().remove(this);
    // Aborts a creation under way; its object goes with it.
    m_incubator.reset();
}

void PageSlot::setSource(const QUrl& source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
}

void PageSlot::setProperties(const QVariantMap& properties)
{
    if (m_properties == properties)
        return;
    m_properties = properties;
    Q_EMIT propertiesChanged();
}

void PageSlot::setOrder(int order)
{
    if (m_order == order)
        return;
    m_order = order;
    Q_EMIT orderChanged();
}

void PageSlot::createNow()
{
    if (m_page || m_done)
        return;
    PageQueue::instance().remove(this);
    // A load in the background cannot be hurried: the document is loaded again, at once.
    if (m_component && m_component->isLoading()) {
        delete m_component;
        m_component = nullptr;
    }
    load(QQmlComponent::PreferSynchronous);
    if (!m_started)
        startCreation();
    else if (!m_incubator && m_component && !m_component->isLoading())
        incubate();
    if (m_incubator && m_incubator->isLoading())
        m_incubator->forceCompletion();
}

void PageSlot::prepare()
{
    load(QQmlComponent::Asynchronous);
}

void PageSlot::load(QQmlComponent::CompilationMode mode)
{
    QQmlEngine* engine = qmlEngine(this);
    if (m_component || !m_source.isValid() || !engine)
        return;
    // Relative to the document that declares the slot.
    const QUrl url = qmlContext(this) ? qmlContext(this)->resolvedUrl(m_source) : m_source;
    m_component = new QQmlComponent(engine, url, mode, this);
    connect(m_component, &QQmlComponent::statusChanged, this, [this] {
        if (m_started && !m_incubator && m_component && !m_component->isLoading())
            incubate();
    });
}

bool PageSlot::startCreation()
{
    if (m_page || m_started || !parentItem())
        return false;
    m_started = true;
    prepare();
    if (!m_component) {
        logCriticalStream() << "Seite ohne Dokument:" << m_source;
        finish(nullptr);
        return false;
    }
    if (!m_component->isLoading())
        incubate();
    return true;
}

void PageSlot::incubate()
{
    if (!m_component->isReady()) {
        logCriticalStream() << "Seite konnte nicht erstellt werden:" << m_component->errorString();
        finish(nullptr);
        return;
    }
    m_incubator = std::make_unique<PageIncubator>(this);
    m_incubator->setInitialProperties(m_properties);
    m_component->create(*m_incubator, qmlContext(this));
}

bool PageSlot::creating() const
{
    return m_started && !m_done;
}

void PageSlot::componentComplete()
{
    QQuickItem::componentComplete();
    PageQueue::instance().add(this);
    if (isVisible())
        QMetaObject::invokeMethod(this, &PageSlot::createNow, Qt::QueuedConnection);
}

void PageSlot::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // On screen before its page exists: the page is wanted now. Queued, so
    // that the container that shows the slot finishes its own change first.
    if (change == ItemVisibleHasChanged && value.boolValue && isComponentComplete() && !m_page)
        QMetaObject::invokeMethod(this, &PageSlot::createNow, Qt::QueuedConnection);
}

void PageSlot::place(QObject* object)
{
    auto* page = qobject_cast<QQuickItem*>(object);
    QQuickItem* container = parentItem();
    if (!page || !container)
        return;
    // The slot owns the page: a creation that is aborted deletes it once.
    page->setParent(this);
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    page->setParentItem(container);
    page->stackBefore(this);
    setParentItem(nullptr);
    m_placed = page;
    Q_EMIT pendingPageChanged();
}

void PageSlot::finish(QQuickItem* page)
{
    m_done = true;
    m_page = page;
    if (page)
        Q_EMIT pageChanged();
    if (m_placed)
        Q_EMIT pendingPageChanged();
    PageQueue::instance().ended(this);
}
