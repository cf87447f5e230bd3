#!/bin/sh
# With no display to open, the program says so in one line on stderr and ends with status 1,
# on X11, on Wayland, and on both in turn as Qt tries them. Where the first fails and the
# second opens, it says so in one line and starts.
# usage: no-display.sh PROGRAM WITH_XVFB
set -u
program=$1
withXvfb=$2
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
failed=0

run() {
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" "$@"
}

# expect WANTED PLATFORMS [VARIABLE=VALUE...]
expect() {
    want=$1 platforms=$2
    shift 2
    out=$(run QT_QPA_PLATFORM="$platforms" "$@" "$program" 2>&1 </dev/null)
    status=$?
    if [ "$status" -ne 1 ] || [ "$out" != "$want" ]; then
        echo "no-display: on $platforms with $*: status $status, said:" >&2
        printf '%s\n' "$out" >&2
        echo "no-display: wanted status 1 and: $want" >&2
        failed=1
    fi
}

x11Unset="nessuno schermo a cui collegarsi (DISPLAY non impostato)"
waylandAt="nessun compositore Wayland a cui collegarsi su WAYLAND_DISPLAY=wayland-none"
expect "velmora-sms: $x11Unset" xcb
expect "velmora-sms: nessuno schermo a cui collegarsi su DISPLAY=:9999" xcb DISPLAY=:9999
expect "velmora-sms: nessun compositore Wayland a cui collegarsi (WAYLAND_DISPLAY non impostato)" wayland
expect "velmora-sms: $waylandAt" wayland WAYLAND_DISPLAY=wayland-none
expect "velmora-sms: $waylandAt; $x11Unset" "wayland;xcb" WAYLAND_DISPLAY=wayland-none

# Wayland fails, X11 opens: the window comes up, and the line says both.
said="$runtime/said"
"$withXvfb" 1280x1024x24 sh -c '
    XDISPLAY=$DISPLAY
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$1" DISPLAY="$XDISPLAY" \
        QT_QPA_PLATFORM="wayland;xcb" WAYLAND_DISPLAY=wayland-none "$2" 2>"$3" </dev/null &
    pid=$!
    timeout 60 xdotool search --sync --onlyvisible --name "^Velmora SMS" >/dev/null
    found=$?
    kill "$pid"
    wait "$pid"
    exit $found' sh "$runtime" "$program" "$said"
found=$?
want="velmora-sms: $waylandAt; si apre su X11"
# The test's session has no session manager to ask at logout, and the program says so too.
if [ "$found" -ne 0 ] || [ "$(grep -v '^velmora-sms: nessun gestore della sessione' "$said")" != "$want" ]; then
    echo "no-display: falling back to X11, window found: $found, said:" >&2
    cat "$said" >&2
    echo "no-display: wanted: $want" >&2
    failed=1
fi
exit $failed
