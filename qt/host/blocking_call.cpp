#include "host/blocking_call.h"

#include "host/hoststop.h"

#include <chrono>

namespace {

// A termination signal marks the stop on a thread that knows no call to
// wake: while no stop has begun, the caller looks this often.
constexpr std::chrono::milliseconds stopLookInterval{100};

} // namespace

bool BlockingCall::wait()
{
    std::unique_lock lock(m_mutex);
    const auto finished = [this] { return m_finished; };
    while (!hoststop::begun()) {
        if (m_changed.wait_for(lock, stopLookInterval, finished))
            return true;
    }
    if (m_changed.wait_for(lock, hoststop::remaining(), finished))
        return true;
    // Reading the arguments takes no Python code and never long.
    m_changed.wait(lock, [this] { return !m_argumentsHeld; });
    if (m_finished)
        return true;
    m_givenUp = true;
    return false;
}

void BlockingCall::finish()
{
    const std::lock_guard lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
}

BlockingCall::ArgumentsHold::ArgumentsHold(BlockingCall* call) : m_call(call), m_granted(true), m_held(false)
{
    if (!m_call)
        return;
    const std::lock_guard lock(m_call->m_mutex);
    m_granted = !m_call->m_givenUp;
    m_held = m_call->m_argumentsHeld = m_granted;
}

void BlockingCall::ArgumentsHold::release()
{
    if (!m_held)
        return;
    m_held = false;
    const std::lock_guard lock(m_call->m_mutex);
    m_call->m_argumentsHeld = false;
    m_call->m_changed.notify_all();
}
