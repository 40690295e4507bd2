#pragma once

#include "tavrik/gpio/failurestreak.h"
#include "tavrik/gpio/gpio.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tavrik::detail {

// One queued change of the watched set.
struct DetectChange
{
    bool add;
    quint32 line;
    Edge edge; // BOTH for removals
};

// Holds the watched lines and runs the wait loop on the GPIO edge-event thread.
class GPIOWorker : public QObject
{
    Q_OBJECT

public:
    explicit GPIOWorker(GPIO* owner);
    ~GPIOWorker() override;

    // Queues the line and stores its callback. Returns false once the wait loop
    // has ended: the registration then belongs to a new worker.
    bool addEventDetect(unsigned int line, Edge edge, gpio_callback_func callback);
    void removeEventDetect(unsigned int line);

    // Cuts short a pause between failing passes; called by GPIO::stop.
    void interrupt();

    // Applies the queued changes now.
    void applyPending();
    std::vector<unsigned int> watchedLines();

    static constexpr long long waitTimeoutNs = 500000000;
    static constexpr int failurePauseMs = 100;

public Q_SLOTS:
    void startLoop();

private:
    void _makeBulk();
    gpiod::line_request makeRequest(const DetectChange& change) const;
    // One wait and the callbacks of its events; the error's text when it failed.
    std::optional<std::string> runPass();
    void reportFailure(qint64 failuresSinceReport, const std::string& text);
    void deliver(const gpiod::line& line, const gpio_callback_func& callback, bool rising);
    void pauseAfterFailure();
    void closeAndReleaseLines();

    GPIO* owner;
    QHash<quint32, gpio_callback_func> callbacks;
    QMutex mutex; // guards callbacks, pending and open
    QList<DetectChange> pending;
    gpiod::line_bulk lines; // written under mutex, on the edge-event thread once it runs
    bool open = true;

    std::mutex pauseMutex;
    std::condition_variable pauseEnded;
    bool interrupted = false;
};

} // namespace tavrik::detail
