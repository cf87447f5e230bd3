#!/usr/bin/env bash
# Runs the program under a virtual X server with a session bus and the AT-SPI registry, as a
# desktop with a screen reader has them, and reads what it exposes with atspi_check.py.
set -euo pipefail
program=$1
check=$(dirname "$0")/atspi_check.py

run() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    # Qt turns its AT-SPI bridge on when a screen reader says so on the bus; nothing says so here.
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" &
    local pid=$!
    local status=0
    /usr/bin/python3 "$check" || status=$?
    kill "$pid" 2>/dev/null || true
    return "$status"
}

# A child bash does not see this one's functions: pass the text.
exec "$(dirname "$0")/../../scripts/with-xvfb" 800x600x24 dbus-run-session -- \
    bash -c "$(declare -f run)"'; program=$1 check=$2 run' run "$program" "$check"
