#pragma once

// The read-only QML list property over a backend's ShownList
// (core/shownlist.h): QML reads the count and every element with the
// backend's lock held. An element is made from its data together with the
// backend, Element(owner, data), where Element has such a constructor, else
// from the data alone.
//
//     QQmlListProperty<ChangelogEntry> Shell::changelogs()
//     {
//         return tavrik::shownListProperty<&Shell::m_shown>(this, m_mutex);
//     }

#include "core/shownlist.h"

#include <QMutexLocker>
#include <QQmlListProperty>
#include <QRecursiveMutex>

#include <type_traits>

namespace tavrik {

template <typename Member>
struct ShownListMember;

template <typename OwnerType, typename ElementType, typename DataType>
struct ShownListMember<ShownList<ElementType, DataType> OwnerType::*>
{
    using Owner = OwnerType;
    using Element = ElementType;
    using Data = DataType;
};

// The list property's functions for the ShownList member `shown`; the
// property's data is the owner's lock.
template <auto shown>
struct ShownListProperty
{
    using Owner = typename ShownListMember<decltype(shown)>::Owner;
    using Element = typename ShownListMember<decltype(shown)>::Element;
    using Data = typename ShownListMember<decltype(shown)>::Data;

    static qsizetype count(QQmlListProperty<Element>* list)
    {
        QMutexLocker lock(static_cast<QRecursiveMutex*>(list->data));
        return (static_cast<Owner*>(list->object)->*shown).size();
    }

    static Element* at(QQmlListProperty<Element>* list, qsizetype index)
    {
        auto* owner = static_cast<Owner*>(list->object);
        QMutexLocker lock(static_cast<QRecursiveMutex*>(list->data));
        return (owner->*shown).at(owner, index, [owner](const Data& data) {
            if constexpr (std::is_constructible_v<Element, Owner*, const Data&>)
                return new Element(owner, data);
            else
                return new Element(data);
        });
    }
};

template <auto shown>
QQmlListProperty<typename ShownListProperty<shown>::Element>
shownListProperty(typename ShownListProperty<shown>::Owner* owner, QRecursiveMutex& lock)
{
    return {owner, &lock, &ShownListProperty<shown>::count, &ShownListProperty<shown>::at};
}

} // namespace tavrik
