#include "tavrik/gpio/gpio.h"

#include "core/log.h"
#include "signals/panelsignals.h"
#include "tavrik/gpio/gpioworker.h"

using tavrik::detail::GPIOWorker;

GPIO::GPIO() = default;

GPIO::~GPIO()
{
    stop();
}

void GPIO::open_chip(const QByteArray& path_to_dev)
{
    m_chip.open(path_to_dev.toStdString(), gpiod::chip::OPEN_LOOKUP);
}

void GPIO::release(unsigned int line)
{
    m_chip.get_line(line).release();
}

void GPIO::addEventDetect(unsigned int line, tavrik::Edge edge, const tavrik::gpio_callback_func& callback)
{
    if (m_worker && m_worker->addEventDetect(line, edge, callback))
        return;
    startWorker(line, edge, callback);
}

void GPIO::startWorker(unsigned int line, tavrik::Edge edge, const tavrik::gpio_callback_func& callback)
{
    if (m_worker) {
        // Its loop has ended and its thread is finishing by itself.
        m_thread.wait();
        m_worker.reset();
    }
    m_worker = std::make_unique<GPIOWorker>(this);
    m_worker->addEventDetect(line, edge, callback);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::started, m_worker.get(), &GPIOWorker::startLoop);
    // Started from a controller's call on an interpreter's thread: the
    // signals that are the interpreter's stay blocked in it all the same.
    const OtherSignalsBlocked panelThread;
    m_thread.start(QThread::TimeCriticalPriority);
}

void GPIO::removeEventDetect(unsigned int line)
{
    if (m_worker)
        m_worker->removeEventDetect(line);
}

void GPIO::stop()
{
    if (!m_worker || m_thread.isInterruptionRequested())
        return;
    logDebug("Stoppe GPIO-Thread ...");
    m_thread.requestInterruption();
    m_worker->interrupt();
    m_thread.quit();
    m_thread.wait();
    m_worker.reset();
}
