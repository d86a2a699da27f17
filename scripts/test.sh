#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build,
# once in a build with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# peer-to-peer library's tests once more under ThreadSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
"$ROOT/scripts/check-format.sh"
ensure_sound_server

run_suite() {
    local dir=$1
    echo "=== tests in $dir ==="
    with_display ctest --test-dir "$ROOT/$dir" --output-on-failure -j "$JOBS" --timeout 300
}

build_preset default
run_suite build

if [ "${VELDANOR_SKIP_SANITIZERS:-0}" != 1 ]; then
    build_preset asan
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$ROOT/scripts/asan.supp"
    export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    run_suite build-asan

    # The peer-to-peer library's threads share one mutex and polled flags.
    build_preset tsan
    echo "=== peer-to-peer tests under ThreadSanitizer ==="
    for t in tessline_tests tessline_peer_tests tessline_exports_tests; do
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" timeout 600 "$ROOT/build-tsan/bin/$t"
    done
fi
echo "All tests passed."
