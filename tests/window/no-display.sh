#!/bin/sh
# With no display to open, the program says so in one line on stderr and ends with status 1.
# usage: no-display.sh PROGRAM
set -u
program=$1
failed=0

expect() {
    want=$1
    shift
    out=$(env -u WAYLAND_DISPLAY "$@" QT_QPA_PLATFORM=xcb "$program" 2>&1 </dev/null)
    status=$?
    if [ "$status" -ne 1 ] || [ "$out" != "$want" ]; then
        echo "no-display: with $*: status $status, said:" >&2
        printf '%s\n' "$out" >&2
        echo "no-display: wanted status 1 and: $want" >&2
        failed=1
    fi
}

expect "velmora-sms: nessuno schermo a cui collegarsi (DISPLAY non impostato)" -u DISPLAY
expect "velmora-sms: nessuno schermo a cui collegarsi su DISPLAY=:9999" DISPLAY=:9999
exit $failed
