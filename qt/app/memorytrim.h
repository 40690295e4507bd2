#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// glibc keeps what the program frees for its next allocations and gives back
// to the system only free memory at the top of a heap. After a burst (a list
// of 100 000 entries from the controller, thousands of dialogs) the panel
// would go on holding hundreds of MiB it no longer uses. While a MemoryTrim
// exists, a thread of its own looks at the resident memory every `interval`
// and, while it is more than `step` over the lowest it has been, has malloc
// give back its free pages (malloc_trim). A trim walks malloc's free blocks:
// under a millisecond for a compact heap, up to a few hundred after a burst
// has left it fragmented, which is why it does not run on the GUI thread.
// Before a trim it may call `collect` (on its own thread; see Levels): the
// owner can have a garbage-collected heap freed there, whose memory the next
// trim gives back.
class MemoryTrim
{
public:
    static constexpr std::chrono::milliseconds defaultInterval{10'000};
    static constexpr qint64 defaultStep = 32 * 1024 * 1024;

    explicit MemoryTrim(std::chrono::milliseconds interval = defaultInterval, qint64 step = defaultStep,
                        std::function<void()> collect = {});
    ~MemoryTrim();
    MemoryTrim(const MemoryTrim&) = delete;
    MemoryTrim& operator=(const MemoryTrim&) = delete;

    // What each look at the resident memory calls for, apart from the thread.
    // A trim while the memory is more than `step` over the lowest it has been;
    // before it, a collection when the memory is also more than `step` over
    // the lowest since the last collection, so that memory that stays in use
    // is not collected again at every look.
    class Levels
    {
    public:
        struct Action
        {
            bool collect = false;
            bool trim = false;
        };

        Levels(qint64 step, qint64 resident);
        Action look(qint64 resident);
        // A reading that asks for nothing (after a trim).
        void follow(qint64 resident);

    private:
        qint64 m_step;
        qint64 m_lowest = 0;
        qint64 m_lowestSinceCollect = 0;
    };

    // The resident memory of this process in bytes; 0 where it is unknown.
    static qint64 residentBytes();
    // Gives back the free memory malloc holds where it can; returns whether
    // any was given back (false where the C library cannot).
    static bool trim();

    // From now on every block of at least `largeBlock` bytes is mapped on its
    // own, so that freeing it gives it back at once. glibc's own threshold
    // moves up to the largest block freed so far: after one text of tens of
    // MiB from the controller, the next ones stay in the thread's heap, whose
    // top no trim gives back.
    static constexpr qint64 largeBlock = 4 * 1024 * 1024;
    static void mapLargeBlocksAlone();

private:
    void run(std::chrono::milliseconds interval, qint64 step, const std::function<void()>& collect);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
