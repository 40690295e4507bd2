#pragma once

#include "host/kept_signals.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP, taken on the thread that creates this object.
// The handler itself only calls `inHandler` (if given; async-signal-safe
// code only) and writes the signal's number into a pipe; the object's thread
// reads it there and calls `onSignal` with it. Once a signal
// has been taken, or shutdownBegun() has been called, the next one ends the
// process at once through the signal's default action.
//
// The orderly shutdown needs the object's thread back in its event loop. A
// thread that never comes back cannot run it: `deadline` after the first
// signal, while this object still exists, a thread of its own logs that and
// ends the process with exit code 0, as the orderly end would have.
//
// Installed before the interpreter starts: Python then leaves SIGINT to us
// instead of putting its KeyboardInterrupt handler there. Whatever the
// controller does with Python's `signal` module leaves these handlers in
// place (host/kept_signals.h).
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void(int)> onSignal, void (*inHandler)() noexcept = nullptr,
                                std::chrono::milliseconds deadline = std::chrono::seconds(15),
                                QObject* parent = nullptr);
    // Puts back the handlers that were there before.
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // From now on a signal ends the process at once: the orderly shutdown runs.
    static void shutdownBegun();

    static constexpr auto& handledSignals = panelSignals;

private:
    void readSignals();
    void watchDeadline();

    std::function<void(int)> m_onSignal;
    std::chrono::milliseconds m_deadline;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_destroyed = false;
    std::thread m_deadlineWatch;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[std::size(handledSignals)] = {};
};
