#pragma once

// Control of the in-memory GPIO chips that stand in for the character device.

#include <bitset>
#include <chrono>
#include <string>
#include <vector>

namespace gpiod_standin {

struct LineState
{
    bool requested = false;
    std::string consumer;
    int requestType = 0;
    std::bitset<32> flags;
    int defaultValue = 0;
    int queuedEvents = 0;
};

// A chip that gpiod::chip opens by `path` or by `name`; its lines are named "GPIO<offset>".
void addChip(const std::string& path, const std::string& name, unsigned int numLines);

// Releases every line, drops queued events, clears faults and counters.
void reset();

// Queues an edge on a line as the kernel would: only on a line requested for
// that edge. Returns whether it was queued; wakes a waiting event_wait or
// event_read (a read blocks while nothing is queued, as the real one does;
// releasing the line or reset() ends it with an error).
bool injectEdge(const std::string& chip, unsigned int offset, bool rising);

LineState lineState(const std::string& chip, unsigned int offset);

// While set, every line_bulk::event_wait throws std::system_error with this text.
void failWaits(const std::string& message);
void stopFailingWaits();

int waitCalls();
// When each failed event_wait was entered.
std::vector<std::chrono::steady_clock::time_point> failedWaits();

} // namespace gpiod_standin
