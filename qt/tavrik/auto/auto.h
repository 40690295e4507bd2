#pragma once

#include "core/backend.h"

#include <QJSValue>
#include <QString>
#include <QtQml/qqmlregistration.h>

// State of the automatic cleaning run and of the two conductivity tests, as
// the controller writes it. Each property's Python name is its snake_case form.
class Auto : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Auto_)
    TAVRIK_SINGLETON_REMEMBERING_ENGINE(Auto)

public:
    // Python: AutoEnum.Toggle, .ToggleLwTestSaure, .ToggleLwTestLauge
    enum AutoEnum : int { ToggleAuto = 0, ToggleLwTestSaure = 1, ToggleLwTestLauge = 2 };
    Q_ENUM(AutoEnum)

    // Python: ProgressColor.Normal, .Success, .Warning, .Error
    enum ProgressColor : int { ProgressNormal = 0, ProgressSuccess = 1, ProgressWarning = 2, ProgressError = 3 };
    Q_ENUM(ProgressColor)

    TAVRIK_PROPERTY(bool, active, setActive, false)
    TAVRIK_PROPERTY(bool, lwSaureActive, setLwSaureActive, false)
    TAVRIK_PROPERTY(bool, lwLaugeActive, setLwLaugeActive, false)
    TAVRIK_PROPERTY(bool, lwSaureTooLow, setLwSaureTooLow, false)
    TAVRIK_PROPERTY(bool, lwLaugeTooLow, setLwLaugeTooLow, false)
    TAVRIK_PROPERTY(bool, lwSpReached, setLwSpReached, false)
    TAVRIK_PROPERTY(double, lwSaureMax, setLwSaureMax, 0.0)
    TAVRIK_PROPERTY(int, lwSaureMin, setLwSaureMin, 0)
    TAVRIK_PROPERTY(int, lwSaureSp, setLwSaureSp, 0)
    TAVRIK_PROPERTY(double, lwLaugeMax, setLwLaugeMax, 0.0)
    TAVRIK_PROPERTY(int, lwLaugeMin, setLwLaugeMin, 0)
    TAVRIK_PROPERTY(int, lwLaugeSp, setLwLaugeSp, 0)
    TAVRIK_PROPERTY(double, intenseFactor, setIntenseFactor, 0.0)
    TAVRIK_PROPERTY(bool, intenseCleaning, setIntenseCleaning, false)
    // Percent; negative when no progress can be given.
    TAVRIK_PROPERTY(int, progress, setProgress, 0)
    TAVRIK_PROPERTY(QString, progressStr, setProgressStr, QStringLiteral("0 %"))
    TAVRIK_PROPERTY(ProgressColor, progressColor, setProgressColor, ProgressNormal)

Q_SIGNALS:
    // A start or stop request of the pages; the payload is null.
    void toPy(Auto::AutoEnum key, const QJSValue& value);

private:
    Auto();
};
