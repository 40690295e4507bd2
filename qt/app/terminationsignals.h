#pragma once

#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP, taken on the thread that creates this object.
// The handler itself only calls `inHandler` (if given; async-signal-safe
// code only) and writes the signal's number into a pipe; the object's thread
// reads it there and calls `onSignal` with it. Once a signal
// has been taken, or shutdownBegun() has been called, the next one ends the
// process at once through the signal's default action.
//
// Installed before the interpreter starts: Python then leaves SIGINT to us
// instead of putting its KeyboardInterrupt handler there.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void(int)> onSignal, void (*inHandler)() noexcept = nullptr,
                                QObject* parent = nullptr);
    // Puts back the handlers that were there before.
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // From now on a signal ends the process at once: the orderly shutdown runs.
    static void shutdownBegun();

    static constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void readSignals();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[std::size(handledSignals)] = {};
};
