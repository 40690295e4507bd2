#pragma once

// The backend pattern, written once: every property of a backend object sits
// behind the object's recursive mutex; getters lock and copy, setters lock,
// compare, assign and emit the change signal while still holding the lock,
// and an equal value emits nothing. A write from another thread than the
// object's own emits nothing itself: the change is merged into the object's
// next hand-over (core/handover.h), which emits it on the object's thread.

#include "core/handover.h"
#include "core/log.h"
#include "core/textcut.h"

#include <QJSEngine>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRecursiveMutex>

#include <cmath>
#include <limits>
#include <type_traits>

namespace tavrik {

template <typename T>
T lockedRead(QRecursiveMutex& mutex, const T& field)
{
    QMutexLocker lock(&mutex);
    return field;
}

// The tag of a limited setter's critical line, e.g. "[Settings WERT ZU GROß]".
inline QString limitTag(const char* className, const char* what)
{
    return QStringLiteral("[%1 %2]").arg(QString::fromUtf8(className), QString::fromUtf8(what));
}

// The critical line of a refused value, e.g. "[Sensor WERT UNGÜLTIG] nan wird ignoriert.".
template <typename T>
void logIgnored(const char* className, const T& value)
{
    logCriticalStream().noquote() << limitTag(className, "WERT UNGÜLTIG") << value << "wird ignoriert.";
}

// True (and the critical line written) for a NaN. A NaN never equals the
// stored value and passes every limit test, so it would be stored and
// signalled again on every write: no double property takes one.
template <typename Owner, typename T>
bool refusedNaN(const T& value)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) {
            logIgnored(Owner::staticMetaObject.className(), "nan");
            return true;
        }
    }
    return false;
}

// True (and the critical line written) for a NaN or an infinity: the refusal
// of the properties that must hold a real magnitude, such as a measured value
// or a size on screen ("[Sensor WERT UNGÜLTIG] inf wird ignoriert.").
template <typename Owner, typename T>
bool refusedNonFinite(const T& value)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (refusedNaN<Owner>(value))
            return true;
        if (std::isinf(value)) {
            logIgnored(Owner::staticMetaObject.className(), value);
            return true;
        }
    }
    return false;
}

