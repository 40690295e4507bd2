#pragma once

#include "core/backend.h"

#include <QByteArray>
#include <QThread>
#include <QtQml/qqmlregistration.h>

#include <gpiod.hpp>

#include <functional>
#include <memory>

namespace tavrik {

// The edges a registration asks for.
enum Edge { RISING = 0, FALLING = 1, BOTH = 2 };

// Called on the GPIO edge-event thread with the line offset and whether the edge rose.
using gpio_callback_func = std::function<void(unsigned int line, bool rising)>;

namespace detail {
class GPIOWorker;
}

} // namespace tavrik

// Edge events of the input lines of one GPIO chip, delivered on a thread of
// their own. The thread starts with the first registration and ends with
// stop(), or by itself once no line is watched; the next registration starts
// it again.
class GPIO : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    TAVRIK_SINGLETON(GPIO)
    // Written from Python; requested lines are named <prefix><offset>.
    TAVRIK_PROPERTY(QByteArray, consumerPrefix, setConsumerPrefix, QByteArrayLiteral("tavrik_"))

public:
    ~GPIO() override;

    // Library failures go to the caller.
    void open_chip(const QByteArray& path_to_dev);
    // Releases the request of one line of the chip; the watched set is left alone.
    void release(unsigned int line);

    // Watches `line` for `edge` and calls `callback` for each event; the change
    // takes effect within one pass of the wait loop.
    void addEventDetect(unsigned int line, tavrik::Edge edge, const tavrik::gpio_callback_func& callback);
    void removeEventDetect(unsigned int line);

    // Ends the edge-event thread and waits for it; silent when it is not running.
    void stop();

    bool isRunning() const { return m_thread.isRunning(); }
    const gpiod::chip& chip() const { return m_chip; }

private:
    GPIO();
    void startWorker(unsigned int line, tavrik::Edge edge, const tavrik::gpio_callback_func& callback);

    gpiod::chip m_chip;
    QThread m_thread;
    // Deleted here once its thread has finished, never while a registration may reach it.
    std::unique_ptr<tavrik::detail::GPIOWorker> m_worker;
};
