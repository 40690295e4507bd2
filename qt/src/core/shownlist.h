#pragma once

// The version of a list that QML's views read, and the element copies they
// were handed.
//
// A backend's list may be replaced from another thread at any time; a view
// reads the count first and the elements later. So views read this version,
// which changes only on the owner's thread, right before the list's change
// signal reaches them: a count and the elements read after it always come
// from one list.
//
// QML's views keep elements only as C++ pointers, out of the garbage
// collector's sight: a copy QML owned would be freed under a view that still
// shows it. So the owner keeps one copy per position until the version
// changes; then the copies are freed, as soon as the views have handled the
// change. Every member is called with the owner's lock held.

#include <QJSEngine>
#include <QList>
#include <QObject>
#include <QPointer>

namespace tavrik {

template <typename Element, typename Data>
class ShownList
{
public:
    // Shows `data` from now on. Call on the owner's thread.
    void show(QList<Data> data)
    {
        for (const QPointer<Element>& copy : std::as_const(m_served)) {
            if (copy)
                copy->deleteLater();
        }
        m_data = std::move(data);
        m_served = QList<QPointer<Element>>(m_data.size());
    }

    qsizetype size() const { return m_data.size(); }
    const QList<Data>& data() const { return m_data; }

    // The copy of position `index`, made by `make(data)` at its first read;
    // null outside the list.
    template <typename Make>
    Element* at(QObject* owner, qsizetype index, Make make)
    {
        if (index < 0 || index >= m_data.size())
            return nullptr;
        QPointer<Element>& served = m_served[index];
        if (!served) {
            served = make(m_data.at(index));
            if (served->thread() == owner->thread())
                served->setParent(owner);
            QJSEngine::setObjectOwnership(served, QJSEngine::CppOwnership);
        }
        return served;
    }

    // The copies served of the shown version.
    QList<QPointer<Element>> copies() const { return m_served; }

private:
    QList<Data> m_data;
    QList<QPointer<Element>> m_served;
};

} // namespace tavrik
