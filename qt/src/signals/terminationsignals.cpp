/*
 * Reads the panel signals from a signal file descriptor on a thread of its own. The first signal
 * it takes calls `onFirst` on that thread and queues `onSignal` to the object's thread.
 * StopState::process().signalCame() decides for each signal whether it ends the process at once,
 * lets a running stop go on, or begins the stop. After the first signal, poll waits only until the
 * deadline, and the process exits with 0 when that passes. An eventfd lets the destructor wake
 * poll, after which it joins the thread.
 */
#include "signals/terminationsignals.h"

#include "core/log.h"
#include "signals/panelsignals.h"
#include "signals/stopstate.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// By the signal's default action, whatever anyone set for it: the process
// ends as if the signal had never been blocked.
[[noreturn]] void endAtOnce(int signal)
{
    // The handler goes back to SIG_DFL before only this signal is unblocked, so raise() reaches
    // the default action and no handler; _exit runs only if raise returns, with the shell's code
    // for a signal death (143 for SIGTERM, 15).
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// A monotonic clock keeps the deadline fixed when the wall clock is set; 2 s and 500000000 ns give
// 2500 ms.
std::int64_t monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, std::function<void()> onFirst,
                                       std::chrono::milliseconds deadline, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)), m_onFirst(std::move(onFirst)), m_deadline(deadline)
{
    // signalfd only sees signals that are blocked; SFD_NONBLOCK lets the read loop below stop once
    // the queue is empty.
    const sigset_t set = panelSignalSet();
    m_signalFd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    m_endFd = eventfd(0, EFD_CLOEXEC);
    // On failure no thread is started, so the destructor skips the join and closes only the
    // descriptor that did open.
    if (m_signalFd < 0 || m_endFd < 0) {
        logCritical("Die Signale SIGTERM, SIGINT und SIGHUP können nicht gelesen werden: %s", std::strerror(errno));
        return;
    }
    // Started last, so every member readSignals uses is already set.
    m_reader = std::thread(&TerminationSignals::readSignals, this);
}

TerminationSignals::~TerminationSignals()
{
    // Writing 1 makes the eventfd readable, which ends the reader's poll; the join waits for that
    // before the descriptors are closed.
    if (m_reader.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_endFd, &one, sizeof one);
        m_reader.join();
    }
    if (m_signalFd >= 0)
        close(m_signalFd);
    if (m_endFd >= 0)
        close(m_endFd);
}

void TerminationSignals::readSignals()
{
    // The end descriptor must stay at index 1, where the loop checks it.
    pollfd watched[] = {{m_signalFd, POLLIN, 0}, {m_endFd, POLLIN, 0}};
    int taken = 0;
    std::int64_t deadlineAt = 0;
    for (;;) {
        // Until a signal is taken poll waits forever (-1); after it, the time left is clamped to
        // 0, e.g. a 15000 ms deadline with 4000 ms gone waits 11000 ms.
        const int timeoutMs = taken ? int(std::max<std::int64_t>(0, deadlineAt - monotonicMs())) : -1;
        const int ready = poll(watched, std::size(watched), timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // Any other poll error, or the destructor's request, ends the thread.
        if (ready < 0 || watched[1].revents)
            return;
        // A timeout can only happen once a signal has set the deadline.
        if (ready == 0) {
            logCritical("Programm %lld s nach dem Signal %d nicht beendet: der GUI-Thread kommt nicht zurück. Es "
                        "endet jetzt.",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(m_deadline).count()),
                        taken);
            writeLogRepeats();
            std::fflush(nullptr);
            // _exit skips destructors and atexit handlers, hence the flush just before.
            _exit(0);
        }
        signalfd_siginfo info{};
        // Drains every queued signal; with SFD_NONBLOCK the read fails with EAGAIN once none is
        // left.
        while (read(m_signalFd, &info, sizeof info) == ssize_t(sizeof info)) {
            const int signal = int(info.ssi_signo);
            // Every signal is reported to the stop state, the later ones included, so a second one
            // can end the process.
            const StopState::SignalTakes takes = StopState::process().signalCame();
            if (takes == StopState::SignalTakes::EndsAtOnce) {
                logWarning("%s empfangen, während ein Signal die Anwendung schon beendet: sie endet sofort durch "
                           "das Signal",
                           panelSignalName(signal));
                writeLogRepeats();
                endAtOnce(signal);
            }
            const bool letStopGoOn = takes == StopState::SignalTakes::LetsStopGoOn;
            if (letStopGoOn)
                logInfo("%s empfangen: die Anwendung wird schon beendet", panelSignalName(signal));
            // Only the first signal starts the deadline and the callbacks; later ones are at most
            // logged.
            if (taken)
                continue;
            taken = signal;
            deadlineAt = monotonicMs() + m_deadline.count();
            if (m_onFirst)
                m_onFirst();
            // Queued so that `onSignal` runs in the object's thread once its event loop gets
            // there, never on the reader thread.
            if (!letStopGoOn)
                QMetaObject::invokeMethod(this, [this, signal] { m_onSignal(signal); }, Qt::QueuedConnection);
        }
    }
}
