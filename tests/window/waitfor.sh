# Sourced by the test scripts that wait on another process.

# waitFor SECONDS COMMAND...: until the command succeeds, tried every tenth of a second.
waitFor() {
    tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
