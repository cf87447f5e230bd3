#!/usr/bin/env bash
# Runs a benchmark with Qt's accessibility bridge on, as any AT-SPI client turns it on: under
# Xvfb with its own session bus and the AT-SPI bus, with a client listening to what a screen
# reader listens to (atspi-listener.py), on the xcb platform.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

run() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    local launcher=$!
    coproc listener { exec /usr/bin/python3 "$here/atspi-listener.py"; }
    local line
    read -r -t 60 line <&"${listener[0]}" && [[ $line == listening ]] || { echo "bridge-on: no AT-SPI client" >&2; exit 1; }
    local status=0
    QT_QPA_PLATFORM=xcb VELMORA_BENCH_BRIDGE=1 "$@" || status=$?
    kill "$listener_PID" "$launcher" 2>/dev/null || true
    return "$status"
}

exec "$here/../../scripts/with-xvfb" 1280x1024x24 dbus-run-session -- \
    bash -c "$(declare -f run)"'; here=$1; shift; run "$@"' run "$here" "$@"
