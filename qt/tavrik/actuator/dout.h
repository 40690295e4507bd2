#pragma once

#include "core/backend.h"
#include "tavrik/actuator/actuatorenums.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class Actuator;

// One digital output. Only the controller changes its state; a touch on its
// button only asks for a change (toggle).
// Python class DOut: name, log_name, blocked, state, num (read-write),
// enum (id), type_ (outputType) read-only, __repr__ = toString.
class DOut : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Error: outputs belong to Actuator")

public:
    // Python: DOutTypeEnum.Mv, .Sv, .Pv3, .Led, .Heating, .Spare, .Pump
    enum DOutTypeEnum : int { TypeMv = 0, TypeSv, TypePv3, TypeLed, TypeHeating, TypeSpare, TypePump };
    Q_ENUM(DOutTypeEnum)

    TAVRIK_PROPERTY(QString, name, setName, QString())
    TAVRIK_PROPERTY(QString, logName, setLogName, QString())
    TAVRIK_PROPERTY(bool, state, setState, false)
    TAVRIK_PROPERTY(bool, blocked, setBlocked, false)
    TAVRIK_PROPERTY(int, num, setNum, -1)

public:
    DOut(DOutTypeEnum outputType, ActuatorEnums::ActuatorEnum id, const QString& name, const QString& logName,
         Actuator* owner);
    DOut(const DOut&) = delete;
    DOut& operator=(const DOut&) = delete;

    // Fixed at construction, read without the lock.
    ActuatorEnums::ActuatorEnum id() const { return m_id; }
    DOutTypeEnum outputType() const { return m_outputType; }

    // Asks the controller to switch this output; changes nothing here.
    Q_INVOKABLE void toggle();

    QString toString() const;

private:
    mutable QRecursiveMutex m_mutex;
    const ActuatorEnums::ActuatorEnum m_id;
    const DOutTypeEnum m_outputType;
    Actuator* const m_owner;
};
