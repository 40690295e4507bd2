#include "core/handover.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QVarLengthArray>

#include <unordered_map>
#include <utility>
#include <vector>

namespace tavrik::handover {

namespace {

// One step of a hand-over: a delivery to run, or a change signal to emit
// (signal >= 0), after its preparation where it has one.
struct Step
{
    int signal = -1;
    std::function<void()> run;
};

struct Pending
{
    // Tells a live object from a dead one whose address was taken again.
    QPointer<QObject> guard;
    // The signals among `steps`, to merge repeated changes.
    QVarLengthArray<int, 16> marked;
    std::vector<Step> steps;
};

class Hub
{
public:
    static Hub& instance()
    {
        static Hub hub;
        return hub;
    }

    void add(QObject* owner, Step step)
    {
        bool post = false;
        {
            QMutexLocker lock(&m_mutex);
            Pending& pending = m_pending[owner];
            if (pending.guard != owner) {
                pending = Pending();
                pending.guard = owner;
            }
            if (step.signal >= 0) {
                if (pending.marked.contains(step.signal))
                    return;
                pending.marked.append(step.signal);
            }
            post = pending.steps.empty();
            pending.steps.push_back(std::move(step));
            if (post)
                ++m_posted;
        }
        if (post)
            QMetaObject::invokeMethod(owner, [owner] { flush(owner); }, Qt::QueuedConnection);
    }

    std::vector<Step> take(QObject* owner)
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_pending.find(owner);
        if (found == m_pending.end() || found->second.steps.empty())
            return {};
        --m_posted;
        found->second.marked.clear();
        std::vector<Step> steps;
        steps.swap(found->second.steps);
        return steps;
    }

    // The live objects of the calling thread with something pending.
    std::vector<QObject*> ownersHere()
    {
        QMutexLocker lock(&m_mutex);
        std::vector<QObject*> owners;
        for (auto& [owner, pending] : m_pending) {
            QObject* live = pending.guard.data();
            if (live && !pending.steps.empty() && onOwnThread(live))
                owners.push_back(live);
        }
        return owners;
    }

    int posted()
    {
        QMutexLocker lock(&m_mutex);
        return m_posted;
    }

private:
    QMutex m_mutex;
    std::unordered_map<const QObject*, Pending> m_pending;
    int m_posted = 0;
};

} // namespace

void markChanged(QObject* owner, int signalIndex, std::function<void()> prepare)
{
    if (signalIndex >= 0)
        Hub::instance().add(owner, {signalIndex, std::move(prepare)});
}

void deliver(QObject* owner, std::function<void()> step)
{
    Hub::instance().add(owner, {-1, std::move(step)});
}

void flush(QObject* owner)
{
    Q_ASSERT(onOwnThread(owner));
    const std::vector<Step> steps = Hub::instance().take(owner);
    const QMetaObject* meta = owner->metaObject();
    for (const Step& step : steps) {
        if (step.run)
            step.run();
        if (step.signal >= 0)
            meta->method(step.signal).invoke(owner, Qt::DirectConnection);
    }
}

void flushAll()
{
    for (QObject* owner : Hub::instance().ownersHere())
        flush(owner);
}

int pendingObjects() { return Hub::instance().posted(); }

} // namespace tavrik::handover

namespace tavrik {

BurstDelivery::BurstDelivery(QObject* owner, std::function<void()> take) : m_owner(owner), m_take(std::move(take))
{
}

void BurstDelivery::added()
{
    if (handover::onOwnThread(m_owner)) {
        m_take();
        return;
    }
    // Cleared before the take: an item stored after it posts the next delivery.
    if (!m_posted.exchange(true)) {
        handover::deliver(m_owner, [this] {
            m_posted = false;
            m_take();
        });
    }
}

} // namespace tavrik
