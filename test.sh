#!/usr/bin/env bash
# Builds everything and runs every test: the Qt Test suites, then the fuzz
# targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) for a
# bounded number of runs each.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure_deps.sh
scripts/build.sh
ctest --test-dir build -j"$(nproc)" --no-tests=error --output-on-failure

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBRISALON_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"
ctest --test-dir build-fuzz -j"$(nproc)" --no-tests=error --output-on-failure
