#!/usr/bin/env bash
# Runs a check of what Orca says of the program (orca_check.py unless another is given) on a
# virtual X server with its own session bus, as a desktop with a screen reader has them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
check=${2:-$here/orca_check.py}
exec "$here/../../scripts/with-xvfb" 1280x1024x24 dbus-run-session -- \
    env PYTHONPATH="$here" /usr/bin/python3 "$check" "$program"
