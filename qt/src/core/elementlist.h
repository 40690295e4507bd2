#pragma once

// A list of copyable value objects whose elements never move. Each element is
// held through a shared pointer, so an element that Python holds (reached by
// iterating the list) stays a valid object across appends, removals, sorting
// and the replacement of the whole list. Copying the list copies every element:
// two lists never share one.
//
// A list may also be made with its elements left to make (see the constructor
// with a Maker): a copy of a backend's list that the controller reads, of
// which it mostly reads one element, then costs what it reads, not one new
// object per element each time.
//
// Threads: the list alone is not safe to use from two threads at once. Its
// mutex only keeps each making of an element (which changes the list where
// it is only read) whole. `at`, `element` and `begin` hand out a reference
// or an iterator into the list after that mutex is released, valid until the
// list is next changed (appended to, removed from, sorted, assigned,
// cleared). That is safe because the callers use each list from one thread
// at a time: a backend's own list under its owner lock (its backend and the
// Python binding, qlistbinding.h, both take it), a list only Python holds
// under the interpreter lock, which every call into the binding holds.

#include <QList>
#include <QRecursiveMutex>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

namespace tavrik {

template <typename T>
class ElementList
{
public:
    using Element = std::shared_ptr<T>;
    using const_iterator = typename QList<Element>::const_iterator;
    // Makes a new element for a position of the list, as it was when the
    // list was made: whenever it is called, an element of the same value
    // (what T's operator== compares, what a list's reader takes from it).
    // What else an element takes may be read when it is made, as a copy of
    // T takes it when copied: Shell's maker colours an entry by the urgency
    // colours of that moment, as copying an entry does.
    using Maker = std::function<Element(qsizetype)>;

    ElementList() = default;
    // A backend's own list: the Python binding takes `ownerLock` around every
    // operation on it. The lock stays with this list; copies are unowned.
    explicit ElementList(QRecursiveMutex* ownerLock) : m_ownerLock(ownerLock) {}
    // `size` elements, each made by `make` when it is first used. Reading an
    // element, copying or appending leaves the others unmade; an edit that
    // moves elements, a search and a comparison make them all first.
    ElementList(qsizetype size, Maker make)
        : m_items(size), m_make(std::make_shared<const Maker>(std::move(make)))
    {
    }

    ElementList(const ElementList& other) : m_items(other.copies()), m_make(other.m_make) {}
    ElementList(ElementList&& other) noexcept : m_items(std::move(other.m_items)), m_make(std::move(other.m_make)) {}
    ElementList& operator=(const ElementList& other)
    {
        if (this != &other) {
            QList<Element> items = other.copies();
            std::shared_ptr<const Maker> make = other.m_make;
            const std::lock_guard lock(m_making);
            m_items = std::move(items);
            m_make = std::move(make);
        }
        return *this;
    }
    ElementList& operator=(ElementList&& other) noexcept
    {
        const std::lock_guard lock(m_making);
        m_items = std::move(other.m_items);
        m_make = std::move(other.m_make);
        return *this;
    }

    QRecursiveMutex* ownerLock() const { return m_ownerLock; }

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    T& at(qsizetype index) const { return *element(index); }
    const Element& element(qsizetype index) const
    {
        const std::lock_guard lock(m_making);
        if (m_make && !m_items.at(index))
            m_items[index] = (*m_make)(index);
        return m_items.at(index);
    }
    // A new element equal to the one at `index`, which is not made for it.
    Element copyAt(qsizetype index) const
    {
        Element item;
        {
            const std::lock_guard lock(m_making);
            item = m_items.at(index);
            if (!item)
                return (*m_make)(index);
        }
        return std::make_shared<T>(*item);
    }
    const_iterator begin() const
    {
        makeAll();
        return m_items.cbegin();
    }
    const_iterator end() const { return m_items.cend(); }

    // Stores a copy of `value`.
    void append(const T& value) { append(std::make_shared<T>(value)); }
    // Takes the element itself (no copy).
    void append(Element element)
    {
        const std::lock_guard lock(m_making);
        m_items.append(std::move(element));
    }
    void removeAt(qsizetype index)
    {
        makeAll();
        const std::lock_guard lock(m_making);
        m_items.removeAt(index);
    }
    void clear()
    {
        const std::lock_guard lock(m_making);
        m_items.clear();
        m_make.reset();
    }

    // The first element equal to `value` by T's operator==, or -1.
    qsizetype indexOf(const T& value) const
    {
        makeAll();
        const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                        [&value](const Element& item) { return *item == value; });
        return found == m_items.cend() ? -1 : found - m_items.cbegin();
    }

    // Reorders the elements themselves: each keeps its object.
    template <typename Less>
    void sort(Less less)
    {
        makeAll();
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&less](const Element& a, const Element& b) { return less(*a, *b); });
    }

    bool operator==(const ElementList& other) const
    {
        makeAll();
        other.makeAll();
        return std::equal(m_items.cbegin(), m_items.cend(), other.m_items.cbegin(), other.m_items.cend(),
                          [](const Element& a, const Element& b) { return *a == *b; });
    }
    bool operator!=(const ElementList& other) const { return !(*this == other); }

private:
    // Copies of the elements made so far; the others stay to make.
    QList<Element> copies() const
    {
        const std::lock_guard lock(m_making);
        QList<Element> copies;
        copies.reserve(m_items.size());
        for (const Element& item : std::as_const(m_items))
            copies.append(item ? std::make_shared<T>(*item) : Element());
        return copies;
    }

    // Makes every element not made yet; afterwards positions may change.
    void makeAll() const
    {
        const std::lock_guard lock(m_making);
        if (!m_make)
            return;
        for (qsizetype index = 0; index < m_items.size(); ++index) {
            if (!m_items.at(index))
                m_items[index] = (*m_make)(index);
        }
        m_make.reset();
    }

    mutable QList<Element> m_items;
    // Makes the elements left to make (shared by copies: it only reads); none
    // once every element is made.
    mutable std::shared_ptr<const Maker> m_make;
    // Making an element changes the list even where it is only read.
    mutable std::mutex m_making;
    QRecursiveMutex* m_ownerLock = nullptr;
};

} // namespace tavrik
