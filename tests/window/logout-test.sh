#!/bin/sh
# A logout through a session manager of the test's own (xsmp-manager): asked to save with
# the question allowed while a slot holds a message, the program asks "Vuoi veramente
# uscire?" at once; Sì lets the session end it without asking again, No cancels the logout
# and the program goes on. With no question allowed, or no message to lose, it answers at
# once and ends with the session. Runs under an X server.
# usage: logout-test.sh MANAGER PROGRAM
set -u
manager=$1
program=$2
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
failed=0

# The question box: the program's window that stands over another.
questionBox() {
    for window in $(xdotool search --onlyvisible --name '^Velmora SMS' 2>/dev/null); do
        if xprop -id "$window" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; then
            echo "$window"
            return
        fi
    done
}

. "$(dirname "$0")/waitfor.sh"

focused() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

asked() {
    [ "$(grep -c '^interact-request$' "$1")" -ge "$2" ]
}

boxShown() {
    box=$(questionBox)
    [ -n "$box" ]
}

mainWindow() {
    window=$(xdotool search --onlyvisible --name '^Velmora SMS' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}

# logout NAME MESSAGE KEYS EXPECTED STYLE...: one session of the program, MESSAGE (if any)
# typed over the first slot's text before the logout, each question answered by the next of
# KEYS (alt+s for Sì, alt+n for No), the manager's account compared with EXPECTED.
logout() {
    name=$1 message=$2 keys=$3 want=$4
    shift 4
    out="$runtime/$name.out"
    go="$runtime/$name.go"
    : >"$out"
    XSMP_MANAGER_START_AFTER=$go "$manager" "$@" -- "$program" >"$out" 2>"$runtime/$name.err" &
    pid=$!
    if waitFor 20 mainWindow; then
        if [ -n "$message" ]; then
            xdotool windowfocus --sync "$window"
            waitFor 10 focused "$window"
            # The focus starts in the maximum field; the first slot is next.
            xdotool key Tab ctrl+a
            xdotool type "$message"
        fi
    else
        echo "logout-test: $name: no window" >&2
    fi
    : >"$go"
    count=0
    for key in $keys; do
        count=$((count + 1))
        if waitFor 10 asked "$out" "$count" && waitFor 10 boxShown; then
            # The program gives the box the focus itself; a key that came before would go
            # to the window under it.
            waitFor 10 focused "$box"
            xdotool key "$key"
        else
            echo "logout-test: $name: no question box for answer $count" >&2
        fi
    done
    wait "$pid"
    got=$(cat "$out")
    if [ "$got" != "$want" ]; then
        echo "logout-test: $name: the session went:" >&2
        printf '%s\n' "$got" >&2
        echo "logout-test: $name: wanted:" >&2
        printf '%s\n' "$want" >&2
        grep -v XDG_RUNTIME_DIR "$runtime/$name.err" >&2
        failed=1
    fi
}

asksAndEnds="registered
save-yourself any
interact-request
interact-done go-on
save-yourself-done success
die
exited 0"
asksAndCancels="registered
save-yourself any
interact-request
interact-done cancel
save-yourself-done failure
shutdown-cancelled"

logout yes Ciao alt+s "$asksAndEnds" any
logout no Ciao alt+n "$asksAndCancels
still-running" any
logout no-then-yes Ciao "alt+n alt+s" "$asksAndCancels
${asksAndEnds#registered
}" any any
for style in none errors; do
    logout "$style" Ciao "" "registered
save-yourself $style
save-yourself-done success
die
exited 0" "$style"
done
logout nothing-to-lose "" "" "registered
save-yourself any
save-yourself-done success
die
exited 0" any
exit $failed
