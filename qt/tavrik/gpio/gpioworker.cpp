/*
 * Holds the watched lines of one GPIO chip and runs their wait loop on the edge-event thread.
 * Registrations from other threads only queue a DetectChange and store or drop a callback under
 * `mutex`. The loop applies the queue through _makeBulk when it starts and after each pass that
 * finds changes waiting. runPass waits on the whole bulk and hands each event to its callback
 * outside the lock. Failed passes are logged at a rate set by FailureStreak and followed by a
 * short pause that interrupt() cuts short. Once no line is watched, `open` turns false, so later
 * registrations go to a new worker, and the loop releases its lines and quits its thread.
 */
#include "tavrik/gpio/gpioworker.h"

#include "core/log.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tavrik::detail {

namespace {

// Gives the edge's name for the printed line; a value outside the three enumerators gives the
// empty string.
const char* edgeLabel(Edge edge)
{
    switch (edge) {
    case RISING: return "RISING";
    case FALLING: return "FALLING";
    case BOTH: return "BOTH";
    }
    return "";
}

// BOTH, and any value outside the enum, falls through to a request for both edges.
int requestType(Edge edge)
{
    switch (edge) {
    case RISING: return gpiod::line_request::EVENT_RISING_EDGE;
    case FALLING: return gpiod::line_request::EVENT_FALLING_EDGE;
    case BOTH: break;
    }
    return gpiod::line_request::EVENT_BOTH_EDGES;
}

// Used only in log messages, where a library failure to give the name must not escape the catch
// handler that is logging; it becomes an empty name.
std::string lineName(const gpiod::line& line)
{
    try {
        return line.name();
    } catch (...) {
        return {};
    }
}

// Used on cleanup paths, where one line's failure to release must not stop the release of the
// rest.
void releaseQuietly(const gpiod::line& line)
{
    try {
        line.release();
    } catch (...) {
    }
}

} // namespace

// `owner` supplies the chip and the consumer prefix at each request; GPIO owns this worker through
// a unique_ptr.
GPIOWorker::GPIOWorker(GPIO* owner)
    : owner(owner)
{
}

// Also covers a worker whose loop never ran; after the loop's own cleanup, this call finds `lines`
// already empty.
GPIOWorker::~GPIOWorker()
{
    closeAndReleaseLines();
}

// The check of `open`, the queue and the callback share one lock, so an add is either refused
// whole or stored whole. A repeated add of the same line replaces its callback at once, before the
// new request is applied.
bool GPIOWorker::addEventDetect(unsigned int line, Edge edge, gpio_callback_func callback)
{
    QMutexLocker lock(&mutex);
    if (!open)
        return false;
    pending.append({true, line, edge});
    callbacks.insert(line, std::move(callback));
    return true;
}

// The callback goes at once, so an event of this line read before the queue is applied finds no
// callback and is dropped.
void GPIOWorker::removeEventDetect(unsigned int line)
{
    QMutexLocker lock(&mutex);
    pending.append({false, line, BOTH});
    callbacks.remove(line);
}

// Uses its own mutex rather than `mutex`, so stop() can wake the pause while the loop holds the
// other lock; once set, `interrupted` ends every later pause at once.
void GPIOWorker::interrupt()
{
    std::lock_guard lock(pauseMutex);
    interrupted = true;
    pauseEnded.notify_all();
}

void GPIOWorker::applyPending()
{
    QMutexLocker lock(&mutex);
    _makeBulk();
}

std::vector<unsigned int> GPIOWorker::watchedLines()
{
    QMutexLocker lock(&mutex);
    std::vector<unsigned int> offsets;
    for (const gpiod::line& line : lines)
        offsets.push_back(line.offset());
    return offsets;
}

gpiod::line_request GPIOWorker::makeRequest(const DetectChange& change) const
{
    gpiod::line_request request;
    request.consumer = (owner->consumerPrefix() + QByteArray::number(change.line)).toStdString();
    request.request_type = requestType(change.edge);
    request.flags = gpiod::line_request::FLAG_BIAS_PULL_UP | gpiod::line_request::FLAG_ACTIVE_LOW;
    return request;
}

