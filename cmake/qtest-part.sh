#!/bin/sh
# Runs part K of N of a Qt Test program: every N-th of its test functions,
# from the K-th on, in the program's own order. A long GUI program then runs
# as N CTest entries, each far within its bound on a slow, busy machine, and
# a function added to the program lands in a part without a list to keep.
set -u
part=$1
parts=$2
shift 2
functions=$("$@" -functions) || {
    echo "qtest-part: $1 did not list its test functions" >&2
    exit 1
}
chosen=$(printf '%s\n' "$functions" | sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)()$/\1/p' |
    awk -v k="$part" -v n="$parts" '(NR - 1) % n == k - 1')
if [ -z "$chosen" ]; then
    echo "qtest-part: part $part of $parts of $1 has no test function" >&2
    exit 1
fi
# shellcheck disable=SC2086 # one word per function name
exec "$@" $chosen
