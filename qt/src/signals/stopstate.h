#pragma once

#include <atomic>

// How the panel's stop stands: begun by a termination signal, begun
// otherwise (the window closed, the end of the event loop), or not yet. One
// per process (StopState::process()): the panel runs once in a process, and
// nothing resets it. The signal reader (terminationsignals.h) asks it what
// each signal does; the shutdown says when it begins.
class StopState
{
public:
    static StopState& process();

    // What a termination signal that comes now does.
    enum class SignalTakes {
        // It begins the stop: the next one ends the process at once.
        BeginsStop,
        // The stop was begun otherwise: the signal lets it go on.
        LetsStopGoOn,
        // A signal began the stop before: the process ends at once.
        EndsAtOnce,
    };
    SignalTakes signalCame();

    // The orderly shutdown runs, begun without a signal: a signal from now on
    // lets it go on, unless a signal began the stop before.
    void begunOtherwise();

    StopState(const StopState&) = delete;
    StopState& operator=(const StopState&) = delete;

private:
    StopState() = default;

    std::atomic<bool> m_signalBegan{false};
    std::atomic<bool> m_begunOtherwise{false};
};
