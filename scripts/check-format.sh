#!/usr/bin/env bash
# Fails when a tracked C or C++ file drifts from .clang-format. Checks only:
# run `clang-format -i <file>` yourself to put a file right.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "Some files are not formatted as .clang-format says (see above)." >&2
    exit 1
fi
echo "Format check: ${#files[@]} files as .clang-format says."
