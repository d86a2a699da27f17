#!/bin/bash
# Runs one GUI test on an X server of its own, so tests running side by side
# cannot move each other's pointer, hover state or focus.
# Without Xvfb the test runs on whatever display it was given.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
    exec "$@"
fi
numfile=$(mktemp)
trap 'rm -f "$numfile"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" 2>/dev/null &
server=$!
# Wait for the server to name its display or to end; a busy machine can take
# well over ten seconds to start it, so the bound is only a backstop.
for _ in $(seq 1 2400); do
    [ -s "$numfile" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
num=$(tr -dc '0-9' <"$numfile")
if [ -z "$num" ]; then
    kill "$server" 2>/dev/null
    echo "own-display: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$num" "$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $rc
