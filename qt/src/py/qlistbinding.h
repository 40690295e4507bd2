#pragma once

// bindQList<T>: one Python list class over a tavrik::ElementList<T>.
//
//     auto entry = bindQListElement<ChangelogEntry>(module, "ChangelogEntry");
//     bindQList<ChangelogEntry>(module, "ChangelogEntryVector");
//     entry.def(...);   // the element's own members
//
// Declaring the element class first lets the list's signatures name it.
// Elements are Python objects with shared ownership (std::shared_ptr holder):
// `at` and item access return new copies; iteration yields the stored
// elements themselves, which stay valid objects whatever later happens to the
// list. A list owned by a backend (ElementList with an owner lock) is edited
// under that lock.

#include "core/elementlist.h"
#include "core/log.h"

#include <pybind11/pybind11.h>

#include <QMutexLocker>
#include <QString>

#include <memory>
#include <string>

// "Ungültiger Index 5. Gültige Indices sind 0...2 (-1...-3).\n", or for an
// empty list "Ungültiger Index 0. Die Liste ist leer.\n".
inline std::string qListIndexErrorText(qsizetype size, long long index)
{
    QString text = QStringLiteral("Ungültiger Index %1. ").arg(index);
    if (size > 0)
        text += QStringLiteral("Gültige Indices sind 0...%1 (-1...%2).\n").arg(size - 1).arg(-size);
    else
        text += QStringLiteral("Die Liste ist leer.\n");
    return text.toStdString();
}

template <typename T>
std::string qListIndexErrorText(const tavrik::ElementList<T>& list, long long index)
{
    return qListIndexErrorText(list.size(), index);
}

template <typename T>
using QListElementClass = pybind11::class_<T, std::shared_ptr<T>>;

// Registers the element's Python class with the holder bindQList needs.
template <typename T>
QListElementClass<T> bindQListElement(pybind11::module_& module, const char* name, const char* doc = "")
{
    return QListElementClass<T>(module, name, doc);
}

namespace tavrik::qlist_binding {

// The owner's lock for one operation; nothing for a list of Python's own.
template <typename T>
QMutexLocker<QRecursiveMutex> lockOf(const ElementList<T>& list)
{
    return QMutexLocker<QRecursiveMutex>(list.ownerLock());
}

// A negative index counts from the end; outside the list: IndexError.
inline qsizetype resolvedIndex(qsizetype size, long long index)
{
    const long long resolved = index < 0 ? index + size : index;
    if (resolved < 0 || resolved >= size)
        throw pybind11::index_error(qListIndexErrorText(size, index));
    return static_cast<qsizetype>(resolved);
}

template <typename T>
std::shared_ptr<T> copyAt(const ElementList<T>& list, long long index)
{
    const auto lock = lockOf(list);
    return list.copyAt(resolvedIndex(list.size(), index));
}

// Walks the list by position, so that a list changed while it is iterated
// ends the iteration instead of reading freed memory.
// The Python iterator object keeps the list object alive.
template <typename T>
struct Iterator
{
    const ElementList<T>* list;
    qsizetype next = 0;
};

// What __iter__ returns, named "Iterator[<element class>]" in signatures.
template <typename T>
class ElementIterator : public pybind11::iterator
{
public:
    using pybind11::iterator::iterator;
};

} // namespace tavrik::qlist_binding

template <typename T>
struct pybind11::detail::handle_type_name<tavrik::qlist_binding::ElementIterator<T>>
{
    static constexpr auto name = const_name("Iterator[") + make_caster<T>::name + const_name("]");
};

template <typename T>
pybind11::class_<tavrik::ElementList<T>> bindQList(pybind11::module_& module, const char* name, const char* doc = "")
{
    namespace py = pybind11;
    using List = tavrik::ElementList<T>;
    using Iterator = tavrik::qlist_binding::Iterator<T>;
    using tavrik::qlist_binding::copyAt;
    using tavrik::qlist_binding::lockOf;
    using tavrik::qlist_binding::resolvedIndex;

    py::class_<List> list(module, name, doc);
    // The iterator's class belongs to the list class, which keeps it alive.
    py::class_<Iterator>(list, "Iterator")
        .def("__iter__", [](Iterator& it) -> Iterator& { return it; })
        .def("__next__", [](Iterator& it) {
            const auto lock = lockOf(*it.list);
            if (it.next >= it.list->size())
                throw py::stop_iteration();
            return it.list->element(it.next++);
        });
    list.def(py::init<>(), "an empty list")
        .def(
            "append",
            [](List& self, const T& value) {
                const auto lock = lockOf(self);
                self.append(value);
            },
            "appends a copy of the element")
        .def("at", &copyAt<T>, "a copy of the element at this index (negative: from the end); IndexError beyond")
        .def(
            "size",
            [](const List& self) {
                const auto lock = lockOf(self);
                return self.size();
            },
            "the number of elements")
        .def("remove",
             [](List& self, const T& value) {
                 const auto lock = lockOf(self);
                 const qsizetype before = self.size();
                 const qsizetype index = self.indexOf(value);
                 if (index < 0)
                     throw py::value_error("Element nicht vorhanden");
                 self.removeAt(index);
                 writeOwnLine(StandardStream::Output,
                              QString::asprintf("Element entfernt (prev: %i, after: %lli, Adresse: %p)",
                                                static_cast<int>(before), static_cast<long long>(self.size()),
                                                static_cast<const void*>(&self))
                                  .toUtf8());
             },
             "removes the first element equal to this one (ValueError if none) and prints a line")
        .def("__len__",
             [](const List& self) {
                 const auto lock = lockOf(self);
                 writeOwnLine(StandardStream::Output,
                              QString::asprintf("aktuelle len: %lli, Adresse: %p", static_cast<long long>(self.size()),
                                                static_cast<const void*>(&self))
                                  .toUtf8());
                 return self.size();
             },
             "the number of elements; prints a line")
        .def(
            "__bool__",
            [](const List& self) {
                const auto lock = lockOf(self);
                return !self.isEmpty();
            },
            "whether it has elements")
        .def("__getitem__", &copyAt<T>, "as at()")
        .def(
            "__setitem__",
            [](List& self, long long index, const T& value) {
                const auto lock = lockOf(self);
                self.at(resolvedIndex(self.size(), index)) = value;
            },
            "replaces the element at this index with a copy")
        .def(
            "__iter__",
            [](const List& self) { return tavrik::qlist_binding::ElementIterator<T>(py::cast(Iterator{&self})); },
            "the elements themselves, in order: a change to one changes the list", py::keep_alive<0, 1>());
    return list;
}
