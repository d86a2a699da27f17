#!/usr/bin/env bash
# The live demo: installs what is missing, builds, starts the peer-to-peer
# test servers on 127.0.0.1-127.0.0.3 and twelve emulated cameras on loopback
# (nine by address, three by DID), enrols them in user groups of a demo store
# and starts the client on it with auto-play on, so live video appears by itself.
# With no display it runs under Xvfb, saves a screenshot once the pictures
# have arrived and prints its path (VELDANOR_SCREENSHOT=<file.png> chooses the
# file, also with a display). Stopping the demo stops the emulator and the servers.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
CLIENT_ARGS=("$@")

install_missing_packages
build_preset default

BIN=$ROOT/build/bin
CONF=$ROOT/tools/camera-emulator/demo-live.conf
PASSWORD=demo-admin
read -r -a PORT_LIST <<<"$(sed -n 's/^port = \([0-9]*\)$/\1/p' "$CONF" | tr '\n' ' ')"
PORTS="${PORT_LIST[*]}"
if [ ${#PORT_LIST[@]} -lt 9 ]; then
    echo "demo: $CONF lists fewer than nine cameras" >&2
    exit 1
fi
P=("${PORT_LIST[@]}")
INDOOR="${P[0]},${P[1]},${P[2]},${P[3]},${P[4]}"
OUTDOOR="${P[5]},${P[6]},${P[7]},${P[8]}"
REMOTE=$(sed -n 's/^did = \(.*\)$/\1/p' "$CONF" | paste -sd, -)
SERVER_CONF=$ROOT/tools/tessline-server/demo.conf

DATA_DIR=${VELDANOR_DATA_DIR:-$ROOT/build/demo-data}
mkdir -p "$DATA_DIR"
export VELDANOR_DATA_DIR="$DATA_DIR"

EMU_PID=""
SERVER_PID=""
SERVER_LOG=""
RUNTIME_DIR=""
cleanup() {
    for pid in "$EMU_PID" "$SERVER_PID"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    [ -n "$SERVER_LOG" ] && rm -f "$SERVER_LOG"
    [ -n "$RUNTIME_DIR" ] && rm -rf "$RUNTIME_DIR"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The peer-to-peer servers first: the emulated P2P cameras log in to them.
SERVER_LOG=$(mktemp)
"$BIN/tessline-server" --config "$SERVER_CONF" >"$SERVER_LOG" 2>&1 &
SERVER_PID=$!
for _ in $(seq 100); do
    grep -q '^ready' "$SERVER_LOG" && break
    kill -0 "$SERVER_PID" 2>/dev/null || { echo "demo: the peer-to-peer test server stopped:" >&2; cat "$SERVER_LOG" >&2; exit 1; }
    sleep 0.1
done
grep -q '^ready' "$SERVER_LOG" || { echo "demo: the peer-to-peer test server did not start" >&2; exit 1; }
echo "Peer-to-peer test servers on 127.0.0.1-127.0.0.3 (pid $SERVER_PID)"

"$BIN/camera-emulator" --config "$CONF" --no-stdin &
EMU_PID=$!
for port in $PORTS; do
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
        kill -0 "$EMU_PID" 2>/dev/null || { echo "demo: the emulator stopped" >&2; exit 1; }
        sleep 0.1
    done
done
# The P2P cameras are reachable once the servers acknowledged their logins (0x13, one per server).
for _ in $(seq 100); do
    [ "$(grep -c 'tx .*type=0x13' "$SERVER_LOG")" -ge 9 ] && break
    sleep 0.1
done
echo "Emulator: nine cameras on 127.0.0.1 ports $(echo $PORTS | tr ' ' ','), three by DID ($REMOTE) (pid $EMU_PID)"

"$BIN/demo-seed" "$DATA_DIR" "$PASSWORD" "GROUP=Indoor:$INDOOR" "GROUP=Outdoor:$OUTDOOR" "P2PGROUP=Remote:$REMOTE"
echo "Demo data directory: $DATA_DIR"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 && [ -z "${VELDANOR_SCREENSHOT:-}" ]; then
    "$BIN/veldanor" "${CLIENT_ARGS[@]}" || true
    exit 0
fi

SHOT=${VELDANOR_SCREENSHOT:-$ROOT/build/screenshots/demo_live_view.png}
mkdir -p "$(dirname "$SHOT")"
rm -f "$SHOT"
export VELDANOR_SCREENSHOT="$SHOT"
# The screenshot waits for every camera's first live picture. Auto-play plays
# the cameras online 10, 30 and 60 s after the window opens; on a busy machine
# some come online only for the later passes. At the bound it is taken anyway
# and the cameras without a picture are named.
export VELDANOR_SCREENSHOT_LIVE=1
export VELDANOR_SCREENSHOT_DELAY_MS=${VELDANOR_SCREENSHOT_DELAY_MS:-80000}
# Its own runtime directory, so a client the user runs elsewhere does not count as a first copy.
RUNTIME_DIR=$(mktemp -d)
echo "No display (or a screenshot asked for): running under Xvfb until the live pictures are in."
XDG_RUNTIME_DIR="$RUNTIME_DIR" xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    timeout $((VELDANOR_SCREENSHOT_DELAY_MS / 1000 + 60)) "$BIN/veldanor_test_client" "${CLIENT_ARGS[@]}" || true
if [ ! -s "$SHOT" ]; then
    echo "demo: no screenshot was written" >&2
    exit 1
fi
echo "Screenshot of the live view: $SHOT"
