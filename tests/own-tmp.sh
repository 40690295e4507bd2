#!/bin/sh
# own-tmp.sh <program> [arguments]: runs the program with a /tmp of its own,
# an empty tmpfs in a mount namespace of its own that ends with it, so that
# what it keeps there (the single-instance socket, Xvfb's lock files) meets
# no other run. `own-tmp.sh true` tells whether the system allows it: a
# chroot (no mount point at /), a container without CAP_SYS_ADMIN and a user
# other than root refuse it.
exec unshare -m --propagation private sh -c 'mount -t tmpfs own-tmp /tmp && exec "$0" "$@"' "$@"
