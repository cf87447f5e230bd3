#!/bin/sh
# PROGRAM as the one client of xsmp-manager, which asks it nothing: the test passes where the
# manager saw the program end with 0.
# usage: under-xsmp-manager.sh MANAGER PROGRAM
set -u
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
out=$(XSMP_MANAGER_START_AFTER="$runtime/never" "$1" none -- "$2")
echo "$out"
echo "$out" | grep -qx 'exited 0'
