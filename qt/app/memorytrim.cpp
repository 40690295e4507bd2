/*
 * A private thread sleeps on a condition variable for each interval, reads the resident size from
 * /proc, and lets Levels decide whether to collect and trim. The destructor sets the stop flag
 * under the mutex, then wakes and joins the thread, so it returns only once the thread has ended.
 */
#include "app/memorytrim.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

MemoryTrim::MemoryTrim(std::chrono::milliseconds interval, qint64 step, std::function<void()> collect)
    : m_thread([this, interval, step, collect = std::move(collect)] { run(interval, step, collect); })
{
}

MemoryTrim::~MemoryTrim()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

MemoryTrim::Levels::Levels(qint64 step, qint64 resident)
    : m_step(step)
{
    follow(resident);
}

void MemoryTrim::Levels::follow(qint64 resident)
{
    if (resident <= 0)
        return;
    // Zero means no reading yet, so the first positive reading sets the level. Readings of 0
    // (unknown) return above and change nothing.
    m_lowest = m_lowest > 0 ? std::min(m_lowest, resident) : resident;
    m_lowestSinceCollect = m_lowestSinceCollect > 0 ? std::min(m_lowestSinceCollect, resident) : resident;
}

MemoryTrim::Levels::Action MemoryTrim::Levels::look(qint64 resident)
{
    follow(resident);
    Action action;
    action.trim = resident > 0 && resident - m_lowest > m_step;
    // With a step of 32 MiB and both levels at 100 MiB, a reading of 140 calls for a trim and a
    // collection, and the collection level becomes 140. A later reading of 150 then calls for a
    // trim only, since 150 − 140 is not over 32.
    action.collect = action.trim && resident - m_lowestSinceCollect > m_step;
    if (action.collect)
        m_lowestSinceCollect = resident;
    return action;
}

qint64 MemoryTrim::residentBytes()
{
    // The second field of statm: resident pages.
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long long size = 0;
    long long resident = 0;
    const bool read = std::fscanf(statm, "%lld %lld", &size, &resident) == 2;
    std::fclose(statm);
    return read ? resident * sysconf(_SC_PAGESIZE) : 0;
}

bool MemoryTrim::trim()
{
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

void MemoryTrim::mapLargeBlocksAlone()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, int(largeBlock));
#endif
}

void MemoryTrim::run(std::chrono::milliseconds interval, qint64 step, const std::function<void()>& collect)
{
    Levels levels(step, residentBytes());
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, interval, [this] { return m_stop; })) {
        const Levels::Action action = levels.look(residentBytes());
        if (!action.trim)
            continue;
        // The mutex is released for the collect and the trim, so the destructor can set the stop
        // flag without waiting behind them. It is taken again before the next wait.
        lock.unlock();
        if (action.collect && collect)
            collect();
        trim();
        // The reading after the trim lowers the levels once memory was given back, so the next
        // look measures from there.
        levels.follow(residentBytes());
        lock.lock();
    }
}