// Requires `mutex` held. Example: the queue "remove 5, add 5" puts 5 in `removed`, then the
// successful add takes it out again, so the old entry is not released. The queue "add 5, remove 5"
// requests 5, then the removal releases that request and keeps 5 in `removed`, so any older entry
// is released too.
void GPIOWorker::_makeBulk()
{
    // Lines requested in this batch, in order; each replaces the entry its
    // offset had, so that no line is watched twice (a pass would then read
    // its one event twice and block in the second read).
    std::vector<gpiod::line> requestedNow;
    gpiod::line_bulk requestedBulk; // the same lines: a line the bulk refuses counts as a failed request
    // Offsets whose entries in the current `lines` are released at the end of the batch.
    QSet<quint32> removed;
    const auto requestedAt = [&](quint32 offset) {
        return std::find_if(requestedNow.begin(), requestedNow.end(),
                            [offset](const gpiod::line& line) { return line.offset() == offset; });
    };
    try {
        for (const DetectChange& change : std::as_const(pending)) {
            if (!change.add) {
                removed.insert(change.line);
                // A removal cancels an add made earlier in the same batch, and the bulk is rebuilt
                // without that line.
                const auto added = requestedAt(change.line);
                if (added != requestedNow.end()) {
                    releaseQuietly(*added);
                    requestedNow.erase(added);
                    requestedBulk = gpiod::line_bulk(requestedNow);
                }
                continue;
            }
            // A failure here reaches the outer catch: every line requested in this batch is
            // released, and `lines` keeps its previous set.
            gpiod::line line = owner->chip().get_line(change.line);
            std::printf("%s\n", edgeLabel(change.edge));
            bool requested = false;
            try {
                line.request(makeRequest(change), 0);
                requested = true;
                requestedBulk.append(line);
            } catch (const std::exception& e) {
                // The line stays as it was: watched if it was, and its callback stays stored.
                if (requested)
                    releaseQuietly(line);
                logCriticalStream() << "GPIO Request für Line" << change.line << "fehlgeschlagen: " << e.what();
                continue;
            }
            // Only a successful request reaches this point; a failed add leaves `removed`
            // untouched, so a queued removal of the same line still takes effect.
            requestedNow.push_back(line);
            // The new request is the line's request now; releasing the old entry would end it.
            removed.remove(change.line);
        }
        // The new set holds this batch's requests first, then each old entry that was neither
        // removed nor replaced by a new request.
        gpiod::line_bulk next = requestedBulk;
        for (const gpiod::line& line : lines) {
            if (!removed.contains(line.offset()) && requestedAt(line.offset()) == requestedNow.end())
                next.append(line);
        }
        // Old entries are released only after the new set has been built, so a throw while
        // building leaves the old set whole.
        for (const gpiod::line& line : lines) {
            if (removed.contains(line.offset()))
                line.release();
        }
        lines = next;
    } catch (const std::exception& e) {
        logCriticalStream() << "Fehler im GPIO-Thread [_makeBulk()]:" << e.what();
        for (const gpiod::line& line : requestedNow)
            releaseQuietly(line);
    } catch (...) {
        logCriticalStream() << "Fehler im GPIO-Thread [_makeBulk()]:" << "unbekannter Fehler";
        for (const gpiod::line& line : requestedNow)
            releaseQuietly(line);
    }
    // The queue is cleared on success and on failure alike, so a failed batch is not retried.
    pending.clear();
}

