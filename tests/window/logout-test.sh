#!/bin/sh
# A logout through a session manager of the test's own (xsmp-manager): asked to save with
# the question allowed, the program asks "Vuoi veramente uscire?" at once; Sì lets the
# session end it without asking again, No cancels the logout and the program goes on. With
# no question allowed it answers at once and ends with the session. Runs under an X server.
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

# logout NAME KEYS EXPECTED STYLE...: one session of the program, each question answered by
# the next of KEYS (alt+s for Sì, alt+n for No), the manager's account compared with EXPECTED.
logout() {
    name=$1 keys=$2 want=$3
    shift 3
    out="$runtime/$name.out"
    : >"$out"
    "$manager" "$@" -- "$program" >"$out" 2>"$runtime/$name.err" &
    pid=$!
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

logout yes alt+s "$asksAndEnds" any
logout no alt+n "$asksAndCancels
still-running" any
logout no-then-yes "alt+n alt+s" "$asksAndCancels
${asksAndEnds#registered
}" any any
for style in none errors; do
    logout "$style" "" "registered
save-yourself $style
save-yourself-done success
die
exited 0" "$style"
done
exit $failed
