#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <thread>

// SIGTERM, SIGINT and SIGHUP for the thread that creates this object. The
// program blocks them in every thread before any other thread exists
// (blockPanelSignals()); a thread of this object's own reads them from a
// signal file descriptor, so no handler or disposition that anyone in the
// process sets takes them. That thread calls `onFirst` at once (if given),
// whatever the object's thread is waiting for, and hands the signal over to
// the object's thread, which calls `onSignal` with it. Once a signal has
// begun the stop, the next one ends the process at once through the signal's
// default action. A stop begun otherwise (StopState::begunOtherwise()) goes on
// whatever signals come: none of them is taken as the second. The stop's state
// is the process's (stopstate.h), not this object's.
//
// The orderly shutdown needs the object's thread back in its event loop. A
// thread that never comes back cannot run it: `deadline` after the first
// signal, while this object still exists, the reading thread logs that and
// ends the process with exit code 0, as the orderly end would have.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void(int)> onSignal, std::function<void()> onFirst = {},
                                std::chrono::milliseconds deadline = std::chrono::seconds(15),
                                QObject* parent = nullptr);
    // Signals that come later stay pending.
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void readSignals();

    std::function<void(int)> m_onSignal;
    std::function<void()> m_onFirst;
    std::chrono::milliseconds m_deadline;
    int m_signalFd = -1;
    // Readable once the destructor wants the reading thread to end.
    int m_endFd = -1;
    std::thread m_reader;
};
