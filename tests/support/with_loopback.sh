#!/bin/sh
# Started by CTest through unshare in a network namespace of the suite's own:
# brings its loopback up, then becomes the suite.
#
#   unshare -n sh with_loopback.sh <suite> [arguments...]
PATH="$PATH:/usr/sbin:/sbin"
ip link set lo up || exit 1
exec "$@"
