/*
 * Implements Sensor, which owns the five inputs, stores conductivity and pressure readings with or
 * without the offsets from Settings, and passes simulated values on to the Simulator. Conductivity
 * pulses arrive through a GPIO callback on the edge-event thread and only increment m_lwTicks
 * under m_lwMutex. The 250 ms timer, started on Sensor's own thread through a signal, reads and
 * clears that count in evaluateLw. Both setup_lw_edge_detect and init_lw_timer must be called
 * before leitwert follows the pulses.
 */
#include "tavrik/sensor/sensor.h"

#include "core/log.h"
#include "tavrik/gpio/gpio.h"
#include "tavrik/settings/settings.h"
#include "tavrik/simulator/simulator.h"

Sensor::Sensor()
    : m_start(std::make_unique<DIn>(SensorEnums::StartBtn, QStringLiteral("start")))
    , m_stop(std::make_unique<DIn>(SensorEnums::StopBtn, QStringLiteral("stop")))
    , m_level(std::make_unique<DIn>(SensorEnums::SensorLevel, QStringLiteral("level")))
    , m_aIn1(std::make_unique<AIn>(SensorEnums::AIn1, QStringLiteral("A-In-1"), 0))
    , m_aIn2(std::make_unique<AIn>(SensorEnums::AIn2, QStringLiteral("A-In-2"), 1))
{
    // Constructed first, so it is still there when this object goes.
    GPIO::instance();
    qRegisterMetaType<SensorEnums::SensorEnum>();
    qRegisterMetaType<SensorEnums::SensorLwEnum>();
    qRegisterMetaType<SensorEnums::SensorPEnum>();
    for (QObject* input : {static_cast<QObject*>(m_start.get()), static_cast<QObject*>(m_stop.get()),
                           static_cast<QObject*>(m_level.get()), static_cast<QObject*>(m_aIn1.get()),
                           static_cast<QObject*>(m_aIn2.get())})
        tavrik::sharedWithQml(input);
    // This is an AutoConnection: an emit from another thread queues the call, so _initLwTimer
    // starts m_lwTimer on the thread that owns it, as QTimer requires.
    connect(this, &Sensor::_initLwTimerSignal, this, &Sensor::_initLwTimer);
}

Sensor::~Sensor()
{
    // The pulse callback points at this object.
    GPIO::instance()->stop();
}

std::optional<DIn*> Sensor::din_from_enum(SensorEnums::SensorEnum sensor) const
{
    switch (sensor) {
    case SensorEnums::StartBtn: return m_start.get();
    case SensorEnums::StopBtn: return m_stop.get();
    case SensorEnums::SensorLevel: return m_level.get();
    default: return std::nullopt;
    }
}

std::optional<AIn*> Sensor::ain_from_enum(SensorEnums::SensorEnum sensor) const
{
    switch (sensor) {
    case SensorEnums::AIn1: return m_aIn1.get();
    case SensorEnums::AIn2: return m_aIn2.get();
    default: return std::nullopt;
    }
}

// Example: raw 12.5 with lw_offset 0.5 stores leitwert 12.0 and raw_leitwert 12.5 and returns
// 12.0. A non-finite offset makes value non-finite, so nothing is stored, yet that value is still
// returned.
double Sensor::set_lw_and_apply_offset(double raw)
{
    const double value = raw - Settings::instance()->lwOffset();
    if (tavrik::refusedNonFinite<Sensor>(raw) || tavrik::refusedNonFinite<Sensor>(value))
        return value;
    QMutexLocker lock(&m_mutex);
    setLeitwert(value);
    setRawLeitwert(raw);
    return value;
}

double Sensor::set_p_and_apply_offset(double raw)
{
    const double value = raw - Settings::instance()->pOffset();
    if (tavrik::refusedNonFinite<Sensor>(raw) || tavrik::refusedNonFinite<Sensor>(value))
        return value;
    QMutexLocker lock(&m_mutex);
    setDruck(value);
    setRawDruck(raw);
    return value;
}

void Sensor::set_lw_without_offset(double value)
{
    if (tavrik::refusedNonFinite<Sensor>(value))
        return;
    QMutexLocker lock(&m_mutex);
    setLeitwert(value);
    setRawLeitwert(value);
}

void Sensor::set_p_without_offset(double value)
{
    if (tavrik::refusedNonFinite<Sensor>(value))
        return;
    QMutexLocker lock(&m_mutex);
    setDruck(value);
    setRawDruck(value);
}

