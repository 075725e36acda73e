#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, then the unit
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
"$TOP/scripts/install-deps.sh"
JOBS=$(nproc)

BUILD_DIR="$TOP/build" "$TOP/scripts/build.sh" -DDRUX_BUILD_TESTS=ON -DDRUX_BUILD_BENCH=ON -DDRUX_SANITIZE=OFF
ctest --test-dir "$TOP/build" --output-on-failure -j "$JOBS"

BUILD_DIR="$TOP/build-asan" "$TOP/scripts/build.sh" -DDRUX_SANITIZE=ON -DDRUX_BUILD_TESTS=ON -DDRUX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$TOP/build-asan" --output-on-failure -j "$JOBS" -L unit