// The nearest integer (halves away from zero), limited to the int range; `value` is no NaN.
inline int roundedToInt(double value)
{
    const double rounded = std::round(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

// Returns whether the value changed (and the signal was emitted). A NaN is
// refused (see refusedNaN).
template <typename Owner, typename T, typename Signal>
bool lockedWrite(Owner* owner, QRecursiveMutex& mutex, T& field, const T& value, Signal changed)
{
    if (refusedNaN<Owner>(value))
        return false;
    QMutexLocker lock(&mutex);
    if (field == value)
        return false;
    field = value;
    notifyChanged(owner, changed);
    return true;
}

// The critical line of a limited setter, e.g. "[Settings WERT ZU GROß] 700 wird zu 600 geändert.".
template <typename T>
void logLimited(const char* className, bool tooSmall, const T& value, const T& limit)
{
    logCriticalStream().noquote() << limitTag(className, tooSmall ? "WERT ZU KLEIN" : "WERT ZU GROß") << value
                                  << "wird zu" << limit << "geändert.";
}

// A setter for a value with limits: a NaN is refused (see refusedNaN); an
// equal value is ignored before any limit applies; otherwise the value is
// limited (minimum tested first, the change logged), stored and signalled,
// even when the limited value equals the stored one. Returns whether the
// signal was emitted.
template <typename Owner, typename T, typename Signal>
bool clampedWrite(Owner* owner, QRecursiveMutex& mutex, T& field, const T& minimum, const T& maximum, T value,
                  Signal changed)
{
    if (refusedNaN<Owner>(value))
        return false;
    const char* className = Owner::staticMetaObject.className();
    QMutexLocker lock(&mutex);
    if (field == value)
        return false;
    if (minimum > value) {
        logLimited(className, true, value, minimum);
        value = minimum;
    } else if (maximum < value) {
        logLimited(className, false, value, maximum);
        value = maximum;
    }
    field = value;
    notifyChanged(owner, changed);
    return true;
}

// Hands a process-wide singleton to QML without giving QML its ownership.
template <typename T>
T* sharedWithQml(T* object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace tavrik

// Inside the class body: the QML singleton and its one process-wide instance.
// The class declares a private default constructor.
#define TAVRIK_SINGLETON(Class) TAVRIK_SINGLETON_CREATED(Class, (void)engine;)

// Like TAVRIK_SINGLETON, and `create` remembers the first JS engine that asks,
// `jsEngine()`, while that engine lives; a later engine gets the same object
// and leaves the remembered one as it is.
#define TAVRIK_SINGLETON_REMEMBERING_ENGINE(Class)                                                     \
    TAVRIK_SINGLETON_CREATED(Class, if (!rememberedEngine()) rememberedEngine() = engine;)             \
public:                                                                                                \
    static QJSEngine* jsEngine() { return rememberedEngine(); }                                        \
                                                                                                       \
private:                                                                                               \
    static QPointer<QJSEngine>& rememberedEngine()                                                     \
    {                                                                                                  \
        static QPointer<QJSEngine> engine;                                                             \
        return engine;                                                                                 \
    }

// `onCreate` runs in `create` with its QJSEngine* `engine`.
#define TAVRIK_SINGLETON_CREATED(Class, onCreate)                                                      \
    QML_SINGLETON                                                                                      \
public:                                                                                                \
    static Class* instance()                                                                           \
    {                                                                                                  \
        static Class object;                                                                           \
        return &object;                                                                                \
    }                                                                                                  \
    static Class* create(QQmlEngine*, QJSEngine* engine)                                              \
    {                                                                                                  \
        onCreate                                                                                       \
        return tavrik::sharedWithQml(instance());                                                      \
    }                                                                                                  \
    Class(const Class&) = delete;                                                                      \
    Class& operator=(const Class&) = delete;                                                           \
                                                                                                       \
protected:                                                                                             \
    mutable QRecursiveMutex m_mutex;                                                                   \
                                                                                                       \
private:

// A property that Python writes and QML reads: READ and NOTIFY, a locked
// getter `name()`, a compare-and-emit setter `Setter(const Type&)` and the
// signal `nameChanged()`. Texts, also inside lists and maps, are stored as
// the pages show them: cut to tavrik::plainTextLimit (tavrik::boundedForShow).
#define TAVRIK_PROPERTY(Type, name, Setter, initial)                                                   \
    TAVRIK_GUARDED_PROPERTY(Type, name, Setter, initial,                                               \
                            tavrik::refusedNaN<std::remove_pointer_t<decltype(this)>>)

// Like TAVRIK_PROPERTY, but the setter first asks `refused(value)` (callable
// in a member function of the class), which writes its own log line, and
// changes nothing when it answers true.
#define TAVRIK_GUARDED_PROPERTY(Type, name, Setter, initial, refused)                                  \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                               \
public:                                                                                                \
    Type name() const { return tavrik::lockedRead(m_mutex, m_##name); }                               \
    bool Setter(const Type& value)                                                                     \
    {                                                                                                  \
        if (refused(value))                                                                            \
            return false;                                                                              \
        return tavrik::lockedWrite(this, m_mutex, m_##name, Type(tavrik::boundedForShow(value)),       \
                                   &std::remove_pointer_t<decltype(this)>::name##Changed);             \
    }                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                     \
                                                                                                       \
private:                                                                                               \
    Type m_##name = initial;

// A double that must stay a real magnitude: NaN and infinity are refused (see refusedNonFinite).
#define TAVRIK_FINITE_PROPERTY(Type, name, Setter, initial)                                            \
    TAVRIK_GUARDED_PROPERTY(Type, name, Setter, initial,                                               \
                            tavrik::refusedNonFinite<std::remove_pointer_t<decltype(this)>>)

// A value that never changes after construction: READ CONSTANT, no lock.
#define TAVRIK_CONSTANT(Type, name, value)                                                             \
    Q_PROPERTY(Type name READ name CONSTANT)                                                           \
public:                                                                                                \
    Type name() const { return value; }                                                                \
                                                                                                       \
private:

// A property with its constant default twin `nameDefault`.
#define TAVRIK_PROPERTY_WITH_DEFAULT(Type, name, Setter, defaultValue)                                 \
    TAVRIK_PROPERTY(Type, name, Setter, defaultValue)                                                  \
    TAVRIK_CONSTANT(Type, name##Default, defaultValue)

#define TAVRIK_FINITE_PROPERTY_WITH_DEFAULT(Type, name, Setter, defaultValue)                          \
    TAVRIK_FINITE_PROPERTY(Type, name, Setter, defaultValue)                                           \
    TAVRIK_CONSTANT(Type, name##Default, defaultValue)

// A limited property: like TAVRIK_PROPERTY, but its setter `Setter(Type)`
// limits the value to the properties `nameMin` and `nameMax`, which the class
// declares before it (see clampedWrite). The log names the class.
#define TAVRIK_CLAMPED_PROPERTY(Type, name, Setter, initial)                                           \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                               \
public:                                                                                                \
    Type name() const { return tavrik::lockedRead(m_mutex, m_##name); }                               \
    bool Setter(Type value)                                                                            \
    {                                                                                                  \
        return tavrik::clampedWrite(this, m_mutex, m_##name, m_##name##Min, m_##name##Max, value,      \
                                    &std::remove_pointer_t<decltype(this)>::name##Changed);            \
    }                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                     \
                                                                                                       \
private:                                                                                               \
    Type m_##name = initial;

// A limited property with its constant default twin `nameDefault`.
#define TAVRIK_CLAMPED_PROPERTY_WITH_DEFAULT(Type, name, Setter, defaultValue)                         \
    TAVRIK_CLAMPED_PROPERTY(Type, name, Setter, defaultValue)                                          \
    TAVRIK_CONSTANT(Type, name##Default, defaultValue)
