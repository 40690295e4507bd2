#pragma once

// A list of copyable value objects whose elements never move. Each element is
// held through a shared pointer, so an element that Python holds (reached by
// iterating the list) stays a valid object across appends, removals, sorting
// and the replacement of the whole list. Copying the list copies every element:
// two lists never share one.

#include <QList>
#include <QRecursiveMutex>

#include <algorithm>
#include <memory>

namespace tavrik {

template <typename T>
class ElementList
{
public:
    using Element = std::shared_ptr<T>;
    using const_iterator = typename QList<Element>::const_iterator;

    ElementList() = default;
    // A backend's own list: the Python binding takes `ownerLock` around every
    // operation on it. The lock stays with this list; copies are unowned.
    explicit ElementList(QRecursiveMutex* ownerLock) : m_ownerLock(ownerLock) {}

    ElementList(const ElementList& other) : m_items(copiesOf(other.m_items)) {}
    ElementList(ElementList&& other) noexcept : m_items(std::move(other.m_items)) {}
    ElementList& operator=(const ElementList& other)
    {
        if (this != &other)
            m_items = copiesOf(other.m_items);
        return *this;
    }
    ElementList& operator=(ElementList&& other) noexcept
    {
        m_items = std::move(other.m_items);
        return *this;
    }

    QRecursiveMutex* ownerLock() const { return m_ownerLock; }

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    T& at(qsizetype index) const { return *m_items.at(index); }
    const Element& element(qsizetype index) const { return m_items.at(index); }
    const_iterator begin() const { return m_items.cbegin(); }
    const_iterator end() const { return m_items.cend(); }

    // Stores a copy of `value`.
    void append(const T& value) { m_items.append(std::make_shared<T>(value)); }
    // Takes the element itself (no copy).
    void append(Element element) { m_items.append(std::move(element)); }
    void removeAt(qsizetype index) { m_items.removeAt(index); }
    void clear() { m_items.clear(); }

    // The first element equal to `value` by T's operator==, or -1.
    qsizetype indexOf(const T& value) const
    {
        const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                        [&value](const Element& item) { return *item == value; });
        return found == m_items.cend() ? -1 : found - m_items.cbegin();
    }

    // Reorders the elements themselves: each keeps its object.
    template <typename Less>
    void sort(Less less)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&less](const Element& a, const Element& b) { return less(*a, *b); });
    }

    bool operator==(const ElementList& other) const
    {
        return std::equal(m_items.cbegin(), m_items.cend(), other.m_items.cbegin(), other.m_items.cend(),
                          [](const Element& a, const Element& b) { return *a == *b; });
    }
    bool operator!=(const ElementList& other) const { return !(*this == other); }

private:
    static QList<Element> copiesOf(const QList<Element>& items)
    {
        QList<Element> copies;
        copies.reserve(items.size());
        for (const Element& item : items)
            copies.append(std::make_shared<T>(*item));
        return copies;
    }

    QList<Element> m_items;
    QRecursiveMutex* m_ownerLock = nullptr;
};

} // namespace tavrik
