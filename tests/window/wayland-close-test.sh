#!/bin/sh
# The close question on Wayland, under Weston's X11 backend, which has a seat: a click on the
# close button of the frame Qt draws asks "Vuoi veramente uscire?"; No (Alt+N) keeps the
# window open, Sì (Alt+S) ends the program with status 0. The program's protocol log tells
# when the question box is up and has the keyboard.
# Weston's output holds its panel and the window's frame, so that the shell places the
# window at the panel's foot, its close button at CLOSE_X, CLOSE_Y.
# usage: with-weston --x11 --width=W --height=H wayland-close-test.sh PROGRAM CLOSE_X CLOSE_Y
set -u
program=$1
closeX=$2
closeY=$3
. "$(dirname "$0")/wayland-client.sh"

fail() {
    echo "wayland-close-test: $*" >&2
    saidBesides "$log" >&2
    exit 1
}

# The surface of the program's Nth xdg surface: its window first, then each question box.
surface() {
    grep -oE -- '-> xdg_wm_base@[0-9]+\.get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+\)' "$log" |
        sed -n "${1}p" | grep -oE 'wl_surface@[0-9]+'
}

hasKeyboard() {
    box=$(surface "$1")
    [ -n "$box" ] && logHas "$log" "wl_keyboard@[0-9]+\.enter\([0-9]+, $box,"
}

# ask N KEY: a click on the close button brings up the Nth question box, which gets KEY.
ask() {
    xdotool mousemove "$closeX" "$closeY" click 1
    waitFor 30 hasKeyboard "$1" || fail "no question box $(($1 - 1)) with the keyboard"
    xdotool key "$2"
}

startClient "$program"
waitFor 60 logHas "$log" '-> wl_surface@[0-9]+\.commit' || fail "no window came up"
ask 2 alt+n
# The box goes and the window stays.
waitFor 30 logHas "$log" '-> xdg_toplevel@[0-9]+\.destroy' || fail "the box stayed after No"
sleep 0.5
kill -0 "$client" 2>/dev/null || fail "No ended the program"
logHas "$log" '-> xdg_toplevel@[0-9]+\.destroy' 2 && fail "No closed the window"
ask 3 alt+s
wait "$client"
status=$?
client=
[ "$status" -eq 0 ] || fail "Sì ended the program with status $status"
exit 0
