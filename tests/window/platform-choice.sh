#!/bin/sh
# The platform the program opens on in a Wayland session that the user has not sent
# elsewhere (XDG_SESSION_TYPE=wayland, QT_QPA_PLATFORM unset), on Weston, which draws no
# frames: through Weston's own Xwayland, as an X11 client; natively where the user asks for
# Wayland; natively too where the only X server is the one Weston itself runs inside.
# usage: platform-choice.sh PROGRAM WITH_XVFB
set -u
program=$1
withXvfb=$2
. "$(dirname "$0")/waitfor.sh"
work=$(mktemp -d)
chmod 700 "$work"
compositor=
trap '[ -z "$compositor" ] || kill "$compositor" 2>/dev/null; rm -rf "$work"' EXIT
failed=0

fail() {
    echo "platform-choice: $*" >&2
    failed=1
}

socketUp() {
    [ -S "$work/wayland-choice" ]
}

# startWeston [OPTION...]: a headless Weston, its X display (with --xwayland) in $xdisplay.
startWeston() {
    XDG_RUNTIME_DIR=$work weston --no-config --idle-time=0 --socket=wayland-choice \
        --backend=headless-backend.so --use-pixman "$@" >"$work/weston.log" 2>&1 </dev/null &
    compositor=$!
    waitFor 30 socketUp || { cat "$work/weston.log" >&2; exit 1; }
    xdisplay=$(grep -oE 'xserver listening on display :[0-9]+' "$work/weston.log" | grep -oE ':[0-9]+$')
}

stopWeston() {
    kill "$compositor" 2>/dev/null
    wait "$compositor" 2>/dev/null
    compositor=
}

xWindow() {
    DISPLAY=$1 xdotool search --name '^Velmora SMS' >/dev/null 2>&1
}

waylandWindow() {
    grep -qE -- '-> xdg_surface@[0-9]+\.get_toplevel' "$work/client.log"
}

# run CASE WANTED [VARIABLE=VALUE...]: the program in the session, WANTED x11 or wayland,
# checked by where its window is and which of Qt's platform plugins it loaded.
run() {
    name=$1 wanted=$2
    shift 2
    env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=wayland-choice XDG_SESSION_TYPE=wayland \
        WAYLAND_DEBUG=client "$@" "$program" 2>"$work/client.log" </dev/null &
    client=$!
    if [ "$wanted" = x11 ]; then
        waitFor 20 xWindow "$xdisplay" || fail "$name: no window on Xwayland's display $xdisplay"
        waylandWindow && fail "$name: a Wayland toplevel as well"
    else
        waitFor 20 waylandWindow || fail "$name: no Wayland toplevel"
    fi
    plugins=$(grep -oE 'libqxcb\.so|libqwayland-generic\.so' "/proc/$client/maps" | sort -u | tr '\n' ' ')
    case $wanted in
        x11) [ "$plugins" = "libqxcb.so " ] || fail "$name: loaded $plugins" ;;
        wayland) [ "$plugins" = "libqwayland-generic.so " ] || fail "$name: loaded $plugins" ;;
    esac
    kill "$client" 2>/dev/null
    wait "$client" 2>/dev/null
}

startWeston --xwayland
[ -n "$xdisplay" ] || { cat "$work/weston.log" >&2; exit 1; }
run "Weston with Xwayland" x11 DISPLAY="$xdisplay"
run "Weston with Xwayland, Wayland asked for" wayland DISPLAY="$xdisplay" QT_QPA_PLATFORM=wayland
stopWeston

# Weston inside an X server of its own, as with Weston's X11 back end: that server is no
# Xwayland.
startWeston
"$withXvfb" 640x480x24 sh -c 'echo "$DISPLAY" >"$1/outer"; until [ -e "$1/done" ]; do sleep 0.1; done' sh "$work" &
outer=$!
waitFor 20 test -s "$work/outer" || fail "no outer X server"
run "Weston beside another X server" wayland DISPLAY="$(cat "$work/outer")"
: >"$work/done"
wait "$outer"
stopWeston
exit $failed
