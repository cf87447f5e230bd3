#!/bin/sh
# The program installed into a prefix of the test's own, in a real GNOME 43 session
# (scripts/with-gnome) at scale 1, then in another at GNOME's integer scale 2, or with
# --startup its start-up alone: what gnome_session_check.py checks. The screenshots stay in
# PICTURES; GNOME's logs are printed on a failure. A QT_QPA_PLATFORM given goes to the program.
# usage: gnome-session-test.sh BUILD_DIR WITH_GNOME APP_ID TITLE PICTURES [--startup]
set -u
build=$1
withGnome=$2
appId=$3
title=$4
pictures=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "gnome-session-test: $*" >&2
    for logs in "$work"/logs-*; do
        [ -d "$logs" ] || continue
        echo "---- GNOME's log, $(basename "$logs")" >&2
        tail -n 80 "$logs/gnome-session.log" >&2
    done
    exit 1
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
# As root the session runs as nobody, who must read all of it and write the pictures.
cp "$(dirname "$0")/gnome_session_check.py" "$work/"
chmod -R a+rX "$work"
mkdir -m 777 "$work/pictures"
mkdir -p "$pictures"
rm -rf "$pictures"/*.png "$pictures"/*.err "$pictures"/logs-*

# GIO takes a desktop file only where its Exec is on PATH.
inGnome() {
    scale=$1
    shift
    XDG_DATA_DIRS="$work/prefix/share:/usr/local/share:/usr/share" PATH="$work/prefix/bin:$PATH" \
        "$withGnome" --scale "$scale" --keep "$work/logs-$scale" \
        env ${QT_QPA_PLATFORM:+QT_QPA_PLATFORM="$QT_QPA_PLATFORM"} /usr/bin/python3 "$work/gnome_session_check.py" \
        --program "$work/prefix/bin/velmora-sms" --app-id "$appId" --title "$title" \
        --pictures "$work/pictures" --scale "$scale" "$@"
}

status=0
if [ "${6:-}" = --startup ]; then
    inGnome 1 --startup || status=1
else
    inGnome 1 || status=1
    if [ -f "$work/pictures/size-1x.txt" ]; then
        inGnome 2 --size-at-1x "$(cat "$work/pictures/size-1x.txt")" || status=1
    fi
fi
cp "$work"/pictures/*.png "$work"/pictures/*.err "$pictures"/ 2>/dev/null
cp -r "$work"/logs-* "$pictures"/ 2>/dev/null
[ "$status" -eq 0 ] || fail "see above; the screenshots and GNOME's whole logs are in $pictures"
exit 0
