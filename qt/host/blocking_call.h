#pragma once

// A call that one thread hands to the worker thread and waits for, as a
// blocking queued connection does, except that once the interpreter host's
// stop has begun the caller waits no longer than the stop's bound
// (host/hoststop.h). The call's arguments stay in the caller's frame: the
// worker reads them only while it holds them, and not at all once the caller
// has given up.

#include <condition_variable>
#include <mutex>

class BlockingCall
{
public:
    // The caller: true when the call has ended, false when it was given up.
    bool wait();

    // The worker: the call has ended.
    void finish();

    // The worker's hold on the arguments of the call in flight (none: always
    // granted). Refused once the caller has given up; while it is held the
    // caller does not give up.
    class ArgumentsHold
    {
    public:
        explicit ArgumentsHold(BlockingCall* call);
        ~ArgumentsHold() { release(); }
        ArgumentsHold(const ArgumentsHold&) = delete;
        ArgumentsHold& operator=(const ArgumentsHold&) = delete;

        explicit operator bool() const { return m_granted; }

        // What `read` makes of the arguments; they are let go right after.
        template <typename Read>
        auto read(Read&& readArguments)
        {
            auto result = readArguments();
            release();
            return result;
        }

        void release();

    private:
        BlockingCall* m_call;
        bool m_granted;
        bool m_held;
    };

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
    bool m_givenUp = false;
    bool m_argumentsHeld = false;
};
