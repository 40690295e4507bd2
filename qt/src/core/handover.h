#pragma once

// What a thread writes into an object that lives on another thread reaches
// the object's own thread in one hand-over at a time. Property changes are
// merged: however often a property is written, at most one notification of
// it is pending, and it is emitted on the object's thread, where receivers
// read the latest value. Deliveries (texts, points, requests) keep every item
// and their order. What is pending is bounded by the object's properties and
// by the items themselves, never by the rate of the writes.
//
// On the object's own thread everything happens at once, as a plain emit.

#include <QMetaMethod>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <type_traits>

namespace tavrik::handover {

inline bool onOwnThread(const QObject* owner) { return QThread::currentThread() == owner->thread(); }

// Marks the parameterless signal `signalIndex` (a method index of `owner`'s
// meta-object) as pending; one hand-over is posted while none is. `prepare`,
// when given, runs on `owner`'s thread right before the signal is emitted
// (the first one given while the signal was pending).
void markChanged(QObject* owner, int signalIndex, std::function<void()> prepare = {});
// Queues `step` behind everything pending for `owner`.
void deliver(QObject* owner, std::function<void()> step);
// Runs what is pending for `owner` now; on `owner`'s thread only.
void flush(QObject* owner);
// Runs what is pending for every object of the calling thread, as its
// posted hand-overs would.
void flushAll();
// The number of objects with a hand-over posted and not yet run.
int pendingObjects();

} // namespace tavrik::handover

namespace tavrik {

// A value object (copied, compared, built and changed in Python, never shown
// itself) declares `static constexpr bool notifiesOnWritersThread = true;`:
// its change signals are emitted at once on the writer's thread, where its
// own receivers expect them.
template <typename Owner, typename = void>
struct NotifiesOnWritersThread : std::false_type
{
};

template <typename Owner>
struct NotifiesOnWritersThread<Owner, std::void_t<decltype(Owner::notifiesOnWritersThread)>>
    : std::bool_constant<Owner::notifiesOnWritersThread>
{
};

// Emits a change signal of `owner`: at once on its own thread, else merged
// into the next hand-over. The caller may hold the owner's lock.
template <typename Owner, typename Base>
void notifyChanged(Owner* owner, void (Base::*signal)())
{
    if (NotifiesOnWritersThread<Owner>::value || handover::onOwnThread(owner)) {
        Q_EMIT(owner->*signal)();
        return;
    }
    handover::markChanged(owner, QMetaMethod::fromSignal(signal).methodIndex());
}

// The same for a change whose receivers read a version that `prepare` takes
// on the object's thread (a list the views read, say): `prepare` runs right
// before the signal, at once or in the hand-over.
template <typename Owner, typename Base, typename Prepare>
void notifyChanged(Owner* owner, void (Base::*signal)(), Prepare&& prepare)
{
    if (handover::onOwnThread(owner)) {
        prepare();
        Q_EMIT(owner->*signal)();
        return;
    }
    handover::markChanged(owner, QMetaMethod::fromSignal(signal).methodIndex(), std::forward<Prepare>(prepare));
}

// Runs `step` at once on `owner`'s thread, else in order in the next hand-over.
template <typename Step>
void deliverTo(QObject* owner, Step&& step)
{
    if (handover::onOwnThread(owner)) {
        step();
        return;
    }
    handover::deliver(owner, std::forward<Step>(step));
}

// One delivery per burst of items that the owner keeps itself, where its
// readers find them: writers on any thread store an item, then call added();
// `take` runs on the owner's thread and takes every item that came since it
// last ran. On the owner's thread it runs at once. From another thread the
// first item of a burst posts one delivery, queued behind the owner's other
// hand-overs, and later items wait for it, however many come. A delivery that
// finds nothing new is harmless. It dies with its owner, whose pending
// hand-overs are dropped (a member of the owner).
class BurstDelivery
{
public:
    BurstDelivery(QObject* owner, std::function<void()> take);
    BurstDelivery(const BurstDelivery&) = delete;
    BurstDelivery& operator=(const BurstDelivery&) = delete;

    void added();

private:
    QObject* const m_owner;
    const std::function<void()> m_take;
    std::atomic_bool m_posted = false;
};

} // namespace tavrik
