#!/bin/sh
# `start`: one Wine server for a whole test run, kept with its services until `stop`. Left
# to itself the server ends its services whenever no test is running, and a test that starts
# just then now and then fails before main ("recvmsg: Connection reset by peer"). Nothing of
# theirs writes to ctest's pipes, or ctest would wait for them. WINEPREFIX comes from ctest.
set -e
case $1 in
start)
    # A server left running, the listing's among them, ends first.
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    setarch -R wine wineboot --init </dev/null >/dev/null 2>&1
    ;;
stop)
    wineserver -k
    ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
