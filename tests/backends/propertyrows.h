#pragma once

// Rows of the reflective property test. Each backend adds its rows in a file
// of its own with TAVRIK_PROPERTY_ROWS; the test finds them through rowSources().

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QVariant>

#include <functional>
#include <utility>

using Writer = std::function<void(const QVariant&)>;

// One property that Python writes and QML reads.
struct PropertyRow
{
    QObject* object;
    QByteArray label;       // object as the row names it, e.g. "Actuator.mvKalt"
    QByteArray property;    // Qt name; its signal is property + "Changed"
    QByteArray pythonPath;  // the object in Python, e.g. "tavrik.actuator.Actuator.mv_kalt"
    QByteArray pythonName;  // the attribute in Python
    QVariant initial;       // value at start
    QVariant other;         // a different value, written twice and then set back
    Writer write;           // the C++ setter Python's attribute calls
    bool hasDefault = false;       // a constant twin property + "Default" keeps `initial`
    QByteArray pythonDefaultName;  // its Python name, empty if Python has none
    bool pythonReadOnly = false;   // Python reads it; the controller changes it through calls
    QByteArrayList alsoEmits;      // signals a write may cause besides its own (tested on their own)
};

// A property that never changes (an object of the backend, or a plain constant).
struct ConstantRow
{
    QObject* object;
    QByteArray label;
    QByteArray property;
    QVariant expected;
};

struct BackendRows
{
    QList<PropertyRow> properties;
    QList<ConstantRow> constants;
    QList<std::pair<QObject*, QByteArray>> ownTests; // properties that tests of their own cover
};

using RowSource = BackendRows (*)();
QList<RowSource>& rowSources();
// The property rows of every backend, in registration order.
QList<PropertyRow> allPropertyRows();

struct RowSourceRegistration
{
    explicit RowSourceRegistration(RowSource source) { rowSources().append(source); }
};

#define TAVRIK_PROPERTY_ROWS(function)                                                                         \
    BackendRows function();                                                                                    \
    static const RowSourceRegistration function##Registration(&function);                                      \
    BackendRows function()

// A writer calling a kit setter (const reference) or a clamped setter (by value).
template <typename Object, typename T>
Writer writer(Object* object, bool (Object::*setter)(const T&))
{
    return [object, setter](const QVariant& value) { (object->*setter)(value.value<T>()); };
}

template <typename Object, typename T>
Writer writer(Object* object, bool (Object::*setter)(T))
{
    return [object, setter](const QVariant& value) { (object->*setter)(value.value<T>()); };
}

// A value of the same type that differs from `value`.
QVariant differentValue(const QVariant& value);
