#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build_preset default

DATA_DIR=${VELDANOR_DATA_DIR:-$ROOT/build/demo-data}
mkdir -p "$DATA_DIR"
export VELDANOR_DATA_DIR="$DATA_DIR"
echo "Demo data directory: $DATA_DIR"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$ROOT/build/bin/veldanor" "$@"
else
    echo "No display: running under Xvfb for a few seconds."
    with_display timeout 10 "$ROOT/build/bin/veldanor" "$@" || true
fi
