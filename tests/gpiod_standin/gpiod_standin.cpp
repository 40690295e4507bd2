// The parts of libgpiodcxx that the program uses, over in-memory chips.

#include "gpiod_standin/gpiod_standin.h"

#include <gpiod.hpp>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

// One in-memory line: its offset and name are fixed in addChip, while state and the queue of edge
// types change only under device().mutex; chip is a raw back-pointer into the owning gpiod_chip.
struct gpiod_line
{
    gpiod_chip* chip = nullptr;
    unsigned int offset = 0;
    std::string name;
    gpiod_standin::LineState state;
    // Queued edge types, oldest first; event_read pops the front and event_wait reports every line
    // whose queue is not empty.
    std::deque<int> events;
};

// Shared through shared_ptr by the registry and by each opened gpiod::chip, and owning its lines
// through unique_ptr, so line pointers stay valid while any holder remains.
struct gpiod_chip
{
    std::string path;
    std::string name;
    std::vector<std::unique_ptr<gpiod_line>> lines;
};

namespace {

// Process-wide state behind one mutex; changed is notified on each queued edge, release, reset and
// injected failure so that blocked event_read and event_wait calls check again.
struct Device
{
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::shared_ptr<gpiod_chip>> chips;
    // While non-empty, every event_wait throws EIO with this text.
    std::string waitFailure;
    int waitCalls = 0;
    // Entry times of each event_wait that threw, not the times at which they threw.
    std::vector<std::chrono::steady_clock::time_point> failedWaits;
};

Device& device()
{
    // A function-local static is built on first use, so the registry exists before any caller
    // touches it.
    static Device d;
    return d;
}

bool isEventRequest(int type)
{
    return type == gpiod::line_request::EVENT_RISING_EDGE || type == gpiod::line_request::EVENT_FALLING_EDGE
        || type == gpiod::line_request::EVENT_BOTH_EDGES;
}

// The caller must hold device().mutex; chips are looked up by path only, and an unknown path or an
// offset at or past the line count throws std::out_of_range.
gpiod_line* findLine(const std::string& chip, unsigned int offset)
{
    const auto it = device().chips.find(chip);
    if (it == device().chips.end() || offset >= it->second->lines.size())
        throw std::out_of_range("no such stand-in line");
    return it->second->lines[offset].get();
}

std::system_error systemError(int code, const std::string& what)
{
    return std::system_error(code, std::system_category(), what);
}

} // namespace

namespace gpiod_standin {

void addChip(const std::string& path, const std::string& name, unsigned int numLines)
{
    std::lock_guard lock(device().mutex);
    auto chip = std::make_shared<gpiod_chip>();
    chip->path = path;
    chip->name = name;
    for (unsigned int i = 0; i < numLines; ++i) {
        auto line = std::make_unique<gpiod_line>();
        line->chip = chip.get();
        line->offset = i;
        line->name = "GPIO" + std::to_string(i);
        chip->lines.push_back(std::move(line));
    }
    // Adding under an existing path replaces the registry entry; gpiod::chip objects already
    // opened keep the old chip and its lines.
    device().chips[path] = chip;
}

void reset()
{
    std::lock_guard lock(device().mutex);
    for (auto& [path, chip] : device().chips) {
        for (auto& line : chip->lines) {
            // Resetting the state unrequests the line, so a reader blocked in event_read wakes on
            // the notify below and throws EPERM.
            line->state = LineState();
            line->events.clear();
        }
    }
    device().waitFailure.clear();
    device().waitCalls = 0;
    device().failedWaits.clear();
    device().changed.notify_all();
}

bool injectEdge(const std::string& chip, unsigned int offset, bool rising)
{
    std::lock_guard lock(device().mutex);
    gpiod_line* line = findLine(chip, offset);
    const int type = line->state.requestType;
    // Queue only if the line was requested for this edge: a both-edges request takes either, while
    // a falling-edge request takes rising=false and returns false for rising=true.
    const bool wanted = line->state.requested
        && (type == gpiod::line_request::EVENT_BOTH_EDGES
            || type == (rising ? gpiod::line_request::EVENT_RISING_EDGE : gpiod::line_request::EVENT_FALLING_EDGE));
    if (!wanted)
        return false;
    line->events.push_back(rising ? gpiod::line_event::RISING_EDGE : gpiod::line_event::FALLING_EDGE);
    device().changed.notify_all();
    return true;
}

LineState lineState(const std::string& chip, unsigned int offset)
{
    std::lock_guard lock(device().mutex);
    const gpiod_line* line = findLine(chip, offset);
    LineState state = line->state;
    // queuedEvents is filled from the live queue at read time; the stored state never tracks it.
    state.queuedEvents = static_cast<int>(line->events.size());
    return state;
}

void failWaits(const std::string& message)
{
    std::lock_guard lock(device().mutex);
    device().waitFailure = message;
    device().changed.notify_all();
}

void stopFailingWaits()
{
    std::lock_guard lock(device().mutex);
    // Clears without notifying; a waiter blocked now was not failing, so it has nothing new to
    // see.
    device().waitFailure.clear();
}

int waitCalls()
{
    std::lock_guard lock(device().mutex);
    return device().waitCalls;
}

std::vector<std::chrono::steady_clock::time_point> failedWaits()
{
    std::lock_guard lock(device().mutex);
    return device().failedWaits;
}

} // namespace gpiod_standin

