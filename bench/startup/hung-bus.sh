#!/bin/sh
# Start-up to the window's first map with a session bus that takes connections and never
# answers, for the program and for a bare Qt window, under Xvfb: the seconds each took, and
# their ratio. A bus that completes the handshake and answers no call holds the bare window
# for libdbus's 25 s default at each of its calls; one that never completes the handshake
# holds it for good, and its wait is cut at LIMIT seconds.
# usage: hung-bus.sh PROGRAM BARE_WINDOW WITH_XVFB [LIMIT]
set -u
program=$1 bare=$2 withXvfb=$3 limit=${4:-150}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
chmod 700 "$work"
bus=
trap '[ -z "$bus" ] || kill "$bus" 2>/dev/null; rm -rf "$work"' EXIT

# timeToWindow PROGRAM CLASS: seconds from the start until a window of that X11 class is
# mapped, or "more than LIMIT".
timeToWindow() {
    "$withXvfb" 1280x1024x24 sh -c '
        start=$(date +%s.%N)
        env DBUS_SESSION_BUS_ADDRESS="unix:path=$1/bus" XDG_RUNTIME_DIR="$1" QT_QPA_PLATFORM=xcb "$2" \
            >/dev/null 2>&1 </dev/null &
        client=$!
        tries=$(($4 * 100))
        until xdotool search --onlyvisible --class "$3" >/dev/null 2>&1; do
            tries=$((tries - 1))
            [ "$tries" -gt 0 ] || { kill "$client" 2>/dev/null; echo "more than $4"; exit; }
            sleep 0.01
        done
        end=$(date +%s.%N)
        kill "$client" 2>/dev/null
        awk "BEGIN { print $end - $start }"' sh "$work" "$1" "$2" "$limit"
}

for mode in --handshake ""; do
    rm -f "$work/bus" "$work/ready"
    python3 "$here/../../tests/window/silent_bus.py" "$work/bus" "$work/ready" $mode &
    bus=$!
    until [ -e "$work/ready" ]; do sleep 0.05; done
    velmora=$(timeToWindow "$program" '^velmora-sms$')
    floor=$(timeToWindow "$bare" '^bare-window$')
    kill "$bus"
    wait "$bus" 2>/dev/null
    bus=
    case $mode in
        --handshake) what="the handshake done, no call answered" ;;
        *) what="not even the handshake answered" ;;
    esac
    awk -v what="$what" -v velmora="$velmora" -v floor="$floor" 'BEGIN {
        ratio = floor ~ /^more/ ? "" : sprintf(" (%.3fx)", velmora / floor)
        printf "to the window, a session bus with %s: velmora-sms %.2f s, bare Qt window %s s%s\n",
            what, velmora, floor, ratio }'
done
