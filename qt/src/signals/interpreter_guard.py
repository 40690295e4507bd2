# Run in the interpreter as it starts, before the controller: the panel's
# termination signals are blocked in every thread, the interpreter's
# included, and unblocked in the processes they start.
#
# Unblocking them through Python's signal module leaves them blocked (the
# start of multiprocessing's resource tracker unblocks SIGINT and SIGTERM in
# its thread). A child made by fork() gets them unblocked, and so does one
# made by posix_spawn() (panelsignals.h, interposedspawn.cpp); one made by
# vfork() would keep them blocked: subprocess, and multiprocessing, which
# reads the same switch, go by fork() where they would take vfork().

import _signal
import subprocess

def _keeping_panel_signals(pthread_sigmask):
    panel = frozenset({_signal.SIGHUP, _signal.SIGINT, _signal.SIGTERM})

    def kept(how, mask, /):
        mask = list(mask)
        if how == _signal.SIG_UNBLOCK:
            mask = [number for number in mask if number not in panel]
        elif how == _signal.SIG_SETMASK:
            mask += panel
        return pthread_sigmask(how, mask)

    kept.__name__ = pthread_sigmask.__name__
    kept.__doc__ = pthread_sigmask.__doc__
    return kept

_signal.pthread_sigmask = _keeping_panel_signals(_signal.pthread_sigmask)
subprocess._USE_VFORK = False
