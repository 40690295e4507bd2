#include "app/memorytrim.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

MemoryTrim::MemoryTrim(std::chrono::milliseconds interval, qint64 step)
    : m_thread([this, interval, step] { run(interval, step); })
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

bool MemoryTrim::due(qint64 residentBytes, qint64 lowestBytes, qint64 step)
{
    return residentBytes > 0 && residentBytes - lowestBytes > step;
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

void MemoryTrim::run(std::chrono::milliseconds interval, qint64 step)
{
    qint64 lowest = residentBytes();
    const auto follow = [&lowest](qint64 resident) {
        if (resident > 0)
            lowest = lowest > 0 ? std::min(lowest, resident) : resident;
    };
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, interval, [this] { return m_stop; })) {
        const qint64 resident = residentBytes();
        follow(resident);
        if (!due(resident, lowest, step))
            continue;
        lock.unlock();
        trim();
        follow(residentBytes());
        lock.lock();
    }
}
