#pragma once

// What the submodules need so that the signatures Python shows (and the stub
// files written from them) say what the bound code takes and returns.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <utility>

namespace tavrik::py_binding {

// A property setter as Python sees it: the backend's setter reports whether
// the value changed, the property shows `-> None`.
template <typename Class, typename Result, typename Value>
auto setter(Result (Class::*set)(Value))
{
    return [set](Class& object, Value value) { (object.*set)(std::forward<Value>(value)); };
}

// A dict and a set that signatures name with their item types.
class StrObjectDict : public pybind11::dict
{
public:
    using pybind11::dict::dict;
};

class StrSet : public pybind11::set
{
public:
    using pybind11::set::set;
};

// The interpreter lock let go around a bound call
// (`pybind11::call_guard<tavrik::py_binding::InterpreterLetGo>`), for work
// that takes long without Python. A daemon thread of the controller that
// comes back while the interpreter is being finalised is ended by Python as
// it takes the lock again: pthread_exit unwinds the thread from here. So,
// unlike pybind11's own guard, this one lets that unwinding through
// (pybind11's guard is noexcept, and the process ended in std::terminate).
class InterpreterLetGo
{
public:
    InterpreterLetGo() : m_state(PyEval_SaveThread()) {}
    ~InterpreterLetGo() noexcept(false) { PyEval_RestoreThread(m_state); }
    InterpreterLetGo(const InterpreterLetGo&) = delete;
    InterpreterLetGo& operator=(const InterpreterLetGo&) = delete;

private:
    PyThreadState* m_state;
};

} // namespace tavrik::py_binding

namespace pybind11::detail {

template <>
struct handle_type_name<tavrik::py_binding::StrObjectDict>
{
    static constexpr auto name = const_name("dict[str, object]");
};

template <>
struct handle_type_name<tavrik::py_binding::StrSet>
{
    static constexpr auto name = const_name("set[str]");
};

// pybind11's own casters under today's spelling: "Annotated[list[T], FixedSize(N)]"
// for a std::array, "set[T]" for a set. A module specialises type_caster for
// its own types with them (TAVRIK_FIXED_LIST_CASTER, TAVRIK_SET_CASTER).
template <typename Array, typename Element, std::size_t Size>
struct fixed_list_caster : array_caster<Array, Element, false, Size>
{
    static constexpr auto name = const_name("Annotated[list[") + make_caster<Element>::name
                                 + const_name("], FixedSize(") + const_name<Size>() + const_name(")]");
};

template <typename Set, typename Key>
struct named_set_caster : set_caster<Set, Key>
{
    static constexpr auto name = const_name("set[") + make_caster<Key>::name + const_name("]");
};

} // namespace pybind11::detail

// Inside namespace pybind11::detail, before the first binding that uses the type.
#define TAVRIK_FIXED_LIST_CASTER(Element, Size)                                                        \
    template <>                                                                                        \
    struct type_caster<std::array<Element, Size>>                                                      \
        : fixed_list_caster<std::array<Element, Size>, Element, Size>                                  \
    {                                                                                                  \
    }

#define TAVRIK_SET_CASTER(SetType, Key)                                                                \
    template <>                                                                                        \
    struct type_caster<SetType> : named_set_caster<SetType, Key>                                       \
    {                                                                                                  \
    }
