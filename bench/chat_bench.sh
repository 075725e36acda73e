#!/usr/bin/env bash
# Builds the server and the chat benchmark into BUILD_DIR (default build/, configured with the tests
# and benchmarks), then runs the benchmark: bots joined and spawned at one place send chat lines and
# commands at a steady rate and in bursts, and the server's frame work and CPU are measured. The
# arguments are the number of bots (default 100), the length of each case's measuring window in
# seconds (default 10), the rounds the cases are measured in turn (default 3) and the on-foot sync
# rate the bots keep beside the chat (default 0, none). Loopback only; nothing here runs in CI.
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$TOP/build}
cmake -S "$TOP" -B "$BUILD_DIR" -G Ninja -DDRUX_BUILD_TESTS=ON -DDRUX_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --parallel "${JOBS:-4}" --target drux-server drux_bench_chat
exec "$BUILD_DIR/bench/drux_bench_chat" "$@"
