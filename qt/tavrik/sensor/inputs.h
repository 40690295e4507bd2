/*
 * Each class holds one digital or analogue input that the controller writes and QML reads but
 * cannot create. Each carries a sensor id fixed at construction and a recursive mutex of its own,
 * mutable so const members can lock it. An analogue input gets its number at construction; a
 * digital one keeps -1 until the controller sets it.
 */
#pragma once

#include "core/backend.h"
#include "tavrik/sensor/sensorenums.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// One digital input; the controller writes it.
class DIn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    TAVRIK_PROPERTY(QString, name, setName, QString())
    TAVRIK_PROPERTY(bool, state, setState, false)
    // Only the controller gives this number a meaning.
    TAVRIK_PROPERTY(int, num, setNum, -1)

public:
    DIn(SensorEnums::SensorEnum id, const QString& name)
        : m_id(id)
    {
        // Writes the stored name directly, not through setName, while the object is still under
        // construction.
        m_name = name;
    }
    SensorEnums::SensorEnum id() const { return m_id; }

private:
    mutable QRecursiveMutex m_mutex;
    // Set only by the constructor; it stays fixed for the object's life.
    const SensorEnums::SensorEnum m_id;
};

// One analogue input; the controller writes it.
class AIn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    TAVRIK_PROPERTY(QString, name, setName, QString())
    TAVRIK_FINITE_PROPERTY(double, value, setValue, 0.0)
    TAVRIK_PROPERTY(int, num, setNum, 0)

public:
    // Unlike DIn, the number is given here rather than left at its default.
    AIn(SensorEnums::SensorEnum id, const QString& name, int num)
        : m_id(id)
    {
        m_name = name;
        // Written directly, like the name, during construction.
        m_num = num;
    }
    SensorEnums::SensorEnum id() const { return m_id; }

private:
    mutable QRecursiveMutex m_mutex;
    // Set only by the constructor and read through id().
    const SensorEnums::SensorEnum m_id;
};
