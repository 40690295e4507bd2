#pragma once

// The signals that end the panel: SIGTERM, SIGINT and SIGHUP. The program
// blocks them in every thread and reads them itself (terminationsignals.h);
// the processes it starts get them unblocked again, as from a shell
// (children.h).

#include <csignal>

inline constexpr int panelSignals[] = {SIGTERM, SIGINT, SIGHUP};
// "SIGTERM", "SIGINT", "SIGHUP"; "?" for any other.
const char* panelSignalName(int signal);
sigset_t panelSignalSet();

// Blocks the panel's signals in the calling thread, and so in every thread
// it starts from then on. A child made by fork() gets them unblocked. The
// first thing the program does, before any other thread exists.
void blockPanelSignals();

// Every other signal sent to the process (SIGALRM, SIGUSR1, SIGCHLD, SIGQUIT,
// the real-time signals, ...) is the interpreter's, as it is the only thread's
// in a plain python3: the panel's threads and Qt's block them, the
// interpreter's thread and the threads it starts do not, so the kernel hands
// such a signal to one of the interpreter's threads, or keeps it pending for
// one that waits for it. Left out, so that they work in every thread as
// before: the signals of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS, SIGABRT), which go to the faulting thread and which the kernel
// turns into a kill when that thread blocks them (the sanitizers' and
// faulthandler's reports need them); SIGPIPE and SIGXFSZ, which go to the
// thread whose write failed (blocked, they would stay pending there forever);
// SIGKILL and SIGSTOP, which nothing blocks; glibc's internal signals below
// SIGRTMIN (thread cancellation, set*id), which it never lets a thread block.
sigset_t otherSignalSet();
// For a thread of the panel's: the program's first thread before it starts
// any other; a thread started from the interpreter's thread blocks them
// through OtherSignalsBlocked.
void blockOtherSignals();
// For the interpreter's thread, before the interpreter starts: back to the
// mask the program started with (the panel's signals stay blocked).
void unblockOtherSignals();

// While it exists, the calling thread blocks the other signals: a thread of
// the panel's started meanwhile from the interpreter's thread inherits them blocked.
class OtherSignalsBlocked
{
public:
    OtherSignalsBlocked();
    ~OtherSignalsBlocked();
    OtherSignalsBlocked(const OtherSignalsBlocked&) = delete;
    OtherSignalsBlocked& operator=(const OtherSignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};

// Unblocks them in the calling thread; async-signal-safe, for a child
// process between fork and exec.
void unblockPanelSignals() noexcept;

// The mask the program started with, before it blocked anything, without
// the panel's signals: what a child gets.
sigset_t childSignalMask();
