#!/bin/sh
# A session bus that takes connections and answers nothing, before its handshake or after
# it: the window comes up all the same, well before libdbus's 25 s wait would have let it,
# and the program says once why no logout will be asked about and no screen reader will
# reach it. Runs under an X server.
# usage: hung-bus.sh PROGRAM
set -u
program=$1
here=$(dirname "$0")
. "$here/waitfor.sh"
work=$(mktemp -d)
chmod 700 "$work"
bus=
client=
trap '[ -z "$client" ] || kill "$client" 2>/dev/null; [ -z "$bus" ] || kill "$bus" 2>/dev/null; rm -rf "$work"' EXIT
failed=0

shown() {
    xdotool search --onlyvisible --name '^Velmora SMS' >/dev/null 2>&1
}

for mode in "" --handshake; do
    rm -f "$work/bus" "$work/ready"
    python3 "$here/silent_bus.py" "$work/bus" "$work/ready" $mode &
    bus=$!
    waitFor 10 test -e "$work/ready" || { echo "hung-bus: the silent bus did not start" >&2; exit 1; }
    env DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb \
        "$program" 2>"$work/said" </dev/null &
    client=$!
    # The first 25 s wait would be over at 25 s; the window's own start takes a fraction of one.
    if ! waitFor 10 shown; then
        echo "hung-bus: ${mode:-silent}: no window within 10 s" >&2
        failed=1
    fi
    lines=$(grep -c '^velmora-sms:' "$work/said")
    if [ "$lines" -ne 1 ] || ! grep -q "il bus di sessione non risponde" "$work/said"; then
        echo "hung-bus: ${mode:-silent}: the program said:" >&2
        cat "$work/said" >&2
        failed=1
    fi
    kill "$client" "$bus" 2>/dev/null
    wait "$client" "$bus" 2>/dev/null
    client= bus=
done
exit $failed