void Sensor::p_change_from_simulator(double p)
{
    // A NaN or an infinity changes nothing, neither the simulator nor `druck`.
    if (tavrik::refusedNonFinite<Sensor>(p))
        return;
    // There is no default case, so a pType outside the two members leaves the simulator unchanged
    // while druck is still set; raw_druck is never touched here.
    switch (pType()) {
    case SensorEnums::SMC_PSE564_02:
        // Maps 0 to 5 bar onto 20 to 100 %: p = 2.5 gives (2 + 1) / 5 × 100 = 60.
        Simulator::instance()->setSimAIn0(tavrik::roundedToInt(((p / 1.25) + 1.0) / 5.0 * 100.0));
        break;
    case SensorEnums::Gems_3500R0006G01B000:
        Simulator::instance()->setSimAIn0(tavrik::roundedToInt((p / 6.0) * 100.0));
        break;
    }
    setDruck(p);
}

void Sensor::setup_lw_edge_detect(unsigned int channel)
{
    GPIO::instance()->addEventDetect(channel, tavrik::FALLING,
                                     [this](unsigned int line, bool rising) { lwTick(line, rising); });
}

void Sensor::init_lw_timer()
{
    Q_EMIT _initLwTimerSignal();
}

void Sensor::_initLwTimer()
{
    // UniqueConnection keeps repeated init_lw_timer calls from connecting _calcLw twice. Pulses
    // counted before this call stay in m_lwTicks and fall into the first evaluation.
    connect(&m_lwTimer, &QTimer::timeout, this, &Sensor::_calcLw, Qt::UniqueConnection);
    m_lwClock.start();
    m_lwTimer.start(lwPeriodMs);
}

void Sensor::lwTick(unsigned int, bool)
{
    QMutexLocker lock(&m_lwMutex);
    ++m_lwTicks;
}

qint64 Sensor::lwTicks() const
{
    QMutexLocker lock(&m_lwMutex);
    return m_lwTicks;
}

void Sensor::_calcLw()
{
    // Nothing to divide by yet: the pulses wait for the next period.
    if (m_lwClock.elapsed() <= 0)
        return;
    evaluateLw(m_lwClock.restart());
}

void Sensor::evaluateLw(qint64 elapsedMs)
{
    if (elapsedMs <= 0)
        return;
    qint64 count;
    {
        QMutexLocker lock(&m_lwMutex);
        count = m_lwTicks;
        if (count > 0) {
            m_lwTicks = 0;
            m_lwFreqHz = static_cast<qint64>(static_cast<double>(count) / (static_cast<double>(elapsedMs) / 1000.0));
        }
    }
    if (count > 0) {
        // Example: 500 pulses in 250 ms give 2000 Hz, that is 2.0 kHz and 4.0; with lw_offset 0.5,
        // leitwert is 3.5. The frequency is truncated to whole Hz above.
        const double kHz = static_cast<double>(m_lwFreqHz) / 1000.0;
        setLeitwert(kHz * kHz - Settings::instance()->lwOffset());
        setLwSensorDefective(false);
    } else {
        // With no pulses, leitwert drops to 0 without the offset, and m_lwFreqHz keeps the
        // previous frequency. The defect flag stays set until a period with pulses clears it.
        setLeitwert(0.0);
        setLwSensorDefective(true);
    }
}

void Sensor::requestValueChange(SensorEnums::SensorEnum sensor, const QJSValue& value)
{
    switch (sensor) {
    case SensorEnums::StartBtn:
    case SensorEnums::StopBtn:
        Q_EMIT stateChangeRequested(sensor, value.toBool());
        break;
    case SensorEnums::SensorLevel:
        // The level switch toggles: value is ignored, and the request asks for the opposite of the
        // current state.
        Q_EMIT stateChangeRequested(sensor, !m_level->state());
        break;
    case SensorEnums::SensorLw: {
        const double lw = value.toNumber();
        if (tavrik::refusedNonFinite<Sensor>(lw))
            break; // changes nothing, like a pressure that is no finite number
        // Only a Seli SLI-03 moves the simulator's A-In 1, mapping 0 to 100 mS/cm onto 20 to 100
        // %: lw = 50 gives (0.4 + 0.2) × 100 = 60. leitwert is then set as given, without the
        // offset.
        if (lwType() == SensorEnums::Seli_SLI_03)
            Simulator::instance()->setSimAIn1(tavrik::roundedToInt(((lw / 125.0) + 0.2) * 100.0));
        setLeitwert(lw);
        break;
    }
    case SensorEnums::AIn1:
    case SensorEnums::AIn2:
        logWarningStream() << "Nicht implementiert:" << sensor;
        break;
    case SensorEnums::SensorP:
        p_change_from_simulator(value.toNumber());
        break;
    }
}
