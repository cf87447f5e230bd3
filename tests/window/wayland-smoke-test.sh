#!/bin/sh
# The program as a Wayland client of a headless Weston: its window gets the desktop file's
# name as its app_id, comes up whole with the frame Qt draws, and its contents are, pixel
# for pixel, what the same program draws on X11 (under Xvfb). It says nothing on stderr.
# Weston's output is just the size of the panel and the window's frame, so that the shell
# places the window at the panel's foot: WIDTH x HEIGHT as passed to with-weston.
# usage: with-weston --debug --width=W --height=H wayland-smoke-test.sh PROGRAM APPLICATIONS WITH_XVFB
set -u
program=$1
applications=$2
withXvfb=$3
. "$(dirname "$0")/wayland-client.sh"
failed=0
fail() {
    echo "wayland-smoke-test: $*" >&2
    failed=1
}

# The count box of the last slot blinks: its corner of the window is left out of the
# comparison.
blink=0,220,36,254

# On X11, with no window manager, the window's contents are at the screen's corner.
"$withXvfb" 1280x1024x24 sh -c '
    QT_QPA_PLATFORM=xcb "$1" </dev/null 2>/dev/null &
    pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Velmora SMS" | head -n 1)
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+0+0" +repage "$2.full.png"
    convert "$2.full.png" -fill black -draw "rectangle $4" "$2"
    echo "$WIDTH $HEIGHT" >"$3"
    kill "$pid"' sh "$program" "$work/x11.png" "$work/x11-size" "$blink"
read -r width height <"$work/x11-size" || { echo "wayland-smoke-test: no window on X11" >&2; exit 1; }

startClient "$program"
if ! waitFor 60 logHas "$log" '-> wl_surface@[0-9]+\.commit'; then
    saidBesides "$log" >&2
    fail "no window came up"
    exit 1
fi

desktopFile=$(cd "$applications" && ls ./*.desktop)
appId=$(basename "$desktopFile" .desktop)
logHas "$log" "-> xdg_toplevel@[0-9]+\.set_app_id\(\"$appId\"\)" || fail "no set_app_id(\"$appId\"):
$(grep set_app_id "$log")"

# The frame around the contents, from the window geometry the program gives: as wide on
# the left as on the right and the bottom, the title bar above.
frame=$(grep -oE 'set_window_geometry\(0, 0, [0-9]+, [0-9]+\)' "$log" | tail -n 1 | tr -cs '0-9' ' ')
set -- $frame
frameWidth=$3 frameHeight=$4
side=$(((frameWidth - width) / 2))
top=$((frameHeight - height - side))
[ "$top" -gt "$side" ] || fail "no title bar: frame ${frameWidth}x$frameHeight around ${width}x$height"

# Weston shows the latest frame at its next repaint: until then a screenshot may show less.
shoot() {
    rm -f "$work"/wayland-screenshot*.png
    (cd "$work" && weston-screenshooter) || return 1
    shot=$(ls "$work"/wayland-screenshot*.png) || return 1
    panel=$(identify -format %h "$shot")
    panel=$((panel - frameHeight))
    convert "$shot" -crop "${width}x${height}+$side+$((panel + top))" +repage \
        -fill black -draw "rectangle $blink" "$work/wayland.png"
    differ=$(compare -metric AE "$work/x11.png" "$work/wayland.png" null: 2>&1)
    [ "$differ" = 0 ]
}
waitFor 30 shoot || fail "the window on Wayland is not as on X11: $differ pixels differ (top $top, side $side)"

said=$(saidBesides "$log")
[ -z "$said" ] || fail "it said on Wayland:
$said"
exit $failed
