#!/usr/bin/env bash
# Brings every .ts file up to date with the client's tr() texts and forms.
# Usage: scripts/update-translations.sh [folder with the .ts files]
# The translations test runs it on a scratch copy and fails on any change.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TS_DIR=$(cd "${1:-$ROOT/translations}" && pwd)
LUPDATE=${LUPDATE:-lupdate}

# Every folder of the client that may hold visible texts; new ones join here.
sources=()
for dir in app ui forms store device live devicelist playback config; do
    [ -d "$ROOT/$dir" ] && sources+=("$ROOT/$dir")
done

cd "$ROOT"
"$LUPDATE" -silent -locations none -no-obsolete "${sources[@]}" -ts "$TS_DIR"/*.ts