namespace gpiod {

// Distinct bits; the values are the stand-in's own.
const std::bitset<32> line_request::FLAG_ACTIVE_LOW(1u << 0);
const std::bitset<32> line_request::FLAG_OPEN_SOURCE(1u << 1);
const std::bitset<32> line_request::FLAG_OPEN_DRAIN(1u << 2);
const std::bitset<32> line_request::FLAG_BIAS_DISABLE(1u << 3);
const std::bitset<32> line_request::FLAG_BIAS_PULL_DOWN(1u << 4);
const std::bitset<32> line_request::FLAG_BIAS_PULL_UP(1u << 5);

// append refuses a 65th line.
const unsigned int line_bulk::MAX_LINES = 64;

// chip

chip::chip(const std::string& device, int how)
{
    open(device, how);
}

void chip::open(const std::string& path, int)
{
    std::lock_guard lock(device().mutex);
    for (const auto& [chipPath, chip] : device().chips) {
        // A chip opens by its registry path or by its name; the first match in the map's path
        // order wins.
        if (chipPath == path || chip->name == path) {
            _m_chip = chip;
            return;
        }
    }
    // Nothing matched: ENOENT, with the requested text in the message.
    throw systemError(ENOENT, "cannot open GPIO device " + path);
}

void chip::reset() noexcept
{
    _m_chip.reset();
}

void chip::throw_if_noref() const
{
    if (!_m_chip)
        throw std::logic_error("object not holding a GPIO chip");
}

std::string chip::name() const
{
    throw_if_noref();
    return _m_chip->name;
}

unsigned int chip::num_lines() const
{
    throw_if_noref();
    return static_cast<unsigned int>(_m_chip->lines.size());
}

line chip::get_line(unsigned int offset) const
{
    throw_if_noref();
    // Offsets run from 0 to num_lines()-1; a chip of 4 lines throws EINVAL for offset 4.
    if (offset >= _m_chip->lines.size())
        throw systemError(EINVAL, "error getting GPIO line from chip");
    // The line keeps a copy of the chip handle, sharing the gpiod_chip and keeping it alive.
    return line(_m_chip->lines[offset].get(), *this);
}

// Two chips are equal only when they hold the same gpiod_chip object, not merely the same path.
bool chip::operator==(const chip& rhs) const noexcept { return _m_chip == rhs._m_chip; }
bool chip::operator!=(const chip& rhs) const noexcept { return _m_chip != rhs._m_chip; }
chip::operator bool() const noexcept { return _m_chip != nullptr; }
bool chip::operator!() const noexcept { return _m_chip == nullptr; }

// line

line::line()
    : _m_line(nullptr)
    , _m_chip()
{
}

line::line(::gpiod_line* line, const chip& owner)
    : _m_line(line)
    , _m_chip(owner)
{
}

void line::throw_if_null() const
{
    if (!_m_line)
        throw std::logic_error("object not holding a GPIO line");
}

unsigned int line::offset() const
{
    throw_if_null();
    return _m_line->offset;
}

std::string line::name() const
{
    throw_if_null();
    return _m_line->name;
}

std::string line::consumer() const
{
    throw_if_null();
    std::lock_guard lock(device().mutex);
    return _m_line->state.consumer;
}

bool line::is_requested() const
{
    throw_if_null();
    std::lock_guard lock(device().mutex);
    return _m_line->state.requested;
}

bool line::is_used() const
{
    return is_requested();
}

void line::request(const line_request& config, int default_val) const
{
    throw_if_null();
    std::lock_guard lock(device().mutex);
    // A second request of a held line fails with EBUSY until the line is released.
    if (_m_line->state.requested)
        throw systemError(EBUSY, "error requesting GPIO lines");
    _m_line->state.requested = true;
    _m_line->state.consumer = config.consumer;
    _m_line->state.requestType = config.request_type;
    _m_line->state.flags = config.flags;
    _m_line->state.defaultValue = default_val;
    _m_line->events.clear();
}

void line::release() const
{
    throw_if_null();
    std::lock_guard lock(device().mutex);
    // Release restores the default LineState, so requested and requestType no longer pass the
    // checks in event_read and event_wait.
    _m_line->state = gpiod_standin::LineState();
    _m_line->events.clear();
    // Wakes blocked readers and waiters so they see the release and throw EPERM.
    device().changed.notify_all();
}

line_event line::event_read() const
{
    throw_if_null();
    std::unique_lock lock(device().mutex);
    // Like the real read of the line's file: it blocks until an edge is queued.
    for (;;) {
        // Checked again after every wake, so a release or reset while blocked ends the read with
        // EPERM instead of waiting forever.
        if (!_m_line->state.requested || !isEventRequest(_m_line->state.requestType))
            throw systemError(EPERM, "error reading line event");
        if (!_m_line->events.empty())
            break;
        device().changed.wait(lock);
    }
    line_event event;
    // The timestamp is the read time on the steady clock, not the time the edge was injected.
    event.timestamp = std::chrono::steady_clock::now().time_since_epoch();
    event.event_type = _m_line->events.front();
    event.source = *this;
    _m_line->events.pop_front();
    return event;
}

const chip& line::get_chip() const
{
    return _m_chip;
}

bool line::operator==(const line& rhs) const noexcept { return _m_line == rhs._m_line; }
bool line::operator!=(const line& rhs) const noexcept { return _m_line != rhs._m_line; }
line::operator bool() const noexcept { return _m_line != nullptr; }
bool line::operator!() const noexcept { return _m_line == nullptr; }

// line_bulk

line_bulk::line_bulk(const std::vector<line>& lines)
{
    for (const line& l : lines)
        append(l);
}

void line_bulk::append(const line& new_line)
{
    if (!new_line)
        throw std::logic_error("line_bulk cannot hold empty line objects");
    if (_m_bulk.size() >= MAX_LINES)
        throw std::logic_error("maximum number of lines reached");
    // All lines must share one chip, compared through the chip handles' shared pointer.
    if (!_m_bulk.empty() && _m_bulk.front().get_chip() != new_line.get_chip())
        throw std::logic_error("line_bulk cannot hold GPIO lines from different chips");
    _m_bulk.push_back(new_line);
}

line& line_bulk::get(unsigned int offset)
{
    // get checks bounds through at(); operator[] below does not.
    return _m_bulk.at(offset);
}

line& line_bulk::operator[](unsigned int offset)
{
    return _m_bulk[offset];
}

unsigned int line_bulk::size() const noexcept { return static_cast<unsigned int>(_m_bulk.size()); }
bool line_bulk::empty() const noexcept { return _m_bulk.empty(); }
void line_bulk::clear() { _m_bulk.clear(); }
line_bulk::operator bool() const noexcept { return !_m_bulk.empty(); }
bool line_bulk::operator!() const noexcept { return _m_bulk.empty(); }

void line_bulk::throw_if_empty() const
{
    if (_m_bulk.empty())
        throw std::logic_error("line_bulk not holding any GPIO lines");
}

void line_bulk::release() const
{
    throw_if_empty();
    for (const line& l : _m_bulk)
        l.release();
}

line_bulk line_bulk::event_wait(const std::chrono::nanoseconds& timeout) const
{
    throw_if_empty();
    Device& d = device();
    std::unique_lock lock(d.mutex);
    // Counted on entry, including waits that later throw or time out.
    ++d.waitCalls;
    const auto entered = std::chrono::steady_clock::now();
    // With a zero timeout the lines are checked once and, if none has an edge, an empty bulk comes
    // back at once.
    const auto deadline = entered + timeout;
    line_bulk ready;
    for (;;) {
        if (!d.waitFailure.empty()) {
            // The recorded time is when this wait was entered, not when it threw, even if it
            // blocked for a while first.
            d.failedWaits.push_back(entered);
            throw systemError(EIO, d.waitFailure);
        }
        // Every line must be requested for edges; a single line that is not makes the whole wait
        // fail with EPERM.
        for (const line& l : _m_bulk) {
            if (!l._m_line->state.requested || !isEventRequest(l._m_line->state.requestType)) {
                d.failedWaits.push_back(entered);
                throw systemError(EPERM, "error polling for events");
            }
        }
        for (const line& l : _m_bulk) {
            if (!l._m_line->events.empty())
                ready._m_bulk.push_back(l);
        }
        // Returns the lines with queued edges as soon as any exist; otherwise it sleeps until
        // notified or until the deadline. A wake that brings nothing loops back to check the
        // failure text and the queues again. At the deadline an empty bulk is returned.
        if (!ready.empty() || d.changed.wait_until(lock, deadline) == std::cv_status::timeout)
            return ready;
    }
}

line_bulk::iterator::iterator(const std::vector<line>::iterator& it)
    : _m_iter(it)
{
}

line_bulk::iterator& line_bulk::iterator::operator++()
{
    ++_m_iter;
    return *this;
}

const line& line_bulk::iterator::operator*() const { return *_m_iter; }
const line* line_bulk::iterator::operator->() const { return &*_m_iter; }
bool line_bulk::iterator::operator==(const iterator& rhs) const noexcept { return _m_iter == rhs._m_iter; }
bool line_bulk::iterator::operator!=(const iterator& rhs) const noexcept { return _m_iter != rhs._m_iter; }

line_bulk::iterator line_bulk::begin() noexcept { return iterator(_m_bulk.begin()); }
line_bulk::iterator line_bulk::end() noexcept { return iterator(_m_bulk.end()); }

} // namespace gpiod
