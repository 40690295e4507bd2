// The program's own posix_spawn, posix_spawnp and system(), in front of the
// C library's: the interpreter calls them through the dynamic linker, which
// finds the program's first (os.posix_spawn, os.posix_spawnp, os.system).
// glibc's start the child without the fork handler that unblocks the panel's
// signals in it (panelsignals.h): here the child gets the caller's mask
// without the panel's signals, unless the caller chose the child's mask
// itself. The calling thread's own mask never changes for it, so a signal
// meanwhile still goes to the panel.

#include "signals/panelsignals.h"

#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                      char* const[]);

// The C library's (or a sanitizer's in front of it).
Spawn nextSpawn(const char* name) { return reinterpret_cast<Spawn>(dlsym(RTLD_NEXT, name)); }

Spawn libraryPosixSpawn()
{
    static const Spawn spawn = nextSpawn("posix_spawn");
    return spawn;
}

sigset_t withoutPanelSignals(sigset_t mask)
{
    for (const int signal : panelSignals)
        sigdelset(&mask, signal);
    return mask;
}

int spawnUnblocked(Spawn spawn, pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                   const posix_spawnattr_t* given, char* const argv[], char* const envp[])
{
    short flags = 0;
    if (given)
        posix_spawnattr_getflags(given, &flags);
    if (flags & POSIX_SPAWN_SETSIGMASK)
        return spawn(pid, file, actions, given, argv, envp);
    // glibc's attributes are plain values: a copy keeps every other one.
    posix_spawnattr_t attributes;
    if (given)
        attributes = *given;
    else
        posix_spawnattr_init(&attributes);
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    mask = withoutPanelSignals(mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, short(flags | POSIX_SPAWN_SETSIGMASK));
    const int result = spawn(pid, file, actions, &attributes, argv, envp);
    if (!given)
        posix_spawnattr_destroy(&attributes);
    return result;
}

// system() as glibc's: SIGINT and SIGQUIT ignored while any call waits, the
// dispositions before the first call put back after the last.
std::mutex shellLock;
int shellsRunning = 0;
bool intIgnoredHere = false;
struct sigaction intBefore;
struct sigaction quitBefore;

bool blockedHere(int signal)
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

int runShell(const char* line)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigset_t reset;
    sigemptyset(&reset);
    {
        const std::lock_guard lock(shellLock);
        if (shellsRunning++ == 0) {
            sigaction(SIGINT, nullptr, &intBefore);
            // Where SIGINT is the panel's (blocked, read by a thread of its
            // own), ignoring it would only drop one already pending.
            intIgnoredHere = !blockedHere(SIGINT);
            if (intIgnoredHere)
                sigaction(SIGINT, &ignore, nullptr);
            sigaction(SIGQUIT, &ignore, &quitBefore);
        }
        if (intBefore.sa_handler != SIG_IGN)
            sigaddset(&reset, SIGINT);
        if (quitBefore.sa_handler != SIG_IGN)
            sigaddset(&reset, SIGQUIT);
    }
    sigset_t children;
    sigemptyset(&children);
    sigaddset(&children, SIGCHLD);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &children, &before);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    const sigset_t childMask = withoutPanelSignals(before);
    posix_spawnattr_setsigmask(&attributes, &childMask);
    posix_spawnattr_setsigdefault(&attributes, &reset);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char sh[] = "sh";
    char option[] = "-c";
    char endOfOptions[] = "--";
    char* const argv[] = {sh, option, endOfOptions, const_cast<char*>(line), nullptr};
    pid_t pid = 0;
    const int spawned = libraryPosixSpawn()(&pid, "/bin/sh", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);

    int status = -1;
    if (spawned == 0) {
        pid_t waited;
        do
            waited = waitpid(pid, &status, 0);
        while (waited == -1 && errno == EINTR);
        if (waited != pid)
            status = -1;
    } else {
        // As a shell that could not run would have ended: _exit(127).
        status = 127 << 8;
    }

    {
        const std::lock_guard lock(shellLock);
        if (--shellsRunning == 0) {
            if (intIgnoredHere)
                sigaction(SIGINT, &intBefore, nullptr);
            sigaction(SIGQUIT, &quitBefore, nullptr);
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (spawned != 0)
        errno = spawned;
    return status;
}

} // namespace

// Seen from outside the program, whatever the build hides by default.
#define PROGRAM_EXPORT __attribute__((visibility("default")))

extern "C" {

PROGRAM_EXPORT int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    return spawnUnblocked(libraryPosixSpawn(), pid, path, actions, attributes, argv, envp);
}

PROGRAM_EXPORT int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    static const Spawn spawn = nextSpawn("posix_spawnp");
    return spawnUnblocked(spawn, pid, file, actions, attributes, argv, envp);
}

// A null line asks whether a shell is there.
PROGRAM_EXPORT int system(const char* line)
{
    if (!line)
        return runShell("exit 0") == 0;
    return runShell(line);
}
}
