/*
 * Hands SIGTERM, SIGINT and SIGHUP to the creating thread through a self-pipe: the handler writes
 * the signal's number to two pipes, a socket notifier on the first calls readSignals, and that
 * passes each number to onSignal. The byte on the second pipe starts watchDeadline's wait, which
 * ends the process if the destructor does not come within the deadline. The destructor restores
 * the previous handlers before closing the pipes, then closes the deadline pipe's write end so
 * that a watch that never saw a signal returns.
 */
#include "app/terminationsignals.h"

#include "core/log.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the object's thread and by the deadline's watch.
int signalPipe[2] = {-1, -1};
int deadlinePipe[2] = {-1, -1};
volatile std::sig_atomic_t shuttingDown = 0;
void (*volatile inHandlerCall)() noexcept = nullptr;

extern "C" void takeTerminationSignal(int signal)
{
    if (shuttingDown) {
        // The orderly shutdown is already running: this one ends the process
        // by the default action as soon as the handler returns.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    shuttingDown = 1;
    // write may change errno, and the interrupted code may be reading it.
    const int savedErrno = errno;
    if (inHandlerCall)
        inHandlerCall();
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &number, 1);
    [[maybe_unused]] const ssize_t told = write(deadlinePipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, void (*inHandler)() noexcept,
                                       std::chrono::milliseconds deadline, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)), m_deadline(deadline)
{
    // A new object starts out taking its first signal in order again, even after an earlier object
    // has seen one.
    shuttingDown = 0;
    inHandlerCall = inHandler;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        // Without the pipe no notifier and no handler exist, and the destructor then does nothing.
        return;
    }
    // The watch blocks on its read end; the handler never blocks on the write end.
    if (pipe2(deadlinePipe, O_CLOEXEC) == 0) {
        fcntl(deadlinePipe[1], F_SETFL, O_NONBLOCK);
        m_deadlineWatch = std::thread(&TerminationSignals::watchDeadline, this);
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = takeTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        sigaction(handledSignals[i], &action, &m_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The handlers go before the pipe they write to.
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        sigaction(handledSignals[i], &m_previous[i], nullptr);
    inHandlerCall = nullptr;
    delete m_notifier;
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
    if (m_deadlineWatch.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_destroyed = true;
        }
        m_wake.notify_all();
        close(deadlinePipe[1]); // ends the watch's read when no signal came
        m_deadlineWatch.join();
        close(deadlinePipe[0]);
        deadlinePipe[0] = deadlinePipe[1] = -1;
    }
}

void TerminationSignals::watchDeadline()
{
    unsigned char number = 0;
    ssize_t got = 0;
    do {
        got = read(deadlinePipe[0], &number, 1);
    } while (got < 0 && errno == EINTR);
    // 0 means the destructor closed the write end before any signal came.
    if (got != 1)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    // True when the destructor set m_destroyed within the deadline; the predicate also catches a
    // notify that came before this wait.
    if (m_wake.wait_for(lock, m_deadline, [this] { return m_destroyed; }))
        return;
    logCritical("Programm %lld s nach dem Signal %d nicht beendet: der GUI-Thread kommt nicht zurück. Es endet jetzt.",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(m_deadline).count()),
                int(number));
    writeLogRepeats();
    std::fflush(nullptr);
    // _exit runs no destructors or atexit handlers, so the log is flushed just before.
    _exit(0);
}

void TerminationSignals::shutdownBegun() { shuttingDown = 1; }

void TerminationSignals::readSignals()
{
    unsigned char number = 0;
    // The read end is non-blocking: the loop ends once the pipe is drained, so several queued
    // signals are all delivered.
    while (read(signalPipe[0], &number, 1) == 1)
        m_onSignal(number);
}
