#!/usr/bin/env bash
# Installs what is missing, builds, and opens the client's main window.
# With no display it runs under Xvfb, saves a screenshot of the window and
# prints its path (VELDANOR_SCREENSHOT=<file.png> chooses the file, also with a
# display).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build_preset default

DATA_DIR=${VELDANOR_DATA_DIR:-$ROOT/build/demo-data}
mkdir -p "$DATA_DIR"
export VELDANOR_DATA_DIR="$DATA_DIR"
echo "Demo data directory: $DATA_DIR"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 && [ -z "${VELDANOR_SCREENSHOT:-}" ]; then
    exec "$ROOT/build/bin/veldanor" "$@"
fi

SHOT=${VELDANOR_SCREENSHOT:-$ROOT/build/screenshots/demo_main_window.png}
mkdir -p "$(dirname "$SHOT")"
export VELDANOR_SCREENSHOT="$SHOT"
export VELDANOR_SCREENSHOT_DELAY_MS=${VELDANOR_SCREENSHOT_DELAY_MS:-2500}
# Its own runtime directory, so a client the user runs elsewhere does not count as a first copy.
RUNTIME_DIR=$(mktemp -d)
trap 'rm -rf "$RUNTIME_DIR"' EXIT
echo "No display (or a screenshot asked for): running under Xvfb for a few seconds."
XDG_RUNTIME_DIR="$RUNTIME_DIR" xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    timeout 60 "$ROOT/build/bin/veldanor" "$@"
echo "Screenshot of the main window: $SHOT"
