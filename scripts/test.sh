#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, then the whole suite
# again against a build with AddressSanitizer and UndefinedBehaviorSanitizer (the end-to-end tests
# start that build's server), then the join, query, download, sync, streaming and full-world tests
# against a ThreadSanitizer build of the server and those tests (target drux_thread_tests), halting
# on the first report, then every fuzz target on its regression inputs and for a few seconds more
# (FUZZ_SECONDS, default 5).
# Each stage prints how long it took; JOBS sets the parallel jobs (default: every core).
# A test that fails in the release or sanitizer run is run once more (its first output stays in the
# log): a stall of the whole machine can stop every end-to-end exchange in flight at once. Races are
# intermittent by nature, so the ThreadSanitizer run counts the first failure.
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-$(nproc)}

stage() {
    local START=$SECONDS
    echo "== $1"
    shift
    "$@"
    echo "== $((SECONDS - START)) s"
}

stage "dependencies" "$TOP/scripts/install-deps.sh" fuzz
stage "build" env BUILD_DIR="$TOP/build" "$TOP/scripts/build.sh" -DDRUX_BUILD_TESTS=ON -DDRUX_BUILD_BENCH=ON -DDRUX_SANITIZE=OFF
stage "tests" ctest --test-dir "$TOP/build" --output-on-failure --repeat until-pass:2 -j "$JOBS"

stage "sanitizer build" env BUILD_DIR="$TOP/build-asan" "$TOP/scripts/build.sh" -DDRUX_SANITIZE=ON -DDRUX_BUILD_TESTS=ON -DDRUX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
stage "sanitizer tests" env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$TOP/build-asan" --output-on-failure --repeat until-pass:2 -j "$JOBS"

# Only the library's own races are suppressed, each by name with its reason in the file.
stage "thread sanitizer build" env BUILD_DIR="$TOP/build-tsan" BUILD_TARGET=drux_thread_tests "$TOP/scripts/build.sh" \
    -DDRUX_TSAN=ON -DDRUX_BUILD_TESTS=ON -DDRUX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "thread sanitizer tests" env TSAN_OPTIONS="halt_on_error=1 suppressions=$TOP/tests/tsan/raknet.supp" \
    ctest --test-dir "$TOP/build-tsan" --output-on-failure -j "$JOBS"

stage "fuzz targets" env JOBS="$JOBS" "$TOP/scripts/fuzz.sh" all "${FUZZ_SECONDS:-5}"
