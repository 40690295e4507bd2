#pragma once

// The clock of the interpreter host's stop. From the moment a stop begins
// (the window closes, a termination signal arrives, power-off or reboot),
// nothing waits for the controller longer than `bound` in all: not the GUI
// thread in a blocking call to an entry function, not the wait for the
// worker thread.

#include <chrono>

namespace hoststop {

inline constexpr std::chrono::seconds bound{10};

// Marks the start of the stop; later calls keep the first mark. Any thread
// may call it: a termination signal's reading thread does.
void begin() noexcept;
// Forgets the mark: the stop has ended and no controller is left to wait for.
void reset() noexcept;
bool begun() noexcept;
// What is left of the bound (zero once it has passed); `bound` while no stop has begun.
std::chrono::nanoseconds remaining() noexcept;

} // namespace hoststop
