#pragma once

// A backend setter as a Python property setter. The kit's setters report
// whether the value changed; Python's setter returns None.

template <typename Class, typename Arg>
auto noneSetter(bool (Class::*setter)(Arg))
{
    return [setter](Class& object, Arg value) { (object.*setter)(value); };
}
