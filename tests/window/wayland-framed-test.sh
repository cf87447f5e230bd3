#!/bin/sh
# The program on a compositor that draws the windows' frames itself (sway, headless, with
# pixman): it stays a Wayland client, asks for the compositor's frame, draws none of its own, loads no EGL driver,
# and says nothing on stderr. sway refuses to run as root, so as root both run as nobody,
# the program copied where nobody can read it.
# usage: wayland-framed-test.sh PROGRAM
set -u
. "$(dirname "$0")/wayland-client.sh"
program=$work/velmora-sms
cp "$1" "$program"
chmod 755 "$work" "$program"
runtime=$work/runtime
mkdir -m 700 "$runtime"
asUser=
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$runtime"
    asUser="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
compositor=
trap '[ -z "$client" ] || kill "$client" 2>/dev/null; [ -z "$compositor" ] || kill "$compositor"; rm -rf "$work"' EXIT

fail() {
    echo "wayland-framed-test: $*" >&2
    [ ! -f "$log" ] || saidBesides "$log" >&2
    exit 1
}

: >"$work/sway.config"
$asUser env XDG_RUNTIME_DIR="$runtime" HOME="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway --config "$work/sway.config" >"$work/sway.log" 2>&1 </dev/null &
compositor=$!
socketUp() {
    socket=$(cd "$runtime" && ls wayland-* 2>/dev/null | grep -v lock | head -n 1)
    [ -n "$socket" ]
}
waitFor 60 socketUp || { cat "$work/sway.log" >&2; fail "sway did not start"; }

: >"$log"
chmod 666 "$log"
# As a Wayland session starts it: the session's type says Wayland, and no platform is chosen.
# Launched as GNOME 43 launches, with the X11 start-up id alone, which ends the launch's busy
# pointer only once the window is activated with it as its token.
$asUser env -u QT_QPA_PLATFORM -u XDG_ACTIVATION_TOKEN XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    XDG_SESSION_TYPE=wayland DESKTOP_STARTUP_ID=velmora-launch-1 WAYLAND_DEBUG=client "$program" 2>"$log" </dev/null &
client=$!
waitFor 60 logHas "$log" '-> wl_surface@[0-9]+\.commit' || fail "no window came up"
waitFor 30 logHas "$log" '-> xdg_activation_v1@[0-9]+\.activate\("velmora-launch-1", wl_surface@' ||
    fail "the start-up sequence not completed: $(grep xdg_activation "$log")"
[ "$(grep -c 'xdg_activation_v1@[0-9]*\.activate' "$log")" -eq 1 ] || fail "activated more than once"
# Mode 2 is server-side.
waitFor 30 logHas "$log" 'zxdg_toplevel_decoration_v1@[0-9]+\.configure\(2\)' || fail "no frame of the compositor's"
sleep 0.5
# setpriv runs the program in its own process.
grep -qE 'libEGL_mesa|libLLVM' "/proc/$client/maps" && fail "EGL loaded: $(grep -oE '[^ ]*(libEGL_mesa|libLLVM)[^ ]*' "/proc/$client/maps" | sort -u)"
# No frame of Qt's around the window: its geometry is its fixed size.
size=$(grep -oE 'set_max_size\([0-9]+, [0-9]+\)' "$log" | head -n 1 | grep -oE '[0-9]+, [0-9]+')
logHas "$log" "set_window_geometry\(0, 0, $size\)" || fail "a frame of Qt's around $size: $(grep set_window_geometry "$log")"
said=$(saidBesides "$log")
[ -z "$said" ] || fail "it said: $said"
exit 0
