#!/bin/sh
# Runs a command under Wine on the current X display, in a Wine prefix made afresh for it,
# whose server and desktop start on that display:
#     wine-desktop.sh PREFIX COMMAND [ARGUMENT...]
set -eu
prefix=$1
shift
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# Its services stay up until the end, as cmake/wine-server.sh says why.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
setarch -R wine wineboot --init </dev/null >/dev/null 2>&1
"$@"
