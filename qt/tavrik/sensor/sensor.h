#pragma once

#include "core/backend.h"
#include "tavrik/sensor/inputs.h"
#include "tavrik/sensor/sensorenums.h"

#include <QElapsedTimer>
#include <QJSValue>
#include <QMutex>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>

// The machine's inputs and sensors. The controller writes them; conductivity
// pulses on a GPIO line are counted here and turned into `leitwert` every 250 ms.
class Sensor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON_REMEMBERING_ENGINE(Sensor)
    TAVRIK_CONSTANT(DIn*, start, m_start.get())
    TAVRIK_CONSTANT(DIn*, stop, m_stop.get())
    TAVRIK_CONSTANT(DIn*, level, m_level.get())
    TAVRIK_CONSTANT(AIn*, aIn1, m_aIn1.get())
    TAVRIK_CONSTANT(AIn*, aIn2, m_aIn2.get())
    // In mS/cm and bar, after the offset is subtracted; always finite.
    TAVRIK_FINITE_PROPERTY(double, leitwert, setLeitwert, 0.0)
    TAVRIK_FINITE_PROPERTY(double, druck, setDruck, 0.0)
    TAVRIK_FINITE_PROPERTY(double, rawLeitwert, setRawLeitwert, 0.0)
    TAVRIK_FINITE_PROPERTY(double, rawDruck, setRawDruck, 0.0)
    TAVRIK_PROPERTY(SensorEnums::SensorLwEnum, lwType, setLwType, SensorEnums::ILFS_02_TK2)
    TAVRIK_PROPERTY(SensorEnums::SensorPEnum, pType, setPType, SensorEnums::SMC_PSE564_02)
    // True while no conductivity pulses arrive.
    TAVRIK_PROPERTY(bool, lwSensorDefective, setLwSensorDefective, false)

public:
    static constexpr int lwPeriodMs = 250;

    ~Sensor() override;

    std::array<DIn*, 3> allDins() const { return {m_start.get(), m_stop.get(), m_level.get()}; }
    std::optional<DIn*> din_from_enum(SensorEnums::SensorEnum sensor) const;
    std::optional<AIn*> ain_from_enum(SensorEnums::SensorEnum sensor) const;

    // Store the raw value and the value less the offset from Settings; return the
    // latter. Where either is no finite number, nothing is stored.
    double set_lw_and_apply_offset(double raw);
    double set_p_and_apply_offset(double raw);
    void set_lw_without_offset(double value);
    void set_p_without_offset(double value);

    // A simulated pressure: sets the simulator's A-In 0 for the installed sensor, then `druck`.
    void p_change_from_simulator(double p);

    // Counts the falling edges of GPIO line `channel`.
    void setup_lw_edge_detect(unsigned int channel);
    // Starts the evaluation on the GUI thread; callable from any thread.
    void init_lw_timer();

    // The pulse callback, on the GPIO edge-event thread.
    void lwTick(unsigned int line, bool rising);
    // Pulses counted since the last evaluation.
    qint64 lwTicks() const;
    // The pulse frequency of the last evaluation; GUI thread.
    qint64 lwFreqHz() const { return m_lwFreqHz; }
    // One evaluation over `elapsedMs`; _calcLw passes the time its clock measured.
    void evaluateLw(qint64 elapsedMs);
    bool lwTimerActive() const { return m_lwTimer.isActive(); }

    Q_INVOKABLE void requestValueChange(SensorEnums::SensorEnum sensor, const QJSValue& value);

Q_SIGNALS:
    // The simulator window asks the controller to set a digital input.
    void stateChangeRequested(SensorEnums::SensorEnum sensor, bool state);
    void _initLwTimerSignal();

public Q_SLOTS:
    void _calcLw();
    void _initLwTimer();

private:
    Sensor();

    std::unique_ptr<DIn> m_start;
    std::unique_ptr<DIn> m_stop;
    std::unique_ptr<DIn> m_level;
    std::unique_ptr<AIn> m_aIn1;
    std::unique_ptr<AIn> m_aIn2;

    qint64 m_lwTicks = 0;
    qint64 m_lwFreqHz = 0;
    mutable QMutex m_lwMutex; // guards m_lwTicks; m_lwFreqHz is written under it
    QElapsedTimer m_lwClock;
    QTimer m_lwTimer;
};
