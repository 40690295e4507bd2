#pragma once

// Before the panel starts a power command: a controller that set SIGCHLD to
// be ignored (against zombies) has the kernel reap every child as it ends,
// and a command's exit code is lost (waiting for it fails). Such a
// disposition, or SA_NOCLDWAIT, goes back to the default.
void waitForChildrenAgain();
