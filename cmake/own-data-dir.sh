#!/bin/sh
# Runs one test with a data directory of its own, made fresh, so no two tests
# share the store, sysconfig.ini or the snapshots: the directory is the first
# argument, with a GoogleTest case's name below it when the run is filtered.
set -u
dir=$1
shift
for arg in "$@"; do
    case $arg in
    --gtest_filter=*) dir=$dir/$(printf '%s' "${arg#--gtest_filter=}" | tr -c 'A-Za-z0-9._-' '_') ;;
    esac
done
rm -rf "$dir" && mkdir -p "$dir" || exit 1
VELDANOR_DATA_DIR=$dir
export VELDANOR_DATA_DIR
exec "$@"