// Runs on the edge-event thread, started by QThread::started. Because `open` is set false under
// the same lock that applied the queue, each racing registration is either applied in this batch
// or refused.
void GPIOWorker::startLoop()
{
    QThread* thread = QThread::currentThread();
    bool watching;
    {
        QMutexLocker lock(&mutex);
        _makeBulk();
        watching = !lines.empty();
        // From here on, registrations go to a new worker.
        if (!watching)
            open = false;
    }
    if (!watching)
        logCritical("Konnte den GPIO-Thread nicht erfolgreich starten, da keine gültigen Lines angegeben wurden");

    FailureStreak streak;
    QElapsedTimer clock;
    clock.start();
    // Each pass waits at most waitTimeoutNs (0.5 s), so an interruption request or a queued change
    // is acted on within about that time, plus a pause after a failure.
    while (watching && !thread->isInterruptionRequested()) {
        if (const std::optional<std::string> failure = runPass()) {
            reportFailure(streak.fail(clock.elapsed()), *failure);
            pauseAfterFailure();
        } else {
            streak.succeed();
        }
        // The lock is held only until the end of this iteration, never across the wait in runPass.
        QMutexLocker lock(&mutex);
        if (!pending.isEmpty())
            _makeBulk();
        watching = !lines.empty();
        if (!watching)
            open = false;
    }
    // After release, quit() lets the thread finish by itself; GPIO::startWorker waits for that
    // before creating the next worker.
    closeAndReleaseLines();
    // Ends the thread: a later registration starts a new worker.
    thread->quit();
}

// A timed-out wait returns an empty bulk and delivers nothing. Each ready line gets exactly one
// event_read. The callback is copied under the lock and called outside it, so a callback can add
// or remove lines without deadlocking.
std::optional<std::string> GPIOWorker::runPass()
{
    try {
        gpiod::line_bulk ready = lines.event_wait(std::chrono::nanoseconds(waitTimeoutNs));
        for (const gpiod::line& line : ready) {
            const quint32 offset = line.offset();
            const gpiod::line_event event = line.event_read();
            gpio_callback_func callback;
            {
                QMutexLocker lock(&mutex);
                callback = callbacks.value(offset);
            }
            if (callback)
                deliver(line, callback, event.event_type == gpiod::line_event::RISING_EDGE);
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("unbekannter Fehler");
    }
}

// A count of 0 logs nothing, 1 logs the plain error, and a larger count adds the number of
// failures since the last line; in a steady failure, that line comes at least 10 s after the
// previous one.
void GPIOWorker::reportFailure(qint64 failuresSinceReport, const std::string& text)
{
    if (failuresSinceReport == 1) {
        logCriticalStream() << "Fehler im GPIO-Thread:" << text.c_str();
    } else if (failuresSinceReport > 1) {
        logCriticalStream() << "Fehler im GPIO-Thread:" << text.c_str()
                            << qUtf8Printable(QStringLiteral("(%1 Fehler seit der letzten Meldung)").arg(failuresSinceReport));
    }
}

// Exceptions from the callback are logged here, so one failing callback neither ends the pass nor
// counts as a failed pass.
void GPIOWorker::deliver(const gpiod::line& line, const gpio_callback_func& callback, bool rising)
{
    const unsigned int offset = line.offset();
    try {
        callback(offset, rising);
    } catch (const std::exception& e) {
        logCritical("Fehler bei der Ausführung des Callbacks für GPIO %lu (%s): %s", static_cast<unsigned long>(offset),
                    lineName(line).c_str(), e.what());
    } catch (...) {
        logCritical("Fehler bei der Ausführung des Callbacks für GPIO %lu (%s): %s", static_cast<unsigned long>(offset),
                    lineName(line).c_str(), "unbekannter Fehler");
    }
}

// Waits up to failurePauseMs (100 ms), so a wait that keeps failing does not spin. The predicate
// keeps a spurious wakeup from ending the pause early.
void GPIOWorker::pauseAfterFailure()
{
    std::unique_lock lock(pauseMutex);
    pauseEnded.wait_for(lock, std::chrono::milliseconds(failurePauseMs), [this] { return interrupted; });
}

// Setting `open` false here refuses later adds even when the loop ends through an interruption
// request rather than an empty set.
void GPIOWorker::closeAndReleaseLines()
{
    QMutexLocker lock(&mutex);
    open = false;
    for (const gpiod::line& line : lines)
        releaseQuietly(line);
    lines.clear();
}

} // namespace tavrik::detail
