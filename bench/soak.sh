#!/usr/bin/env bash
# Builds the server, its plugins and the soak run into BUILD_DIR (default build/, configured with the
# tests and benchmarks), then runs it: the real server with 100 slots and a populated world against
# bots that join and leave, spawn and die, drive, claim pickups, chat and sync for a long time, with
# the server's memory sampled every 10 s. The arguments (all optional, in this order): seconds
# (default 600), bots (100), vehicles (200), drivers (20), objects (500), pickups (400), checkpoints
# (200), moving objects (50), e.g.
#   bench/soak.sh 600 100
# It exits 0 when the server stayed up, exited on SIGINT and no bot was disconnected or kicked
# without leaving. Loopback only; nothing here runs in CI.
set -euo pipefail
TOP=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$TOP/build}
cmake -S "$TOP" -B "$BUILD_DIR" -G Ninja -DDRUX_BUILD_TESTS=ON -DDRUX_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --parallel "${JOBS:-4}" --target drux-server drux_bench_soak benchvehicles soakworld
exec "$BUILD_DIR/bench/drux_bench_soak" "$@"
