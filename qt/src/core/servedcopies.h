#pragma once

// The copies a read-only QML list property hands out, one per position.
//
// QML's views keep their elements only as C++ pointers, out of the garbage
// collector's sight: a copy QML owned would be freed under a view that still
// shows it. So the backend owns one copy per position until its list
// changes; views rebuild on the change signal, and the copies of the earlier
// list are deleted after that. Every member is called with the backend's
// lock held.

#include <QJSEngine>
#include <QList>
#include <QObject>
#include <QPointer>

namespace tavrik {

template <typename T>
class ServedCopies
{
public:
    // The list changed: later reads serve new copies.
    void invalidate() { ++m_generation; }

    // Drops the copies of an earlier list. Later: the views still hold them
    // until they have handled the change signal.
    void forgetStale()
    {
        if (m_servedGeneration == m_generation)
            return;
        for (const QPointer<T>& copy : std::as_const(m_served)) {
            if (copy)
                copy->deleteLater();
        }
        m_served.clear();
        m_servedGeneration = m_generation;
    }

    // The copy for position `index` of a list of `size` elements, made by
    // `make()` at the first read; null outside the list (the list may have
    // shrunk since QML read its count).
    template <typename Make>
    T* at(QObject* owner, qsizetype index, qsizetype size, Make make)
    {
        forgetStale();
        if (index < 0 || index >= size)
            return nullptr;
        if (m_served.size() < size)
            m_served.resize(size);
        QPointer<T>& served = m_served[index];
        if (!served) {
            served = make();
            if (served->thread() == owner->thread())
                served->setParent(owner);
            QJSEngine::setObjectOwnership(served, QJSEngine::CppOwnership);
        }
        return served;
    }

    // The copies served of the current list.
    QList<QPointer<T>> copies() const { return m_served; }

private:
    QList<QPointer<T>> m_served;
    quint64 m_generation = 0;
    quint64 m_servedGeneration = 0;
};

} // namespace tavrik
