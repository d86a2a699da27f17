#!/usr/bin/env bash
# Installs the peers (mpv, ffplay), then runs the playback benchmark on a
# virtual display. Usage: bench/playback/run.sh [build dir=build] [args...]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$ROOT/build}
shift || true
peers=()
command -v mpv >/dev/null 2>&1 || peers+=(mpv)
command -v ffplay >/dev/null 2>&1 || peers+=(ffmpeg)
if [ ${#peers[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    # A peer that cannot be installed is reported by the benchmark itself.
    $sudo apt-get install -y -qq --no-install-recommends "${peers[@]}" || echo "could not install: ${peers[*]}"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$BUILD/bin/bench_playback" "$@"
