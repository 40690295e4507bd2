#!/bin/sh
# own-tmp.sh <program> [arguments]: runs the program with a /tmp of its own,
# an empty tmpfs in a mount namespace of its own that ends with it, so that
# what it keeps there (the single-instance socket, Xvfb's lock files) meets
# no other run.
#
# Where the system refuses that (a chroot, a container without CAP_SYS_ADMIN,
# a user other than root), the program runs with the machine's /tmp, alone:
# it waits for a lock on /tmp/tavrik_lx.sock.lock that every such run takes,
# and holds it until it ends (the program and its children keep the lock's
# file descriptor). `own-tmp.sh --allowed` tells which of the two it is: 0
# for a /tmp of its own. LAVORIX_OWN_TMP_REFUSED=1 takes the second way where
# the first is allowed too, to test it.
own_tmp='mount -t tmpfs own-tmp /tmp && exec "$0" "$@"'
allowed() {
  [ -z "$LAVORIX_OWN_TMP_REFUSED" ] &&
    unshare -m --propagation private sh -c "$own_tmp" true >/dev/null 2>&1
}

if [ "$1" = --allowed ]; then
  allowed
  exit
fi
if allowed; then
  exec unshare -m --propagation private sh -c "$own_tmp" "$@"
fi
lock=/tmp/tavrik_lx.sock.lock
# Created for all users; opened for reading, which flock needs and any user may.
(umask 0; : >>"$lock") 2>/dev/null
exec 9<"$lock" || exit 1
flock 9 || exit 1
exec "$@"
