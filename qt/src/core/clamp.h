#pragma once

// Limited values: a setter that clamps instead of refusing, with the same
// locking and compare-and-emit rules as the rest of the backend kit.

#include "core/backend.h"
#include "core/log.h"

namespace tavrik {

// A value equal to the stored one is ignored first; below `minimum` it becomes
// `minimum`, above `maximum` it becomes `maximum` (the minimum is tested
// first), each with a critical log line; the result is stored and signalled.
// The limits are read under the lock, so they are passed by reference.
template <typename Owner, typename T, typename Signal>
bool clampedWrite(Owner* owner, QRecursiveMutex& mutex, T& field, T value, const T& minimum, const T& maximum,
                  Signal changed, const char* tooSmallTag, const char* tooLargeTag)
{
    QMutexLocker lock(&mutex);
    if (field == value)
        return false;
    if (minimum > value) {
        logCriticalStream() << tooSmallTag << value << "wird zu" << minimum << "geändert.";
        value = minimum;
    } else if (maximum < value) {
        logCriticalStream() << tooLargeTag << value << "wird zu" << maximum << "geändert.";
        value = maximum;
    }
    field = value;
    Q_EMIT(owner->*changed)();
    return true;
}

} // namespace tavrik

// Like TAVRIK_PROPERTY, but the setter clamps to the fields `m_<minName>` and
// `m_<maxName>` and logs with "[<Tag> WERT ZU KLEIN]" / "[<Tag> WERT ZU GROß]".
#define TAVRIK_CLAMPED_PROPERTY(Type, name, Setter, initial, minName, maxName, Tag)                    \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                               \
public:                                                                                                \
    Type name() const { return tavrik::lockedRead(m_mutex, m_##name); }                               \
    bool Setter(const Type& value)                                                                     \
    {                                                                                                  \
        return tavrik::clampedWrite(this, m_mutex, m_##name, value, m_##minName, m_##maxName,          \
                                    &std::remove_pointer_t<decltype(this)>::name##Changed,             \
                                    "[" Tag " WERT ZU KLEIN]", "[" Tag " WERT ZU GROß]");              \
    }                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                     \
                                                                                                       \
private:                                                                                               \
    Type m_##name = initial;

#define TAVRIK_CLAMPED_PROPERTY_WITH_DEFAULT(Type, name, Setter, defaultValue, minName, maxName, Tag)  \
    TAVRIK_CLAMPED_PROPERTY(Type, name, Setter, defaultValue, minName, maxName, Tag)                   \
    TAVRIK_CONSTANT(Type, name##Default, defaultValue)
