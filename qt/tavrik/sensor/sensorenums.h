#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The machine's inputs and the kinds of installed sensors, for QML
// (`SensorEnums.SensorP`) and for signals queued between threads.
class SensorEnums : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Error: only enums")

public:
    // Fixed to int: Python may make one of any number.
    enum SensorEnum : int { StartBtn = 0, StopBtn, SensorLevel, SensorLw, AIn1, AIn2, SensorP };
    Q_ENUM(SensorEnum)

    // Conductivity sensors: Seli SLI-03, ILFS-02-TK2.
    enum SensorLwEnum : int { Seli_SLI_03 = 0, ILFS_02_TK2 };
    Q_ENUM(SensorLwEnum)

    // Pressure sensors: SMC PSE564-02, Gems 3500R0006G01B000.
    enum SensorPEnum : int { SMC_PSE564_02 = 0, Gems_3500R0006G01B000 };
    Q_ENUM(SensorPEnum)
};
