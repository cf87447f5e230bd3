#!/bin/sh
# Runs a QtTest program under Wine, in the Wine prefix and with the settings that the
# environment gives, and prints its report. QtTest on Windows writes a report meant for
# standard output to the debugger instead where no console is attached, as under ctest, so it
# goes to a file, printed once the program ends.
#     wine-qttest.sh PROGRAM.exe [ARGUMENT...]
# Without address randomisation, as cmake/mingw-w64-x86_64.cmake says why.
set -eu
program=$1
shift
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
setarch -R wine "$program" -o "Z:$report,txt" "$@" || status=$?
cat "$report"
exit "$status"
