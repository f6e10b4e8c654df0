#!/usr/bin/env bash
# Builds everything and runs every test: the Qt Test suites, and the fuzz
# targets (scripts/fuzz.sh) for a bounded number of runs each.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure_deps.sh
scripts/build.sh

# The fuzz targets build and run beside the suites at the lowest priority:
# the suites mostly wait on timers and sockets, the fuzzers want the cores.
# Their output follows the suites'.
fuzz_log=$(mktemp)
set -m # a process group of its own, which ends with this script
nice -n 19 scripts/fuzz.sh >"$fuzz_log" 2>&1 &
fuzz_pid=$!
set +m
trap 'kill -- -"$fuzz_pid" 2>/dev/null || true; rm -f "$fuzz_log"' EXIT

suites=0
ctest --test-dir build -j"$(nproc)" --no-tests=error --output-on-failure || suites=$?
fuzz=0
wait "$fuzz_pid" || fuzz=$?
echo
echo "Fuzz targets:"
cat "$fuzz_log"
[ "$suites" -eq 0 ] && [ "$fuzz" -eq 0 ]
