#!/usr/bin/env bash
# Run under an X server of its own (scripts/with-xvfb): starts PROGRAM, waits for its first top-level window that has a
# WM_CLASS and prints that class as "instance class", then stops the program.
#
#     wm-class.sh PROGRAM
set -euo pipefail

"$1" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || { echo "wm-class: $1 ended early" >&2; exit 1; }
    found=$(xwininfo -root -children | sed -nE 's/.*: \("([^"]+)" "([^"]+)"\).*/\1 \2/p' | head -n 1)
    if [[ -n $found ]]; then
        echo "$found"
        exit 0
    fi
    sleep 0.1
done
echo "wm-class: no window with a WM_CLASS appeared" >&2
exit 1
