#!/bin/sh
# Run inside a private session bus whose only service folder is the installed one:
# asks the bus to start the application by its id, checks that the program the bus
# started is the installed one, then ends it with SIGTERM.
# Usage: StartThroughTheBus.sh APP_ID INSTALLED_PROGRAM
set -eu
app_id=$1
program=$2
bus() {
    method=$1; shift
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method "org.freedesktop.DBus.$method" "$@"
}
# Returns once the started program owns the name; fails with the bus's error
# (Spawn.ExecFailed for a service file that names a missing program) otherwise.
bus StartServiceByName "$app_id" 0
pid=$(bus GetConnectionUnixProcessID "$app_id" | sed 's/.*uint32 \([0-9]*\).*/\1/')
# Whatever happens below, the started program does not outlive the test.
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
started=$(readlink -f "/proc/$pid/exe")
expected=$(readlink -f "$program")
kill -TERM "$pid"
if [ "$started" != "$expected" ]; then
    echo "the bus started $started, not the installed $expected" >&2
    exit 1
fi
# The bus ends with this script; wait until the program has let go of its name.
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    if [ "$i" -gt 300 ]; then
        echo "the started program did not end within 30 s of SIGTERM" >&2
        exit 1
    fi
    sleep 0.1
done
