/*
 * Rewrites SIGCHLD's disposition only when it is SIG_IGN or has SA_NOCLDWAIT, and keeps any other
 * handler and its other flags; SA_SIGINFO is cleared once sa_handler is in use.
 */
#include "signals/waitforchildren.h"

#include <csignal>

void waitForChildrenAgain()
{
    struct sigaction action = {};
    if (sigaction(SIGCHLD, nullptr, &action) != 0)
        return;
    const bool ignored = action.sa_handler == SIG_IGN;
    if (!ignored && !(action.sa_flags & SA_NOCLDWAIT))
        return;
    if (ignored) {
        action.sa_handler = SIG_DFL;
        action.sa_flags &= ~SA_SIGINFO;
    }
    action.sa_flags &= ~SA_NOCLDWAIT;
    sigaction(SIGCHLD, &action, nullptr);
}
