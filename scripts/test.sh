#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: every test under
# AddressSanitizer and UndefinedBehaviorSanitizer; the end-to-end, screenshot
# and player tests also in the optimised build; the non-GUI tests of the
# threaded libraries and the peer-to-peer library's tests under
# ThreadSanitizer. Every build treats compiler warnings as errors.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The time of each phase, printed at the end however the run ends, so every
# log shows where the time went.
PHASE_TIMES=()
CURRENT_PHASE=""
PHASE_START=0
phase() {
    CURRENT_PHASE=$1
    PHASE_START=$SECONDS
    shift
    "$@"
    PHASE_TIMES+=("$(printf '%-32s %6d s' "$CURRENT_PHASE" $((SECONDS - PHASE_START)))")
    CURRENT_PHASE=""
}
print_phase_times() {
    [ -z "$CURRENT_PHASE" ] ||
        PHASE_TIMES+=("$(printf '%-32s %6d s (failed)' "$CURRENT_PHASE" $((SECONDS - PHASE_START)))")
    echo "=== time per phase ==="
    printf '%s\n' "${PHASE_TIMES[@]}"
    printf '%-32s %6d s\n' "total" "$SECONDS"
}
trap print_phase_times EXIT

phase "packages" install_missing_packages
phase "format check" "$ROOT/scripts/check-format.sh"
ensure_sound_server

# run_suite <build dir> [ctest options...]
run_suite() {
    local dir=$1
    shift
    echo "=== tests in $dir ==="
    with_display ctest --test-dir "$ROOT/$dir" --output-on-failure -j "$JOBS" --timeout 300 "$@"
}

# Each target's files compile a few at a time as one unit: the precompiled
# headers load and the shared templates compile once per unit, not per file.
UNITY=-DCMAKE_UNITY_BUILD=ON

if [ "${VELDANOR_SKIP_SANITIZERS:-0}" = 1 ]; then
    phase "build (normal)" build_preset default -DVELDANOR_WERROR=ON "$UNITY" -DVELDANOR_TESTS=all
    phase "tests (normal)" run_suite build
    echo "All tests passed."
    exit 0
fi

# Every test runs under ASan/UBSan; the optimised build makes and runs only the
# tests that need optimised code (end-to-end, screenshots, players), so the
# rest is compiled once rather than twice.
phase "build (normal)" build_preset default -DVELDANOR_WERROR=ON "$UNITY" -DVELDANOR_TESTS=optimised
phase "tests (normal)" run_suite build

phase "build (ASan/UBSan)" build_preset asan -DVELDANOR_WERROR=ON "$UNITY"
# intercept_tls_get_addr=0: the leak check's tracer otherwise walks the
# dynamic TLS blocks it recorded, and a thread caught changing them at exit
# (GL and sound threads of the GUI tests) crashed it ("Tracer caught
# signal 11") after every test had passed. Static TLS, stacks and globals
# are still scanned; fewer roots can only report more leaks, never fewer.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0:suppressions=$ROOT/scripts/asan.supp"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
phase "tests (ASan/UBSan)" run_suite build-asan

# Its preset builds only the programs that carry the tsan label.
phase "build (ThreadSanitizer)" build_preset tsan -DVELDANOR_WERROR=ON "$UNITY"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/scripts/tsan.supp"
phase "tests (ThreadSanitizer)" run_suite build-tsan -L tsan
echo "All tests passed."
