#pragma once

#include "core/backend.h"

#include <QJSValue>
#include <QtQml/qqmlregistration.h>

// Simulation mode: the simulated analogue inputs in percent with their limits,
// the scale of the simulator window and the pressure rates of the simulated
// leak test. The controller writes them; the simulator window shows them.
class Simulator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(Simulator)

public:
    // Fixed to int: Python may make one of any number.
    enum SimEnum : int { SimEnabled = 0, SimAIn0, SimAIn1, SimLw };
    Q_ENUM(SimEnum)

    TAVRIK_PROPERTY_WITH_DEFAULT(bool, enabled, setEnabled, false)
    TAVRIK_PROPERTY(int, simAIn0Min, setSimAIn0Min, 0)
    TAVRIK_PROPERTY(int, simAIn0Max, setSimAIn0Max, 100)
    TAVRIK_CLAMPED_PROPERTY_WITH_DEFAULT(int, simAIn0, setSimAIn0, 0)
    TAVRIK_PROPERTY(int, simAIn1Min, setSimAIn1Min, 0)
    TAVRIK_PROPERTY(int, simAIn1Max, setSimAIn1Max, 100)
    TAVRIK_CLAMPED_PROPERTY_WITH_DEFAULT(int, simAIn1, setSimAIn1, 0)
    TAVRIK_PROPERTY_WITH_DEFAULT(double, simScaleFactor, setSimScaleFactor, 1.0)
    // Written through changePIncRate / changePDecRate.
    TAVRIK_PROPERTY(double, pIncRate, setPIncRate, 0.05)
    TAVRIK_PROPERTY(double, pDecRate, setPDecRate, 0.1)

Q_SIGNALS:
    // Operator actions of the simulator window, for the controller.
    void toPy(Simulator::SimEnum key, const QJSValue& value);

public:
    Q_INVOKABLE void changePIncRate(double rate) { setPIncRate(rate); }
    Q_INVOKABLE void changePDecRate(double rate) { setPDecRate(rate); }

private:
    Simulator() { qRegisterMetaType<Simulator::SimEnum>(); }
};
