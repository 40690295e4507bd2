#include "host/hoststop.h"

#include <atomic>
#include <cstdint>
#include <ctime>

namespace hoststop {

namespace {

// Nanoseconds on the monotonic clock when the stop began; 0 while none has.
std::atomic<std::int64_t> beganAt{0};

std::int64_t now() noexcept
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

void begin() noexcept
{
    std::int64_t none = 0;
    // Never 0 itself, so that a stop begun at the clock's origin still counts.
    beganAt.compare_exchange_strong(none, now() | 1);
}

void reset() noexcept { beganAt.store(0); }

bool begun() noexcept { return beganAt.load() != 0; }

std::chrono::nanoseconds remaining() noexcept
{
    const std::int64_t began = beganAt.load();
    if (began == 0)
        return bound;
    const std::chrono::nanoseconds left = bound - std::chrono::nanoseconds(now() - began);
    return left > std::chrono::nanoseconds::zero() ? left : std::chrono::nanoseconds::zero();
}

} // namespace hoststop
