/*
 * Holds the panel's three signals and the set of the other signals, and changes the calling
 * thread's mask to block or unblock them. The first call of blockPanelSignals records the mask the
 * program started with; unblockOtherSignals and childSignalMask both read that record, so they
 * rely on that call having come first.
 */
#include "signals/panelsignals.h"

#include <mutex>
#include <pthread.h>

namespace {

// The mask the program started with, before it blocked anything.
sigset_t startMask;

// True for the signals otherSignalSet leaves out: the fixed list of fault, failed-write and
// unblockable signals, and the panel's own.
bool excludedFromOthers(int signal)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
    case SIGABRT:
    case SIGPIPE:
    case SIGXFSZ:
    case SIGKILL:
    case SIGSTOP:
        return true;
    }
    for (const int panelSignal : panelSignals) {
        if (signal == panelSignal)
            return true;
    }
    return false;
}

} // namespace

const char* panelSignalName(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    }
    return "?";
}

sigset_t panelSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : panelSignals)
        sigaddset(&set, signal);
    return set;
}

void unblockPanelSignals() noexcept
{
    const sigset_t set = panelSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void blockPanelSignals()
{
    const sigset_t set = panelSignalSet();
    static std::once_flag first;
    // The mask is recorded before this call blocks anything, so it holds the panel's signals as
    // the program got them. A later call keeps that first record.
    std::call_once(first, [] { pthread_sigmask(SIG_BLOCK, nullptr, &startMask); });
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Python's os.fork, and subprocess, which the interpreter host keeps on
    // fork(); the other signals as the forking thread has them.
    static std::once_flag registered;
    // The handler runs only in a child made by fork(). Registering it once keeps repeated calls
    // from stacking handlers.
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { unblockPanelSignals(); }); });
}

sigset_t otherSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    // The standard signals are 1 to 31; glibc keeps 32 and 33 for itself.
    for (int signal = 1; signal < 32; ++signal) {
        if (!excludedFromOthers(signal))
            sigaddset(&set, signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaddset(&set, signal);
    return set;
}

void blockOtherSignals()
{
    const sigset_t set = otherSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void unblockOtherSignals()
{
    sigset_t set = otherSignalSet();
    // A signal that was blocked at start stays blocked; only those the program started with
    // unblocked are unblocked here.
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (sigismember(&startMask, signal) == 1)
            sigdelset(&set, signal);
    }
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

OtherSignalsBlocked::OtherSignalsBlocked()
{
    const sigset_t set = otherSignalSet();
    // The whole previous mask is kept, so the destructor restores exactly what the thread had
    // before.
    pthread_sigmask(SIG_BLOCK, &set, &m_previous);
}

OtherSignalsBlocked::~OtherSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

sigset_t childSignalMask()
{
    sigset_t mask = startMask;
    for (const int signal : panelSignals)
        sigdelset(&mask, signal);
    return mask;
}
