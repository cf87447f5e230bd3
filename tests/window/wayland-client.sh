# Sourced by the tests that run the program as a Wayland client under scripts/with-weston:
# the program started with its protocol log, and waits on what that log shows.

. "$(dirname "$0")/waitfor.sh"

# A folder for the test's files, LOG for the program's, and the program ended with the test.
work=$(mktemp -d)
log=$work/client.log
client=
trap '[ -z "$client" ] || kill "$client" 2>/dev/null; rm -rf "$work"' EXIT

# startClient PROGRAM: the program in the background, its pid in $client, its requests and
# events (WAYLAND_DEBUG) and whatever else it says in $log.
startClient() {
    WAYLAND_DEBUG=client "$1" 2>"$log" </dev/null &
    client=$!
}

# logHas LOG PATTERN [COUNT]: whether LOG has at least COUNT lines (1 unless given) that
# match the extended regular expression.
logHas() {
    [ "$(grep -cE -- "$2" "$1")" -ge "${3:-1}" ]
}

# The toplevels the program has made, the first its window.
toplevels() {
    logHas "$1" '-> xdg_surface@[0-9]+\.get_toplevel' "$2"
}

# What the program said that is not its protocol log, nor that the test's session has no
# session manager to ask at logout.
saidBesides() {
    grep -v -e '^\[ *[0-9]*\.[0-9]*\] ' -e '^velmora-sms: nessun gestore della sessione' "$1"
}
