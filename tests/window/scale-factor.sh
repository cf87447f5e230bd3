#!/bin/sh
# A scale factor out of all reason is set aside in one line on stderr, and the window starts
# and stays; a sensible one is taken without a word. The window runs until it is killed.
# usage: scale-factor.sh PROGRAM
set -u
program=$1
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
failed=0
pids=

# Each case runs beside the others, and says by its status whether it held.
expect() {
    variable=$1 value=$2 want=$3
    out=$(env XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen "$variable=$value" \
        timeout 3 "$program" 2>&1 </dev/null)
    status=$?
    if [ "$status" -ne 124 ] || [ "$out" != "$want" ]; then
        echo "scale-factor: with $variable=$value: status $status, said:" >&2
        printf '%s\n' "$out" >&2
        echo "scale-factor: wanted it still running after 3 s (status 124), having said: $want" >&2
        return 1
    fi
}

run() {
    expect "$@" &
    pids="$pids $!"
}

ignored() {
    run "$1" "$2" "velmora-sms: $1=$2 ignorato: un fattore di scala va da 1/16 a 16"
}

ignored QT_SCALE_FACTOR -2
ignored QT_SCALE_FACTOR 0
ignored QT_SCALE_FACTOR nan
ignored QT_SCALE_FACTOR 1e6
ignored QT_SCREEN_SCALE_FACTORS 1e5
ignored QT_SCREEN_SCALE_FACTORS "screen=-2;2"
run QT_SCALE_FACTOR 2 ""
run QT_SCALE_FACTOR 16 ""
run QT_SCALE_FACTOR 0.0625 ""
run QT_SCALE_FACTOR abc ""
for pid in $pids; do
    wait "$pid" || failed=1
done
exit $failed
