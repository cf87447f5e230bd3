#!/bin/sh
# make bench-gnome: the program installed into a prefix of its own, beside a bare Qt window and
# one with the same widgets and no logic, in
# a headless GNOME 43 session (scripts/with-gnome): both through GNOME's Xwayland, the way the
# program takes there, with the program finding no dictionary too, then both as native Wayland
# clients, the way it does not.
# usage: gnome-bench.sh BUILD_DIR RUNS
set -eu
build=$1
runs=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cp "$build/bin/bare-window" "$build/bin/same-widgets-window" "$build/bin/velmora-sms-without-dictionary" "$root/bench/startup/gnome_startup.py" "$work/"
# As root the session runs as nobody.
chmod -R a+rX "$work"
# GIO takes a desktop file only where its Exec is on PATH.
XDG_DATA_DIRS="$work/prefix/share:/usr/local/share:/usr/share" PATH="$work/prefix/bin:$PATH" "$root/scripts/with-gnome" \
    /usr/bin/python3 "$work/gnome_startup.py" "$runs" \
    "bare-window=$work/bare-window:xcb" "same-widgets-window=$work/same-widgets-window:xcb" \
    "velmora-sms=$work/prefix/bin/velmora-sms" \
    "velmora-sms-without-dictionary=$work/velmora-sms-without-dictionary" \
    "bare-window (wayland)=$work/bare-window:wayland" "velmora-sms (wayland)=$work/prefix/bin/velmora-sms:wayland"
